// The user-data folder: saves survive round trips, failed writes never harm
// the old save, kept-aside files pile up instead of replacing each other, and
// names can't reach outside the folder.
#include "platform/services/storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>

#include "tests/unit/temp_folder.h"

namespace fs = std::filesystem;
using plat::Storage;

namespace {

// Gives each test a new temporary folder and removes it afterwards, so exact folder listings can
// be compared without remains of another test.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = test_support::make_temp_folder("storage_test");
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override { test_support::remove_temp_folder(root); }
    // Lists files and folders directly inside root, without going deeper. Comparing the whole set
    // also catches stray temporaries, which a check on the save alone would miss.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (auto& e : fs::directory_iterator(root)) out.insert(e.path().filename().string());
        return out;
    }
    std::string root;
};

TEST_F(StorageTest, RoundTripKeepsEveryByte) {
    Storage s(root);
    // The length is given because a plain literal would end at the zero byte and leave only "a".
    std::string binary("a\0b\xff\n\r\x01", 7);
    std::string big(300000, 'x');
    // The pattern repeats after 251 bytes, which doesn't divide the usual block sizes: a block of
    // 4096 written twice or out of place would be 80 steps out of phase and show up.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7919 % 251);
    // All contents go to the same name, so each one also replaces the one before. The empty string
    // must come back as a value, not as a missing file.
    for (const std::string& content : {std::string(), std::string("{\"coins\":12}"), binary, big}) {
        ASSERT_TRUE(s.write_atomic("save.json", content));
        auto back = s.read("save.json");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, content);
    }
}

TEST_F(StorageTest, OverwriteReplacesWholeFileAndLeavesNoTemporaries) {
    Storage s(root);
    ASSERT_TRUE(s.write_atomic("save.json", std::string(5000, 'a')));
    ASSERT_TRUE(s.write_atomic("save.json", "short"));
    // The first save is 5000 bytes, so writing over it in place without cutting it would leave
    // 4995 old ones behind.
    EXPECT_EQ(s.read("save.json").value_or(""), "short");  // not "short" + old tail
    EXPECT_EQ(names(), std::set<std::string>{"save.json"});
}

TEST_F(StorageTest, MissingFileReadsAsNothing) {
    Storage s(root);
    EXPECT_FALSE(s.exists("save.json"));
    EXPECT_FALSE(s.read("save.json").has_value());
    ASSERT_TRUE(s.write_atomic("save.json", "1"));
    EXPECT_TRUE(s.exists("save.json"));
}

TEST_F(StorageTest, PathJoinsFolderAndName) {
    // The trailing slash is dropped, otherwise the joined path would have two.
    Storage s(root + "/");
    EXPECT_EQ(s.dir(), root);
    EXPECT_EQ(s.path("save.json"), root + "/save.json");
}

// Each case breaks writing in a different way; all must return false, keep
// the old content and leave no temporary file behind.
struct WriteFailure {
    // Names the case in the trace of a failed check.
    const char* what;
    std::function<bool(const std::string& root)> arrange;  // false: not possible here
    // Called only when arrange returned true.
    std::function<void()> restore;
};

TEST_F(StorageTest, FailedWriteKeepsOldContent) {
    const std::string old = "{\"coins\":100}";
    // Longer than the 4096 bytes allowed in the second case, so that write starts and then fails
    // part way.
    const std::string fresh(20000, 'n');
    rlimit saved_limit{};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    std::vector<WriteFailure> cases = {
        {"read-only folder",
         [](const std::string& r) {
             if (geteuid() == 0) return false;  // root writes anyway; the cases below still apply
             return chmod(r.c_str(), 0555) == 0;
         },
         [this] { chmod(root.c_str(), 0755); }},
        {"disk refuses more bytes",
         [](const std::string&) {
             // The file size limit binds root too; the write stops part way.
             signal(SIGXFSZ, SIG_IGN);
             // With the signal ignored, a write past the limit returns an error instead of ending
             // the process. Only the soft limit is lowered, so it can be raised again without
             // special rights.
             rlimit small{};
             getrlimit(RLIMIT_FSIZE, &small);
             small.rlim_cur = 4096;
             return setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [&saved_limit] {
             // The limit goes back before the signal does, so there is no moment when the small
             // limit and the deadly default action are both in force.
             setrlimit(RLIMIT_FSIZE, &saved_limit);
             signal(SIGXFSZ, SIG_DFL);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Storage s(root);
        // Written before the fault is arranged, so every case starts from a good save.
        ASSERT_TRUE(s.write_atomic("save.json", old));
        if (!c.arrange(root)) continue;
        bool wrote = s.write_atomic("save.json", fresh);
        // Undone before the checks, so a failed one can't leave the whole test process with a
        // locked folder or a small file limit.
        c.restore();
        EXPECT_FALSE(wrote);
        EXPECT_EQ(s.read("save.json").value_or("<missing>"), old);
        EXPECT_EQ(names(), std::set<std::string>{"save.json"});
    }
}

TEST_F(StorageTest, WriteFailsWhenTargetIsAFolder) {
    Storage s(root);
    fs::create_directory(root + "/save.json");
    EXPECT_FALSE(s.write_atomic("save.json", "data"));
    EXPECT_TRUE(fs::is_directory(root + "/save.json"));
    // A temporary file may have been written before the name turned out to be taken; it must be
    // gone again.
    EXPECT_EQ(names(), std::set<std::string>{"save.json"});
    EXPECT_FALSE(s.read("save.json").has_value());
    EXPECT_TRUE(s.exists("save.json"));  // so the game can move it aside
}

TEST_F(StorageTest, WriteFailsWhenFolderIsGone) {
    Storage s(root + "/gone");
    EXPECT_FALSE(s.write_atomic("save.json", "data"));
    // Neither opening the storage nor writing may create the folder; that is the job of
    // ensure_dir().
    EXPECT_FALSE(fs::exists(root + "/gone"));
}

TEST_F(StorageTest, KeepAsideTwiceKeepsBoth) {
    Storage s(root);
    ASSERT_TRUE(s.write_atomic("save.json", "first broken"));
    std::string kept1, kept2;
    ASSERT_TRUE(s.keep_aside("save.json", "unreadable", &kept1));
    EXPECT_FALSE(s.exists("save.json"));
    ASSERT_TRUE(s.write_atomic("save.json", "second broken"));
    ASSERT_TRUE(s.keep_aside("save.json", "unreadable", &kept2));

    EXPECT_NE(kept1, kept2);
    // The name is built from the file, the cleaned reason, eight digits, six digits and an
    // optional number. The two files may or may not fall within the same second, so both shapes
    // are accepted.
    const std::regex shape(R"(save\.json\.unreadable-\d{8}-\d{6}(-\d+)?)");
    EXPECT_TRUE(std::regex_match(kept1, shape)) << kept1;
    EXPECT_TRUE(std::regex_match(kept2, shape)) << kept2;
    EXPECT_EQ(s.read(kept1).value_or(""), "first broken");
    EXPECT_EQ(s.read(kept2).value_or(""), "second broken");
    // Keeping aside moves the file, so no save.json is left.
    EXPECT_EQ(names(), (std::set<std::string>{kept1, kept2}));
}

TEST_F(StorageTest, KeepAsideNeverOverwritesAnEarlierKeptFile) {
    Storage s(root);
    // Many within the same second all need their own name.
    std::set<std::string> kept;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(s.write_atomic("save.json", "copy " + std::to_string(i)));
        std::string name;
        ASSERT_TRUE(s.keep_aside("save.json", "newer-version", &name));
        kept.insert(name);
        EXPECT_EQ(s.read(name).value_or(""), "copy " + std::to_string(i));
    }
    // Names handed out twice would shrink this set, and a file lost or left over would make it
    // differ from the folder listing.
    EXPECT_EQ(kept.size(), 12u);
    EXPECT_EQ(names(), kept);
}

TEST_F(StorageTest, KeepAsideCleansTheReason) {
    Storage s(root);
    ASSERT_TRUE(s.write_atomic("save.json", "x"));
    std::string kept;
    // The reason becomes part of the file name, so its slashes and dots must not lead out of the
    // folder. The exact cleaned text is left open; only a valid name that reads back is required.
    ASSERT_TRUE(s.keep_aside("save.json", "../../evil/", &kept));
    EXPECT_TRUE(Storage::valid_name(kept)) << kept;
    EXPECT_EQ(s.read(kept).value_or(""), "x");
}

TEST_F(StorageTest, KeepAsideOfMissingFileFails) {
    Storage s(root);
    // The third argument, which receives the new name, can be left out.
    EXPECT_FALSE(s.keep_aside("save.json", "unreadable"));
    EXPECT_TRUE(names().empty());
}

TEST_F(StorageTest, BadNamesAreRefusedEverywhere) {
    // The storage sits one level down so that "../outside.json" points at a real file. Otherwise
    // the read would fail simply for want of a file and prove nothing about the name check.
    fs::create_directory(root + "/inner");
    Storage s(root + "/inner");
    std::ofstream(root + "/outside.json") << "secret";
    // Two leading dots are refused even in "..hidden", while the single dot of ".hidden" is
    // accepted below. Backslashes count as separators too.
    for (std::string bad : {"", ".", "..", "../outside.json", "a/b", "/etc/passwd", "a\\b", "x/../y", "..hidden"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Storage::valid_name(bad));
        // A refused name gives an empty path, so the caller never receives one that leads outside.
        EXPECT_EQ(s.path(bad), "");
        EXPECT_FALSE(s.read(bad).has_value());
        EXPECT_FALSE(s.exists(bad));
        EXPECT_FALSE(s.write_atomic(bad, "overwritten"));
        EXPECT_FALSE(s.keep_aside(bad, "unreadable"));
    }
    std::ifstream in(root + "/outside.json");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "secret");
    EXPECT_TRUE(fs::is_empty(root + "/inner"));
    for (std::string good : {"save.json", "save.json.bak", ".hidden", "a.b.c"}) EXPECT_TRUE(Storage::valid_name(good)) << good;
}

TEST_F(StorageTest, EnsureDirCreatesParents) {
    std::string deep = root + "/a/b/c";
    EXPECT_TRUE(Storage::ensure_dir(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(Storage::ensure_dir(deep));  // already there is fine
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // next call. A plain file in the folder's place must count as failure, not as "already there".
    std::ofstream(root + "/file") << "x";
    EXPECT_FALSE(Storage::ensure_dir(root + "/file"));
    EXPECT_FALSE(Storage::ensure_dir(""));
}

TEST_F(StorageTest, DefaultDirIsTheUsersDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv(), which may invalidate the text getenv() points to. The pointer is
    // afterwards used only to tell an unset variable from an empty one.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", root.c_str(), 1);
    std::string dir = Storage::default_dir("studio", "game");
    // Restored before the checks, so that later tests in this process see the original
    // environment.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(dir, root + "/studio/game");
    EXPECT_TRUE(fs::is_directory(dir));
    Storage s(dir);
    EXPECT_TRUE(s.write_atomic("save.json", "ok"));
}

}  // namespace

namespace {

// One storage at a time owns a folder: a second claim is refused (also from
// a second process), and the refused one leaves every file as it is - no
// write, no keep-aside, no leftover removal - until the owner goes.
TEST_F(StorageTest, OneOwnerAtATimeTheOtherOnlyReads) {
    {
        // The inner block sets how long the claim lasts: the folder is released when owner is
        // destroyed at its end.
        Storage owner(root);
        ASSERT_TRUE(owner.claim_folder());
        ASSERT_TRUE(owner.write_atomic("save.json", "mine"));
        // Looks like the temporary file of a killed writer, to give remove_leftovers() something
        // it must leave alone.
        std::ofstream(root + "/save.json.tmp999999-0") << "a leftover";

        Storage second(root);
        EXPECT_FALSE(second.claim_folder());
        EXPECT_TRUE(second.in_use_elsewhere());
        EXPECT_EQ(second.read("save.json"), "mine") << "it still reads";
        EXPECT_FALSE(second.write_atomic("save.json", "theirs"));
        // write_later() reports no result here, so the refusal is read from the disk after
        // flush(): the owner's text must still be there.
        second.write_later("save.json", "theirs");
        second.flush();
        EXPECT_FALSE(second.keep_aside("save.json", "unreadable"));
        EXPECT_EQ(second.remove_leftovers("save.json"), 0);
        EXPECT_EQ(owner.read("save.json"), "mine");
        EXPECT_EQ(names(), (std::set<std::string>{"save.json", "save.json.tmp999999-0"}));

        // Another process asking for the folder is refused too.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child answers through its exit code, 0 for refused and 1 for granted. _exit() skips
        // destructors, so the child's copy of owner is not torn down and no test output is printed
        // twice.
        if (pid == 0) {
            Storage other(root);
            _exit(other.claim_folder() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Checks for a normal exit first, so a child that crashed doesn't pass for one that was
        // refused.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process got the folder";
        EXPECT_TRUE(owner.claim_folder()) << "claiming again keeps it";
    }
    Storage next(root);
    EXPECT_TRUE(next.claim_folder()) << "free once its owner is gone";
    EXPECT_TRUE(next.write_atomic("save.json", "next"));
}

}  // namespace
