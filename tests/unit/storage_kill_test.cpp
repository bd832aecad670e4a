// A save killed at any moment must leave either no file (nothing saved yet)
// or one whole earlier save, never a torn one. A child process saves
// self-checking contents in a loop and is killed with SIGKILL at random times.
#include "platform/services/storage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "tests/unit/temp_folder.h"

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
// Built by hand (letters need no escaping) to keep the saver fast in debug builds.
std::string make_save(int round, int n) {
    uint64_t x = uint64_t(round) * 1000003u + uint64_t(n) + 1;
    auto next = [&x] { return x = x * 6364136223846793005ull + 1442695040888963407ull; };
    const size_t len = size_t(next() >> 33) % 100001;
    std::string body(len, ' ');
    for (char& c : body) c = char('a' + (next() >> 40) % 26);
    return "{\"round\":" + std::to_string(round) + ",\"n\":" + std::to_string(n) + ",\"len\":" + std::to_string(len) +
           ",\"sum\":" + std::to_string(fnv1a(body)) + ",\"body\":\"" + body + "\"}";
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

// Reports each finished save on `done_fd`, so the parent can time its kills
// to this machine's pace whatever the disk's speed.
[[noreturn]] void save_forever(const std::string& dir, int round, int done_fd) {
    Storage s(dir);
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // if the parent dies
    for (int n = 0; std::chrono::steady_clock::now() < give_up; ++n) {
        if (!s.write_atomic("save.json", make_save(round, n))) _exit(2);
        if (write(done_fd, "x", 1) != 1) _exit(3);
    }
    _exit(0);
}

// Waits until `count` saves have finished; false on a timeout.
bool wait_for_saves(int fd, int count) {
    for (int got = 0; got < count;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return false;
        char buf;
        if (read(fd, &buf, 1) == 1) ++got;
    }
    return true;
}

TEST(StorageKill, KilledSaveNeverLeavesATornFile) {
    const std::string dir = test_support::make_temp_folder("storage_kill");
    ASSERT_FALSE(dir.empty());
    Storage s(dir);

    std::mt19937 gen(12345);
    const int kRounds = 200;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    double save_us = 5000;  // running estimate of one save's duration
    bool seen = false;
    std::set<std::pair<int, int>> distinct;
    int rounds = 0;
    for (; rounds < kRounds && std::chrono::steady_clock::now() < deadline; ++rounds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            save_forever(dir, rounds, fds[1]);
        }
        close(fds[1]);
        // Let 0-2 saves finish, then kill at a random point of the next one
        // (or between saves, or before the first).
        const int finished = std::uniform_int_distribution<int>(0, 2)(gen);
        auto t0 = std::chrono::steady_clock::now();
        bool waited = wait_for_saves(fds[0], finished);
        if (finished > 0 && waited) {
            double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / finished;
            save_us = 0.8 * save_us + 0.2 * us;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, int(save_us * 1.2))(gen)));
        kill(child, SIGKILL);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;
        ASSERT_TRUE(waited) << "the saver made no progress";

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
    EXPECT_GE(torn_temporaries, rounds / 10) << "few kills landed inside a save";
    EXPECT_GE(distinct.size(), size_t(rounds / 3)) << "few saves finished between kills";
    test_support::remove_temp_folder(dir);
}

}  // namespace
