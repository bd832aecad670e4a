// The layers of the tree: the engine (platform/) knows nothing of the game,
// and the game objects (scripts/) know nothing of the game's composition
// (game/). An include that runs upward breaks that, so none may; nor may the
// engine or its shaders name the game's own effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Calls `line(at, text)` for every line of every file below `folder`, with
// `at` as "file:line".
void each_line(const std::string& folder, const std::function<void(const std::string&, const std::string&)>& line) {
    const fs::path root = fs::path(CATRUN_SOURCE_DIR) / folder;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path());
        std::string text;
        for (int n = 1; std::getline(in, text); ++n)
            line(fs::relative(e.path(), CATRUN_SOURCE_DIR).string() + ":" + std::to_string(n), text);
    }
}

// "file:line: include" for every include of `folder` that names one of `above`.
std::vector<std::string> upward_includes(const std::string& folder, std::initializer_list<const char*> above) {
    std::vector<std::string> found;
    const std::regex include_re(R"re(^\s*#\s*include\s*"([^"]+)")re");
    each_line(folder, [&](const std::string& at, const std::string& line) {
        std::smatch m;
        if (!std::regex_search(line, m, include_re)) return;
        for (const char* a : above)
            if (m[1].str().rfind(std::string(a) + "/", 0) == 0) found.push_back(at + ": " + m[1].str());
    });
    return found;
}

// "file:line: word" for every line of `folder` that holds one of `words`, in any case.
std::vector<std::string> lines_naming(const std::string& folder, std::initializer_list<const char*> words) {
    std::vector<std::string> found;
    each_line(folder, [&](const std::string& at, std::string line) {
        std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        for (const char* w : words)
            if (line.find(w) != std::string::npos) found.push_back(at + ": " + w);
    });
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

// The engine draws the game's effects as kinds the game registers
// (platform/render/gl/effect_kinds.h): neither it nor the shaders built
// into it (shaders/) name one.
TEST(Layers, TheEngineNamesNoEffectOfTheGame) {
    for (const char* folder : {"platform", "shaders"})
        for (const std::string& at : lines_naming(folder, {"sonar", "shield"})) ADD_FAILURE() << at;
}

}  // namespace
