// A save killed at any moment must leave either no file (nothing saved yet)
// or one whole earlier save, never a torn one. A child process saves
// self-checking contents in a loop and is killed with SIGKILL at random times.
#include "platform/services/storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using plat::Storage;

namespace {

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// {"round":R,"n":N,"len":L,"sum":S,"body":"..."}: the length and checksum of
// the body tell a whole save from a cut one even when the JSON would parse.
std::string make_save(int round, int n) {
    std::mt19937 gen(uint32_t(round * 100003 + n));
    size_t len = std::uniform_int_distribution<size_t>(0, 100000)(gen);
    std::string body(len, ' ');
    for (char& c : body) c = char('a' + gen() % 26);
    nlohmann::json j = {{"round", round}, {"n", n}, {"len", len}, {"sum", fnv1a(body)}, {"body", body}};
    return j.dump();
}

// Empty string when whole; otherwise what is wrong with it.
std::string check_save(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return "not JSON (" + std::to_string(text.size()) + " bytes)";
    if (!j.contains("body") || !j.contains("len") || !j.contains("sum")) return "fields missing";
    const std::string body = j["body"].get<std::string>();
    if (body.size() != j["len"].get<size_t>()) return "body length differs";
    if (fnv1a(body) != j["sum"].get<uint64_t>()) return "checksum differs";
    return "";
}

[[noreturn]] void save_forever(const std::string& dir, int round) {
    Storage s(dir);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // if the parent dies
    for (int n = 0; std::chrono::steady_clock::now() < give_up; ++n) {
        if (!s.write_atomic("save.json", make_save(round, n))) _exit(2);
    }
    _exit(0);
}

TEST(StorageKill, KilledSaveNeverLeavesATornFile) {
    char tmpl[] = "/tmp/storage_kill_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    Storage s(dir);

    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> sleep_us(0, 5000);
    const int kRounds = 200;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool seen = false;
    std::set<std::pair<int, int>> distinct;
    int rounds = 0;
    for (; rounds < kRounds && std::chrono::steady_clock::now() < deadline; ++rounds) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) save_forever(dir, rounds);
        std::this_thread::sleep_for(std::chrono::microseconds(sleep_us(gen)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        auto text = s.read("save.json");
        if (!text) {
            ASSERT_FALSE(seen) << "round " << rounds << ": the save vanished after it had been written";
            continue;
        }
        seen = true;
        std::string problem = check_save(*text);
        ASSERT_EQ(problem, "") << "round " << rounds << ": torn save";
        auto j = nlohmann::json::parse(*text);
        distinct.insert({j["round"].get<int>(), j["n"].get<int>()});
    }
    // Leftovers of killed writers are temporary files, never the save itself.
    int torn_temporaries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name == "save.json") continue;
        EXPECT_EQ(name.rfind("save.json.tmp", 0), 0u) << name;
        ++torn_temporaries;
    }
    // The test proves something only if kills landed both in the middle of
    // saves (leaving temporaries) and between finished ones (distinct saves).
    EXPECT_GE(rounds, 50);
    EXPECT_GE(torn_temporaries, 10) << "few kills landed inside a save";
    EXPECT_GE(distinct.size(), 10u) << "few saves finished between kills";
    fs::remove_all(dir);
}

}  // namespace
