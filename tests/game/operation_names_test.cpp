// Operations are reached by name: scene data wires reports to them, clips
// call them at their keys, and code calls them with call("..."). A name that
// nothing offers would do nothing at all, so every name is checked here, and
// every operation a script offers must be reached from somewhere.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "game_fixture.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/script.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = CATRUN_SOURCE_DIR;

template <class F>
void each_node(plat::Node& n, const F& f) {
    f(n);
    for (const auto& c : n.children()) each_node(*c, f);
}

// Every template under scenes/, by the name the game instances it with.
std::vector<std::string> template_names() {
    std::vector<std::string> names;
    const fs::path scenes = kSource / "scenes";
    for (const auto& e : fs::recursive_directory_iterator(scenes)) {
        if (e.path().extension() != ".json") continue;
        names.push_back(fs::relative(e.path(), scenes).replace_extension().generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the templates name and offer, and the names that reach nothing.
struct NameSurvey {
    std::set<std::string> named;    // by a connection or a clip's call track
    std::set<std::string> offered;  // by a script or a node kind of some template
    std::map<std::string, std::set<std::string>> script_ops;  // class -> its operations
    std::vector<std::string> misses;

    void check(const std::string& where, plat::Node* target, const std::string& method) {
        named.insert(method);
        if (!target) misses.push_back(where + ": no such node");
        else if (!target->responds_to(method)) misses.push_back(where + ": " + target->name + " has no '" + method + "'");
    }

    void survey(const std::string& tpl, plat::Node& root) {
        each_node(root, [&](plat::Node& n) {
            const std::string at = tpl + ":" + n.name;
            if (plat::Script* s = n.script()) {
                for (auto& op : s->op_names()) {
                    offered.insert(op);
                    script_ops[s->class_name].insert(op);
                }
            }
            for (const auto& c : n.connections) {
                check(at + " " + c.signal + " -> " + c.target + "." + c.method, n.get_node(c.target), c.method);
            }
            auto* player = dynamic_cast<plat::ClipPlayer*>(&n);
            if (!player) return;
            for (const auto& [name, clip] : player->clips) {
                for (const auto& track : clip.tracks) {
                    if (track.kind != plat::ClipTrack::Kind::Call) continue;
                    // A call track's target is a path from the player's parent.
                    plat::Node* target = n.parent() ? n.parent()->get_node(track.target) : nullptr;
                    for (const auto& key : track.keys) {
                        check(at + " clip \"" + name + "\" -> " + track.target + "." + key.method, target, key.method);
                    }
                }
            }
        });
    }
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's sources, path -> text.
std::map<std::string, std::string> game_sources() {
    std::map<std::string, std::string> files;
    for (const char* dir : {"scripts", "game"}) {
        for (const auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            files[fs::relative(e.path(), kSource).generic_string()] = read_file(e.path());
        }
    }
    return files;
}

// The names our code calls with call("name", ...), with the first place.
std::map<std::string, std::string> names_called_in_code() {
    std::map<std::string, std::string> called;
    const std::regex call_re(R"re(\bcall\(\s*"([A-Za-z_0-9]+)"\s*[,)])re");
    for (const auto& [path, s] : game_sources()) {
        for (std::sregex_iterator it(s.begin(), s.end(), call_re), end; it != end; ++it) {
            called.emplace((*it)[1].str(), path);
        }
    }
    return called;
}

// Every text our code spells out, less the names of its own registrations:
// a name passed on (a relay, a choice between two operations) counts as a call.
std::set<std::string> names_spelt_in_code() {
    std::set<std::string> spelt;
    const std::regex registration(R"re(\bop\(\s*"[^"]*")re");
    const std::regex literal(R"re("([A-Za-z_][A-Za-z_0-9]*)")re");
    for (const auto& [path, text] : game_sources()) {
        const std::string s = std::regex_replace(text, registration, "op(");
        for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) spelt.insert((*it)[1].str());
    }
    return spelt;
}

class OperationNames : public GameFixture {
protected:
    NameSurvey survey;
    std::vector<std::unique_ptr<plat::Node>> roots;  // one instance of every template

    void SetUp() override {
        GameFixture::SetUp();
        boot();
        plat::TemplateLibrary& lib = game->tree().templates();
        for (const std::string& name : template_names()) {
            roots.push_back(lib.instance(name));
            ASSERT_NE(roots.back(), nullptr) << name << ": " << lib.last_error();
            survey.survey(name, *roots.back());
        }
    }
    // Whether a script or the kind of some template's node offers `name`.
    bool offered(const std::string& name) {
        if (survey.offered.count(name)) return true;
        bool found = false;
        for (auto& r : roots) each_node(*r, [&](plat::Node& n) { found = found || n.has_builtin(name); });
        return found;
    }
};

TEST_F(OperationNames, EveryConnectionAndClipCallReachesAnOperation) {
    EXPECT_GT(survey.named.size(), 50u);  // the templates were read
    for (const std::string& m : survey.misses) ADD_FAILURE() << m;
}

TEST_F(OperationNames, EveryNameCalledInCodeIsOffered) {
    const auto called = names_called_in_code();
    EXPECT_GT(called.size(), 30u);  // the sources were read
    for (const auto& [name, where] : called) {
        EXPECT_TRUE(offered(name)) << where << " calls '" << name << "', which no script or node kind offers";
    }
}

TEST_F(OperationNames, EveryOperationOfAScriptIsReachedFromSomewhere) {
    const auto spelt = names_spelt_in_code();
    for (const auto& [cls, ops] : survey.script_ops) {
        for (const std::string& op : ops) {
            EXPECT_TRUE(survey.named.count(op) || spelt.count(op))
                << cls << " offers '" << op << "', which no scene, clip or code calls";
        }
    }
}

}  // namespace
