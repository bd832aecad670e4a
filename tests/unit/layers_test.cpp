// The layers of the tree: the engine (platform/) knows nothing of the game,
// and the game objects (scripts/) know nothing of the game's composition
// (game/). An include that runs upward breaks that, so none may.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// "file:line: include" for every include of `folder` that names one of `above`.
std::vector<std::string> upward_includes(const std::string& folder, std::initializer_list<const char*> above) {
    std::vector<std::string> found;
    const std::regex include_re(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const fs::path root = fs::path(CATRUN_SOURCE_DIR) / folder;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include_re)) continue;
            for (const char* a : above) {
                if (m[1].str().rfind(std::string(a) + "/", 0) == 0) {
                    found.push_back(fs::relative(e.path(), CATRUN_SOURCE_DIR).string() + ":" + std::to_string(n) +
                                    ": " + m[1].str());
                }
            }
        }
    }
    return found;
}

TEST(Layers, NoIncludeRunsUpward) {
    struct Layer {
        const char* folder;
        std::initializer_list<const char*> above;
    } layers[] = {{"platform", {"scripts", "game", "tools", "tests"}}, {"scripts", {"game", "tools", "tests"}}};
    for (const Layer& l : layers) {
        for (const std::string& inc : upward_includes(l.folder, l.above)) ADD_FAILURE() << inc;
    }
}

}  // namespace
