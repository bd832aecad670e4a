// The save file under hostile files and failing disks: whatever stands in
// the folder and whatever the disk refuses, the player's progress is never
// replaced, lost from memory or silently dropped.
#include <gtest/gtest.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/random.h"
#include "scripts/box_market.h"
#include "tests/game/game_fixture.h"

namespace fs = std::filesystem;
using game::Global;
using game::kCountOffset;

namespace {

constexpr const char* kFile = "cat_released.json";

std::string wrap(const std::string& inner) { return R"({"/root/G":)" + inner + "}\n"; }

// The entries of a folder that belong to the save `but` (kept-aside copies,
// temporary files), other than the save itself; other files of the game
// may share the folder.
std::vector<std::string> others(const fs::path& dir, const std::string& but = kFile) {
    plat::Storage::flush_all();  // no write still in flight, with its temporary file
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != but && name.rfind(but, 0) == 0) out.push_back(name);
    }
    return out;
}

// The disk takes no more than a few bytes a file (the limit binds root too).
struct FullDisk {
    rlimit saved{};
    FullDisk() {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() { mend(); }
    void mend() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);
    }
};

class SaveFaults : public GameFixture {
protected:
    std::string notice() {
        plat::Node* n = node("Notice");
        return n && n->is_visible_in_tree() ? text("Notice") : "";
    }
    // Leaves the run (or the menu's pretend run) for the menu, banking `coins`.
    void bank(long long coins) {
        G().coins_timeless = kCountOffset + double(coins);
        G().in_game = true;
        game->main()->get_node("HUD")->call("_on_menu_pressed");
        frames(3);  // the reload, then the menu's first step reads the file
    }
};

// Something stands where the save file is but cannot be read: a new game
// starts, never saves over it, and the player is told once.
TEST_F(SaveFaults, AnUnreadableSaveIsNeverReplacedAndThePlayerIsTold) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> arrange;
        std::function<bool(const fs::path&)> untouched;
    };
    const std::vector<Case> cases = {
        {"a link that loops",
         [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         [](const fs::path& f) { return fs::is_symlink(f) && fs::read_symlink(f) == f.filename(); }},
        {"a folder in its place",
         [](const fs::path& f) {
             fs::create_directory(f);
             std::ofstream(f / "inside") << "keep";
         },
         [](const fs::path& f) { return fs::is_directory(f) && fs::exists(f / "inside"); }},
        // Opening a FIFO for reading waits for a writer: the start hung.
        {"a FIFO in its place",
         [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); },
         [](const fs::path& f) { return fs::is_fifo(f); }},
        {"no permission to read",
         [](const fs::path& f) {
             std::ofstream(f) << wrap(R"({"coins":9000})");
             fs::permissions(f, fs::perms::none);
         },
         [](const fs::path& f) { return fs::file_size(f) == wrap(R"({"coins":9000})").size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "no permission to read" && geteuid() == 0) continue;  // root reads anyway
        game.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.arrange(dir / kFile);
        boot();
        frames(2);
        EXPECT_EQ(G().save(), Global().save()) << "a new game";
        EXPECT_EQ(notice(), "Your saved progress cannot be read. It is left untouched, and nothing is saved over it.");
        G().coins = kCountOffset + 50;
        G().die();
        game->save_now();
        game->app_event(plat::AppEvent::Background);
        EXPECT_TRUE(c.untouched(dir / kFile));
        EXPECT_TRUE(others(dir).empty()) << others(dir)[0];
        seconds(7);
        EXPECT_EQ(notice(), "") << "a short notice";
        bank(3);
        seconds(1);
        EXPECT_EQ(notice(), "") << "told once";
        EXPECT_TRUE(c.untouched(dir / kFile));
    }
}

// A full disk: the coins just banked stay in memory (the menu never reads the
// older file back over them), the player is told once, and the state is
// written as soon as the disk takes it again (here: going to the background).
TEST_F(SaveFaults, AFailedSaveKeepsTheCoinsAndIsTriedAgain) {
    boot();
    frames(2);
    bank(5);
    ASSERT_NE(read_save().find("\"coins\":" + std::to_string(long(kCountOffset) + 5)), std::string::npos);
    {
        FullDisk full;
        bank(100);
        EXPECT_EQ(Global::count(G().coins), 105) << "memory is never replaced by the older file";
        game->storage().flush();  // the write has failed by now
        frames(2);
        EXPECT_EQ(notice(), "Progress cannot be saved: the device refuses to write. The game keeps trying.");
        bank(20);
        EXPECT_EQ(Global::count(G().coins), 125);
        seconds(7);
        bank(1);
        seconds(1);
        EXPECT_EQ(notice(), "") << "told once";
        full.mend();
        game->app_event(plat::AppEvent::Background);
    }
    EXPECT_NE(read_save().find("\"coins\":" + std::to_string(long(kCountOffset) + 126)), std::string::npos)
        << read_save();
    EXPECT_TRUE(others(dir).empty());
}

// The save of a failed write that was never retried is finished when the app ends.
TEST_F(SaveFaults, ASavePendingAtQuitIsWritten) {
    boot();
    frames(2);
    {
        FullDisk full;
        bank(40);
        frames(2);
        full.mend();
    }
    game.reset();  // quitting: the game ends, its storage finishes the write
    boot();
    frames(2);
    EXPECT_EQ(Global::count(G().coins), 40);
}

// Counts come back whole and within what play can reach; every test of a
// count uses the whole count it shows.
TEST(SaveCounts, LoadWholeAndWithinRange) {
    const std::pair<std::string, long long> cases[] = {
        {"-100", 0},
        {"-1e300", 0},
        {"1e300", static_cast<long long>(Global::kMaxCount)},
        {std::to_string(kCountOffset + 0.4), 0},
        {std::to_string(kCountOffset + 2.6), 3},
        {std::to_string(kCountOffset + 12), 12},
    };
    for (const auto& [text, whole] : cases) {
        SCOPED_TRACE(text);
        Global g;
        ASSERT_EQ(g.load_text(wrap(R"({"coins":)" + text + R"(,"armor":)" + text + R"(,"gold":)" + text +
                                   R"(,"scoreboost":)" + text + R"(,"DistanceRecord":)" + text + "}")),
                  Global::LoadResult::Loaded);
        for (double stored : {g.coins, g.armor, g.gold, g.scoreboost}) {
            EXPECT_EQ(stored, kCountOffset + double(whole));
            EXPECT_EQ(Global::has_one(stored), whole >= 1);
        }
        EXPECT_GE(g.DistanceRecord, 0);
        EXPECT_EQ(g.DistanceRecord, std::floor(g.DistanceRecord));
    }
    // What a display shows as 0 is not there to be used, and prices count whole.
    EXPECT_FALSE(Global::has_one(kCountOffset + 0.4));
    EXPECT_FALSE(Global::affords(kCountOffset + 99.6 - 0.2, 100));
    EXPECT_TRUE(Global::affords(kCountOffset + 100, 100));
}

// A string the parser would refuse spoils its own field only.
TEST(SaveStrings, ABrokenStringSpoilsOnlyItsField) {
    const std::string broken[] = {"\xff\xfe", "ab\xc3", "\\ud800", std::string("a\x01z")};
    for (const std::string& b : broken) {
        SCOPED_TRACE(b);
        Global g;
        ASSERT_EQ(g.load_text(wrap(R"({"coins":9000,"CHID1bool":")" + b + R"(","quality":"medium","C)" + b +
                                   R"(":5,"first_play":false})")),
                  Global::LoadResult::Loaded);
        EXPECT_EQ(g.coins, 9000);
        EXPECT_EQ(g.quality, "medium");
        EXPECT_FALSE(g.first_play);
        EXPECT_EQ(g.CHID1bool, Global().CHID1bool);
    }
}

// Nesting deeper than any saved value is a damaged file: kept aside, and the
// game starts (a copy of such a value recursed until the stack ran out).
TEST_F(SaveFaults, ADeeplyNestedFileIsKeptAside) {
    const std::string deep = R"({"/root/G":{"coins":)" + std::string(150000, '[') + std::string(150000, ']') + "}}\n";
    write_save(deep);
    boot();
    frames(2);
    EXPECT_EQ(G().save(), Global().save());
    const auto kept = others(dir);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("unreadable"), std::string::npos);
    EXPECT_EQ(fs::file_size(dir / kept[0]), deep.size());
}

// A save file that is a link: the link stays, its target gets the new save,
// written beside the target.
TEST_F(SaveFaults, ASymlinkedSaveIsWrittenThroughToItsTarget) {
    const fs::path real_dir = dir / "elsewhere";
    fs::create_directories(real_dir);
    std::ofstream(real_dir / "progress.json") << wrap(R"({"coins":7400})");
    fs::create_symlink(real_dir / "progress.json", dir / kFile);
    boot();
    frames(2);
    EXPECT_EQ(G().coins, 7400);
    bank(11);
    game->save_now();
    EXPECT_TRUE(fs::is_symlink(dir / kFile));
    std::ifstream in(real_dir / "progress.json");
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("\"coins\":7411"), std::string::npos) << saved;
    EXPECT_EQ(others(real_dir, "progress.json"), std::vector<std::string>{}) << "no temporary file left";
}

// Temporary files of saves that were interrupted are removed at start; those
// of a process still writing and every other file stay.
TEST_F(SaveFaults, LeftoversOfInterruptedSavesAreRemovedAtStart) {
    const std::vector<std::string> stale = {std::string(kFile) + ".tmp999999999-3",
                                            std::string(kFile) + ".tmp" + std::to_string(getpid()) + "-17"};
    const std::vector<std::string> kept = {std::string(kFile) + ".tmp1-0",  // pid 1 is alive
                                           std::string(kFile) + ".unreadable-20260101-000000", "notes.txt",
                                           std::string(kFile) + ".tmpx-1"};
    for (const auto& n : stale) std::ofstream(dir / n) << "{\"/root/G\":{\"coi";
    for (const auto& n : kept) std::ofstream(dir / n) << "x";
    boot();
    frames(2);
    for (const auto& n : stale) EXPECT_FALSE(fs::exists(dir / n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir / n)) << n;
}

}  // namespace

namespace {

// Two games on one user-data folder (a second window, a second start): the
// first owns it, the second plays without saving and says so once. A box
// bought in the first used to vanish when the second banked 5 run coins.
TEST_F(SaveFaults, ASecondGameOnTheFolderNeverSavesOverTheFirst) {
    boot();
    frames(2);
    G().coins = kCountOffset + 500;
    G().save_main();
    game->storage().flush();  // on disk before the second game reads it
    game::GameOptions o = game->options();
    auto second = std::make_unique<game::Game>(o);
    ASSERT_TRUE(second->boot());
    auto second_notice = [&] {
        plat::Node* n = second->main()->get_node("Notice");
        plat::Value v;
        return n && n->is_visible_in_tree() && n->get("text", v) ? plat::as_string(v) : std::string();
    };
    auto second_frames = [&](int n) {
        for (int i = 0; i < n; ++i) second->frame(1.0 / 60);
    };
    second_frames(2);
    EXPECT_EQ(game::Global::count(second->G().coins), 500) << "it reads the first's progress";
    EXPECT_EQ(second_notice(), "The game is open in another window: this one does not save your progress.");
    EXPECT_EQ(notice(), "") << "the first saves as ever";

    // The first buys a box; the second banks a run's coins.
    press("Menu/shop");
    seconds(1);
    node("Shop/box_market")->call("select_lot", {std::string("metal")});
    game->random().queue({0});
    script_at<game::BoxMarket>("Shop/box_market").Sbuy();
    frames(1);
    ASSERT_EQ(Global::count(G().coins), 400);
    second->G().coins_timeless = kCountOffset + 5;
    second->G().in_game = true;
    second->main()->get_node("HUD")->call("_on_menu_pressed");
    second_frames(3);
    second->app_event(plat::AppEvent::Background);
    second_frames(60 * 7);
    EXPECT_EQ(second_notice(), "") << "told once, briefly";
    second->G().save_main();
    second_frames(2);
    EXPECT_EQ(second_notice(), "") << "told once";
    second.reset();

    game.reset();
    boot();
    frames(2);
    EXPECT_EQ(Global::count(G().coins), 400) << "the purchase is kept, the second game's coins never were";
    EXPECT_EQ(G().lotsPending.size(), 1u) << "with the box's loot still to take";
    EXPECT_TRUE(others(dir).empty());
}

}  // namespace

namespace {

// Root writes into any folder by its capability to override file
// permissions. Giving that up (and its kin) leaves root the owner's rights
// alone, so a folder without write permission refuses it, while the game's
// data, wherever the tree was checked out (a private temporary folder
// too), stays readable to its owner. False when the capabilities cannot be
// changed.
bool give_up_overriding_permissions() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, caps) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        const unsigned bit = 1u << (cap % 32);
        caps[cap / 32].effective &= ~bit;
        caps[cap / 32].permitted &= ~bit;
        caps[cap / 32].inheritable &= ~bit;
    }
    return syscall(SYS_capset, &header, caps) == 0;
}

// A damaged save in a folder the game cannot write (read-only): it cannot be
// kept aside, so every save is held back, and the player is told once, as
// for the other failures (they were never told). Run in a child that may
// not write the folder: root writes anyway, so the child gives that up.
TEST_F(SaveFaults, ADamagedSaveInAReadOnlyFolderIsToldOnce) {
    const std::string damaged = R"({"/root/G":{"coins":98765,"gold":)";
    write_save(damaged);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec, ec);
        if (geteuid() == 0 && !give_up_overriding_permissions()) _exit(3);
        if (access(dir.c_str(), W_OK) == 0) _exit(4);  // the folder must refuse this child
        int fails = 0;
        auto check = [&](bool ok, const char* what) {
            if (!ok) {
                std::fprintf(stderr, "child: %s\n", what);
                ++fails;
            }
        };
        boot();
        if (!game || ::testing::Test::HasFatalFailure()) _exit(5);
        frames(2);
        check(notice() == "Your saved progress cannot be read. It is left untouched, and nothing is saved over it.",
              "the player is told");
        G().coins = kCountOffset + 50;
        G().die();
        game->save_now();
        seconds(7);
        check(notice().empty(), "a short notice");
        bank(3);
        seconds(1);
        check(notice().empty(), "told once");
        game.reset();
        std::ifstream in(dir / kFile);
        std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        check(now == damaged, "the damaged file is left as it was");
        std::fflush(stderr);
        _exit(fails == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 3) << "cannot give up root's override of file permissions";
    EXPECT_NE(WEXITSTATUS(status), 4) << "the folder stayed writable";
    EXPECT_NE(WEXITSTATUS(status), 5) << "the game did not boot in the child";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's lines above";
    std::ifstream in(dir / kFile);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), damaged);
}

}  // namespace

namespace {

// A phone ends apps waiting in the background. The save made on going there
// keeps the run so far (its coins and its score) inside the one save file;
// the next start banks it as if the run had been left then, and only once.
// A run that goes on instead is banked once, by leaving it.
TEST_F(SaveFaults, ARunEndedInTheBackgroundIsBankedOnceAtTheNextStart) {
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "ended by the system in the background" : "resumed and left by the menu");
        game.reset();
        fs::remove_all(dir);
        fs::create_directories(dir);
        write_save(wrap(R"({"coins":7353,"DistanceRecord":100,"first_play":false})"));
        boot();
        frames(2);
        press("Menu/play");
        seconds(2);
        ASSERT_TRUE(G().in_game);
        G().coins_timeless = kCountOffset + 7;
        G().score = 500.5;
        game->app_event(plat::AppEvent::Background);
        const std::string at_background = read_save();
        if (killed) {
            game.reset();
            write_save(at_background);  // exactly what the system left on disk
        } else {
            pick_item("HUD/pausemenu", 0);
            seconds(4);
            G().coins_timeless = kCountOffset + 9;
            G().score = 600;
            game->main()->get_node("HUD")->call("_on_menu_pressed");
            frames(3);
        }
        const long long coins = killed ? 7 : 9;
        const double record = killed ? 500 : 600;
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "the next start" : "the start after");
            game.reset();
            boot();
            frames(2);
            EXPECT_EQ(Global::count(G().coins), coins) << "banked once";
            EXPECT_EQ(G().DistanceRecord, record);
            EXPECT_EQ(read_save().find("runSoFar"), std::string::npos) << read_save();
        }
    }
}

}  // namespace

namespace {

// A run so far in a damaged or hand-edited file banks only whole amounts
// within what play reaches, and one that makes no sense banks nothing; the
// rest of the file loads either way.
TEST_F(SaveFaults, ADamagedRunSoFarBanksOnlyWhatMakesSense) {
    struct Case {
        const char* run;
        long long coins;
        double record;
    };
    const Case cases[] = {
        {R"({"coins":12.9,"score":340.7})", 12, 340},
        {R"({"coins":-5,"score":-9})", 0, 100},
        {R"({"coins":1e300,"score":50})", 1000000000000LL - 3, 100},
        {R"({"coins":"many","score":50})", 0, 100},
        {R"({"score":900})", 0, 100},
        {R"([1,2])", 0, 100},
        {R"(null)", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        game.reset();
        write_save(wrap(std::string(R"({"coins":7356,"DistanceRecord":100,"runSoFar":)") + c.run + "}"));
        boot();
        frames(2);
        EXPECT_EQ(Global::count(G().coins), std::min(3 + c.coins, 1000000000000LL));
        EXPECT_EQ(G().DistanceRecord, c.record);
        EXPECT_EQ(read_save().find("runSoFar"), std::string::npos);
        EXPECT_TRUE(others(dir).empty()) << "not kept aside: the file is the game's own";
    }
}

}  // namespace
