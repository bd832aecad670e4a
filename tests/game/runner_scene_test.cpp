// The script runner on a tiny game of its own: a scene of buttons, a popup,
// a cover, a camera and pickable areas, wired to a recorder script, booted
// headless from a temporary data folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "game/game.h"
#include "game/options.h"
#include "game/run_stats.h"
#include "game/script_runner.h"
#include "game/script_start.h"
#include "platform/render/image.h"
#include "platform/scene/script.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/random.h"

namespace fs = std::filesystem;

namespace {

// Writes what reaches it into a text field the scripts can expect on.
class Recorder : public plat::Script {
public:
    // The scene reaches this object by name: the connections call the op "record", and the tests
    // read the text through the field "log". The op's lambda captures this, and the field refers
    // to the member, so both rely on the object staying where it is.
    Recorder() {
        wants_input = true;
        field("log", log);
        op("record", [this](const plat::Args& a) {
            log += "record(";
            // A comma goes before every argument but the first, so the arguments true and lot give
            // "record(true,lot);" and a lone id gives "record(3);".
            for (size_t i = 0; i < a.size(); ++i) log += (i ? "," : "") + plat::as_string(a[i]);
            log += ");";
            return plat::Value{};
        });
    }
    // Raw input goes into the same string as the recorded signals, so one comparison checks both
    // what arrived and in which order.
    void input(const plat::InputEvent& e) override {
        using T = plat::InputEvent::Type;
        // %g drops trailing zeros, which is why a touch at 200.0 is expected as "200". Text longer
        // than the buffer is cut off by snprintf rather than written past its end.
        char buf[96];
        // The chain ends in a plain else: an event that is not a key, a drag or a touch down is
        // written as "up".
        if (e.type == T::Key) std::snprintf(buf, sizeof buf, "key:%s;", e.key.c_str());
        else if (e.type == T::Drag)
            std::snprintf(buf, sizeof buf, "drag%d:%g,%g@%g,%g;", e.finger, e.relative.x, e.relative.y, e.pos.x, e.pos.y);
        else if (e.type == T::TouchDown) std::snprintf(buf, sizeof buf, "down%d@%g,%g;", e.finger, e.pos.x, e.pos.y);
        else std::snprintf(buf, sizeof buf, "up%d@%g,%g;", e.finger, e.pos.x, e.pos.y);
        log += buf;
    }
    std::string log;
};

// The tests depend on these rectangles, so moving a node changes expected log text and error
// messages. A press lands on the centre: hide_btn at (100, 100) with size 200 by 80 gives (200,
// 140). Cover spans 1080 to 1240 across and 80 to 240 down, which hides the whole of covered. The
// gaps matter too: touches at points such as (640, 200) must meet no control, or the recorder
// would not see them go down.
constexpr const char* kMainScene = R"({
  "name": "main", "type": "Node",
  "children": [
    {"name": "rec", "type": "Node", "script": "runner_recorder"},
    {"name": "target", "type": "ColorRect", "props": {"position": [1000, 600], "size": [10, 10]}},
    {"name": "hide_btn", "type": "Button", "props": {"position": [100, 100], "size": [200, 80]},
     "connect": [{"signal": "pressed", "to": "../rec", "method": "record", "binds": ["hide_btn"]},
                 {"signal": "pressed", "to": "../target", "method": "hide"}]},
    {"name": "left", "type": "Button", "props": {"position": [100, 300], "size": [150, 80]}},
    {"name": "right", "type": "Button", "props": {"position": [400, 300], "size": [150, 80]}},
    {"name": "hidden_btn", "type": "Button", "visible": false, "props": {"position": [700, 100], "size": [100, 60]}},
    {"name": "label", "type": "Label", "props": {"position": [700, 500], "size": [100, 40], "text": "Score: 3"}},
    {"name": "far_btn", "type": "Button", "props": {"position": [2000, 100], "size": [100, 60]}},
    {"name": "covered", "type": "Button", "props": {"position": [1100, 100], "size": [100, 100]}},
    {"name": "cover", "type": "ColorRect", "props": {"position": [1080, 80], "size": [160, 160], "mouse_filter": "stop"}},
    {"name": "lot_cover", "type": "ColorRect", "props": {"position": [900, 300], "size": [120, 120], "mouse_filter": "stop"}},
    {"name": "menu_btn", "type": "Button", "props": {"position": [100, 550], "size": [200, 80]},
     "connect": [{"signal": "pressed", "to": "../menu", "method": "popup"}]},
    {"name": "menu", "type": "PopupMenu", "props": {"position": [400, 150], "size": [480, 300],
       "items": [{"id": 0, "text": "Resume"}, {"id": 3, "text": "Quit"}]},
     "connect": [{"signal": "id_pressed", "to": "../rec", "method": "record"}]},
    {"name": "cam", "type": "Camera", "props": {"current": true}},
    {"name": "lot", "type": "Area", "props": {"pickable": true, "position": [0, 0, -5]},
     "children": [{"name": "box", "type": "Shape", "props": {"size": [1, 1, 1]}}],
     "connect": [{"signal": "input_event", "to": "../rec", "method": "record", "binds": ["lot"]}]},
    {"name": "lot2", "type": "Area", "props": {"pickable": true, "position": [3, 0, -5]},
     "children": [{"name": "box", "type": "Shape", "props": {"size": [1, 1, 1]}}],
     "connect": [{"signal": "input_event", "to": "../rec", "method": "record", "binds": ["lot2"]}]},
    {"name": "behind", "type": "Area", "props": {"pickable": true, "position": [0, 0, 5]},
     "children": [{"name": "box", "type": "Shape", "props": {"size": [1, 1, 1]}}]}
  ]
})";

// A folder with the scenes the game boots from, and one for the save file.
class TempGameDir {
public:
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a string literal. Each object gets a new folder of its own, which keeps tests run side
    // by side apart.
    TempGameDir() {
        char tmpl[] = "/tmp/catrun_runner_XXXXXX";
        root_ = mkdtemp(tmpl);
        fs::create_directories(root_ / "data" / "scenes");
        fs::create_directories(root_ / "user");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a game tries to read it.
        std::ofstream(root_ / "data" / "scenes" / "main.json") << kMainScene;
        std::ofstream(root_ / "data" / "scenes" / "singletone.json") << R"({"name": "S", "type": "Node"})";
    }
    // The error_code form of remove_all reports a failure instead of throwing. An exception
    // leaving a destructor would end the whole test program.
    ~TempGameDir() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string data() const { return (root_ / "data").string(); }
    std::string user() const { return (root_ / "user").string(); }
    // Writes into the root, beside data and user, and replaces a file of the same name. Scripts
    // and their start saves made through here share one folder, which the start-save tests need.
    std::string file(const std::string& name, const std::string& text) const {
        const fs::path p = root_ / name;
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path root() const { return root_; }

private:
    fs::path root_;
};

class RunnerScene : public ::testing::Test {
protected:
    // The scene names its script by the text "runner_recorder", so the factory must be registered
    // before a game boots. It runs once per suite, so a derived suite registers the same name
    // again with the same kind of object.
    static void SetUpTestSuite() {
        plat::ScriptRegistry::instance().add("runner_recorder", [] { return std::make_unique<Recorder>(); });
    }
    // Boots a new game for each test, so nodes, score and log start fresh. The fixed seed keeps
    // random results the same from run to run. The local err is a string for the boot message and
    // hides the fixture's stream of that name.
    void SetUp() override {
        game::GameOptions o;
        o.headless = true;
        o.data_dir = dir.data();
        o.asset_dir = dir.data();  // no sounds or fonts: fine headless
        o.user_data = dir.user();
        o.seed = 7;
        game = std::make_unique<game::Game>(o);
        std::string err;
        ASSERT_TRUE(game->boot(&err)) << err;
    }
    // Runs script text; returns the number of failures.
    int run(const std::string& text) {
        std::vector<game::Command> cmds;
        game::ScriptError perr;
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function returning int.
        EXPECT_TRUE(game::parse_script(text, cmds, perr)) << perr.line << ": " << perr.message;
        game::RunnerSetup setup;
        setup.file = "t.cat";
        setup.out = &out;
        setup.err = &err;
        // Each call makes a new runner, so the failure count starts at zero and line numbers at 1.
        // The game and both streams are the fixture's: what one call changes or prints is still
        // there for the next call in the same test.
        game::ScriptRunner runner(*game, setup);
        runner.run(cmds);
        return runner.failures();
    }
    // Reads the field through the node, as a script would, rather than keeping a pointer to the
    // Recorder. It needs a booted game.
    std::string log() const {
        plat::Value v;
        game->main()->get_node("rec")->get("log", v);
        return plat::as_string(v);
    }
    // Looks for a part of the text collected over all runs of the test so far, not just the last
    // one.
    bool has_err(const std::string& part) const { return err.str().find(part) != std::string::npos; }

    // Members are destroyed in reverse order, so the game goes before the folder it was booted
    // from. Keep dir declared above game.
    TempGameDir dir;
    std::unique_ptr<game::Game> game;
    std::ostringstream out, err;
};

// Values come out as JSON: text is quoted, a position is an array, and a missing node's "exists"
// is false rather than a failure. A bare name is found under main, while a path starting with
// /root is taken from the top of the tree.
TEST_F(RunnerScene, PrintWritesOneJsonLinePerExpression) {
    EXPECT_EQ(run("print G.score\n"
                  "print label.text\n"
                  "print target.visible\n"
                  "print hide_btn.position\n"
                  "print nothing_here.exists\n"
                  "print /root/S.exists\n"
                  "print main.name\n"),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "3\n\"Score: 3\"\ntrue\n[100,100]\nfalse\ntrue\n\"main\"\n");
}

// A comparison looks at the type as well as the value. The number 3 does not equal true, and true
// does not equal 1, so three of the four expects fail.
TEST_F(RunnerScene, ExpectFailuresAreCountedAndTheScriptGoesOn) {
    EXPECT_EQ(run("expect G.score 3\n"
                  "expect G.score 4\n"
                  "expect G.score true\n"
                  "expect target.visible 1\n"
                  "print G.score\n"),
              3);
    EXPECT_TRUE(has_err("t.cat:2: expect G.score: expected 4, got 3")) << err.str();
    EXPECT_TRUE(has_err("t.cat:3: expect G.score: expected true, got 3")) << err.str();
    EXPECT_TRUE(has_err("t.cat:4: expect target.visible: expected 1, got true")) << err.str();
    EXPECT_EQ(out.str(), "3\n") << "the line after the failures still ran";
}

TEST_F(RunnerScene, ReadingWhatIsNotThereFails) {
    EXPECT_EQ(run("expect nothing.visible true\n"
                  "print G.no_such_field\n"
                  "expect nothing.exists false\n"
                  "expect label.exists true\n"),
              2);
    EXPECT_TRUE(has_err("t.cat:1: expect nothing.visible: nothing at nothing")) << err.str();
    EXPECT_TRUE(has_err("t.cat:2: print G.no_such_field: G has no property or field 'no_such_field'")) << err.str();
}

TEST_F(RunnerScene, SetWritesFieldsAndPropertiesAndRefusesWrongTypes) {
    EXPECT_EQ(run("set G.score 12.5\n"
                  "expect G.score 12.5\n"
                  "set G.collidecat false\n"
                  "expect G.collidecat false\n"
                  "set label.text \"Hi there\"\n"
                  "expect label.text \"Hi there\"\n"
                  "set hide_btn.position [10, 20]\n"
                  "expect hide_btn.position [10, 20]\n"
                  "set G.collidecat 1\n"
                  "set G.nope 1\n"
                  "set nothing.x 1\n"
                  "expect G.collidecat false\n"),
              3)
        << err.str();
    EXPECT_TRUE(has_err("t.cat:9: set G.collidecat: G refused 1 for 'collidecat' (it holds false)")) << err.str();
    EXPECT_TRUE(has_err("t.cat:10: set G.nope: G has no property or field 'nope'")) << err.str();
    EXPECT_TRUE(has_err("t.cat:11: set nothing.x: nothing at nothing")) << err.str();
}

TEST_F(RunnerScene, WaitAndFramesAdvanceWholeSixtiethsOfASecond) {
    // Booting may already have run frames, so the counts are compared as differences from here.
    const long f0 = game->tree().frames();
    const long s0 = game->tree().physics_steps();
    EXPECT_EQ(run("wait 0.5\nframes 7\nwait 0\n"), 0);
    // Half a second is 30 frames at 60 a second, 7 more make 37, and wait 0 adds none. Each frame
    // takes exactly one physics step.
    EXPECT_EQ(game->tree().frames() - f0, 37);
    EXPECT_EQ(game->tree().physics_steps() - s0, 37);
    EXPECT_NEAR(game->tree().real_time(), 37.0 / 60, 1e-9);
}

// The last line would fail if it ran, as the score is 3, so a result of 0 failures shows that quit
// stopped the script and not just the printing.
TEST_F(RunnerScene, QuitStopsTheScript) {
    EXPECT_EQ(run("print G.score\nquit\nprint G.score\nexpect G.score 99\n"), 0);
    EXPECT_EQ(out.str(), "3\n");
}

TEST_F(RunnerScene, PressTapsTheControlAndTakesTwoFrames) {
    const long f0 = game->tree().frames();
    EXPECT_EQ(run("press hide_btn\nexpect target.visible false\n"), 0) << err.str();
    // The touch goes down in one frame and is lifted in the next.
    EXPECT_EQ(game->tree().frames() - f0, 2);
    EXPECT_EQ(log(), "record(hide_btn);up0@200,140;");  // the control took the down; the lift is raw input too
}

// One row of the table: what to press and the text expected after "t.cat:1: press ".
struct BadPress {
    const char* path;
    const char* message;
    bool sent;  // whether the touch still went out
};

// Adds parameters to the existing fixture. Every row runs as its own test with its own game, so a
// touch sent by one row cannot affect another.
class RunnerPressFails : public RunnerScene, public ::testing::WithParamInterface<BadPress> {};

TEST_P(RunnerPressFails, WhenTheFingerCannotReachTheControl) {
    const BadPress& p = GetParam();
    const long f0 = game->tree().frames();
    EXPECT_EQ(run(std::string("press ") + p.path + "\n"), 1);
    EXPECT_TRUE(has_err(std::string("t.cat:1: press ") + p.message)) << err.str();
    // Problems known before touching, such as a centre outside the view or a node that is not a
    // control, cost no frames. The others are found by sending the touch, so both its frames have
    // run.
    EXPECT_EQ(game->tree().frames() - f0, p.sent ? 2 : 0);
}

// The points in the messages are centres: hidden_btn is at (700 + 50, 100 + 30) = (750, 130).
// far_btn's centre, x = 2050, lies past the 1280-wide view. Item 0 of the menu does exist, so its
// row fails because the popup is closed.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerPressFails,
    ::testing::Values(
        BadPress{"hidden_btn", "hidden_btn is hidden (a finger at (750, 130) reaches nothing)", true},
        BadPress{"covered", "covered is covered by /root/main/cover", true},
        BadPress{"label", "label does not take touches", true},
        BadPress{"far_btn", "far_btn is off-screen, its centre is at (2050, 130)", false},
        BadPress{"no/such", "nothing at no/such", false},
        BadPress{"lot", "lot is not a control (kind Area)", false},
        BadPress{"menu/0", "the popup menu is not open", false}));

TEST_F(RunnerScene, PressOnAPopupItemNeedsItOpen) {
    EXPECT_EQ(run("press menu_btn\n"
                  "expect menu.visible true\n"
                  "press menu/7\n"
                  "press hide_btn\n"  // the open popup takes every touch: this one closes it
                  "expect menu.visible false\n"
                  "expect target.visible true\n"
                  "press menu/3\n"),
              3)
        << err.str();
    EXPECT_TRUE(has_err("t.cat:3: press the popup menu has no item 7")) << err.str();
    EXPECT_TRUE(has_err("t.cat:4: press hide_btn is covered by /root/main/menu")) << err.str();
    EXPECT_TRUE(has_err("t.cat:7: press the popup menu is not open")) << err.str();
    EXPECT_EQ(log().find("record("), std::string::npos) << log();
}

// The number after the slash is the item's id, not its place in the list: Quit is the second item
// but has id 3, and 3 is what the signal carries.
TEST_F(RunnerScene, PopupItemPressReportsTheId) {
    EXPECT_EQ(run("press menu_btn\npress menu/3\nexpect menu.visible false\n"), 0) << err.str();
    EXPECT_NE(log().find("record(3);"), std::string::npos) << log();
}

// Both buttons must stay down independently, so each down needs a separate finger. The log shows
// left on finger 1 and right on finger 2. The downs are missing from it because the buttons took
// them.
TEST_F(RunnerScene, TwoButtonsHeldAtOnceWithTheirOwnFingers) {
    EXPECT_EQ(run("down left\n"
                  "expect left.down true\n"
                  "down right\n"
                  "expect left.down true\n"
                  "expect right.down true\n"
                  "up left\n"
                  "expect left.down false\n"
                  "expect right.down true\n"
                  "up right\n"
                  "expect right.down false\n"),
              0)
        << err.str();
    // Lifts reach raw input with the finger each button was held by.
    EXPECT_EQ(log(), "up1@175,340;up2@475,340;");
}

TEST_F(RunnerScene, UpWithoutDownAndDoubleDownFail) {
    EXPECT_EQ(run("up left\ndown left\ndown left\nup left\nup left\n"), 3);
    EXPECT_TRUE(has_err("t.cat:1: up left: it is not held down")) << err.str();
    EXPECT_TRUE(has_err("t.cat:3: down left: it is already held down")) << err.str();
    EXPECT_TRUE(has_err("t.cat:5: up left: it is not held down")) << err.str();
}

TEST_F(RunnerScene, TouchDragLiftAndKeysReachRawInput) {
    // A touch with no finger number uses finger 0. Each drag without a point adds its movement to
    // the last one: 640, 200 moves by 30, -10 to 670, 190, then by 5, 5 to 675, 195, where it is
    // lifted.
    EXPECT_EQ(run("touch 640 200\ndrag 30 -10\ndrag 5 5\nlift 675 195\nkey Escape\n"), 0) << err.str();
    EXPECT_EQ(log(), "down0@640,200;drag0:30,-10@670,190;drag0:5,5@675,195;up0@675,195;key:Escape;");
}

TEST_F(RunnerScene, FingersOfTheirOwnAndReportsOfOneFrame) {
    const long f0 = game->tree().frames();
    // Three reports on one line reach the game in one frame; a drag with no
    // point goes on from its own finger's last one.
    EXPECT_EQ(run("touch 100 200 2 ; drag 5 -30 105 170 2 ; touch 1200 680\ndrag 1 1 2\nlift 106 171 2 ; lift 1200 680\n"),
              0)
        << err.str();
    // The long form of drag gives the movement, then the point, then the finger. Finger 2 was last
    // at (105, 170), so "drag 1 1 2" reports (106, 171), unaffected by finger 0 going down at
    // (1200, 680) in between.
    EXPECT_EQ(log(), "down2@100,200;drag2:5,-30@105,170;down0@1200,680;drag2:1,1@106,171;up2@106,171;up0@1200,680;");
    EXPECT_EQ(game->tree().frames() - f0, 3) << "one frame a line";
}

// Fingers 0 and 1 are held by the two touches, so the press goes to finger 2. Sharing a held
// finger would mix the two touches up.
TEST_F(RunnerScene, PressTakesAFingerNoTouchHolds) {
    EXPECT_EQ(run("touch 640 200 ; touch 900 200 1\npress hide_btn\nlift 640 200 ; lift 900 200 1\n"), 0) << err.str();
    EXPECT_NE(log().find("record(hide_btn);up2@200,140;"), std::string::npos) << log();
}

TEST_F(RunnerScene, ResizeSetsTheViewOfTheNewDrawable) {
    const long f0 = game->tree().frames();
    // The height is fitted to 720, a factor of 2/3, and 2400 * 2/3 gives a width of 1600.
    EXPECT_EQ(run("resize 2400 1080\n"), 0) << err.str();
    EXPECT_NEAR(game->tree().view_size.x, 1600, 1e-3) << "a 20:9 screen widens the 720-high view";
    EXPECT_NEAR(game->tree().view_size.y, 720, 1e-3);
    EXPECT_EQ(game->tree().frames() - f0, 1);
    // Here a height of 720 would leave a width of just 960, so the width stays at 1280 and the
    // height grows to 960. The view therefore stays at least 1280 by 720 at both sizes.
    EXPECT_EQ(run("resize 1280 960\n"), 0) << err.str();
    EXPECT_NEAR(game->tree().view_size.x, 1280, 1e-3);
    EXPECT_NEAR(game->tree().view_size.y, 960, 1e-3);
}

TEST_F(RunnerScene, AppCloseSavesAndStopsTheScript) {
    const fs::path save = fs::path(dir.user()) / "cat_released.json";
    // Clears any save left from booting, so the file read below must come from the close. Removing
    // a file that is not there is not an error.
    fs::remove(save);
    const long f0 = game->tree().frames();
    // Key and close share a line and so a frame. The key is delivered at once and appears in the
    // log, but the close comes before that frame is run. Neither later line runs, so coins stay at
    // 4321.
    EXPECT_EQ(run("set G.coins 4321\nkey Left ; app close\nset G.coins 1\nframes 10\n"), 0) << err.str();
    EXPECT_EQ(game->tree().frames() - f0, 0) << "the window closed before that frame ran";
    EXPECT_EQ(log(), "key:Left;");
    std::ifstream in(save);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("4321"), std::string::npos) << "saved as the window saves when it closes: " << text.str();
    EXPECT_EQ(run("expect G.coins 4321\n"), 0) << "nothing after app close ran: " << err.str();
}

// Finger 0 belongs to the touch, so the press moves on to finger 1. With no touch held, the same
// press uses finger 0.
TEST_F(RunnerScene, PressUsesAFreeFingerWhileFingerZeroIsDown) {
    EXPECT_EQ(run("touch 640 200\npress hide_btn\nlift 640 200\n"), 0) << err.str();
    EXPECT_NE(log().find("up1@200,140;"), std::string::npos) << log();
}

TEST_F(RunnerScene, Click3dPressesTheAreaUnderTheCamera) {
    const long f0 = game->tree().frames();
    EXPECT_EQ(run("click3d lot\n"), 0) << err.str();
    EXPECT_EQ(game->tree().frames() - f0, 2);
    // The signal's own argument comes first and the bound one after it: true for the press, then
    // the name bound in the scene. A plain button signal has no argument, so there the log holds
    // the bind alone.
    EXPECT_NE(log().find("record(true,lot);"), std::string::npos) << log();
}

TEST_F(RunnerScene, Click3dFailsWhenTheAreaCannotBePressed) {
    // Each line fails for a different reason: a control in the way, a place behind the camera, a
    // node of the wrong kind and no node at all.
    EXPECT_EQ(run("click3d lot2\nclick3d behind\nclick3d hide_btn\nclick3d nothing\n"), 4);
    EXPECT_TRUE(has_err("t.cat:1: click3d lot2: covered by /root/main/lot_cover")) << err.str();
    EXPECT_TRUE(has_err("t.cat:2: click3d behind: it is behind the camera")) << err.str();
    EXPECT_TRUE(has_err("t.cat:3: click3d hide_btn: it is not an area (kind Button)")) << err.str();
    EXPECT_TRUE(has_err("t.cat:4: click3d nothing: nothing there")) << err.str();
    EXPECT_EQ(log().find("lot2"), std::string::npos);
    // Once the cover goes, lot2 takes presses.
    std::ostringstream().swap(err);
    EXPECT_EQ(run("set lot_cover.visible false\nclick3d lot2\n"), 0) << err.str();
    EXPECT_NE(log().find("record(true,lot2);"), std::string::npos) << log();
}

// The queued numbers are returned in the order given, ahead of whatever the seed would produce.
// Each lies within the range asked for.
TEST_F(RunnerScene, DrawsQueueTheNextRandomResults) {
    EXPECT_EQ(run("draws 4 1 9\n"), 0);
    EXPECT_EQ(game->random().range(0, 10), 4);
    EXPECT_EQ(game->random().range(0, 10), 1);
    EXPECT_EQ(game->random().range(0, 10), 9);
}

// The mode belongs to the game's service, so it is still in force after the runner that set it is
// gone.
TEST_F(RunnerScene, AdsSwitchesTheSimulatedService) {
    EXPECT_EQ(run("ads fail\n"), 0);
    EXPECT_EQ(game->simulated_ads()->mode(), plat::SimulatedAdService::Mode::Fail);
    EXPECT_EQ(run("ads ok\n"), 0);
    EXPECT_EQ(game->simulated_ads()->mode(), plat::SimulatedAdService::Mode::Ok);
}

TEST_F(RunnerScene, TheAdPanelTakesTouchesWhileItShows) {
    auto* ads = game->simulated_ads();
    ads->load_interstitial();
    // The simulated ad needs time to load before it can be shown, so one second of frames is run
    // first. The ASSERT below stops the test if the panel did not come up.
    for (int i = 0; i < 60; ++i) game->frame(1.0 / 60);
    ads->show_interstitial();
    ASSERT_EQ(ads->showing().kind, plat::SimulatedAdService::Showing::Interstitial);
    // The panel takes the press and the key. Even the lift, which normally reaches raw input after
    // a press, is absent from the log.
    EXPECT_EQ(run("press hide_btn\nexpect target.visible true\nkey Escape\n"), 1);
    EXPECT_TRUE(has_err("t.cat:1: press hide_btn is covered by the ad panel")) << err.str();
    EXPECT_EQ(log(), "") << "nothing reached the game";
    // The X sits in the top-right corner of the view.
    const plat::Rect x = game::AdOverlay::close_rect(game->tree().view_size);
    // The point is cut to whole numbers to make simple script text. The same script then closes
    // the panel and presses the button, which shows that touches get through again at once.
    const std::string at = std::to_string(int(x.centre().x)) + " " + std::to_string(int(x.centre().y));
    EXPECT_EQ(run("touch " + at + "\nlift " + at + "\npress hide_btn\nexpect target.visible false\n"), 0)
        << err.str();
    EXPECT_EQ(ads->showing().kind, plat::SimulatedAdService::Showing::None);
}

// A refused screenshot counts as one failure and the script goes on, so the score is still
// printed.
TEST_F(RunnerScene, ShotNeedsARenderedRun) {
    EXPECT_EQ(run("shot /tmp/never.png\nprint G.score\n"), 1);
    EXPECT_TRUE(has_err("t.cat:1: shot /tmp/never.png: screenshots need a rendered run")) << err.str();
    EXPECT_EQ(out.str(), "3\n");
}

TEST_F(RunnerScene, TreeListsNodesWithKindsAndScripts) {
    EXPECT_EQ(run("print tree\n"), 0) << err.str();
    const auto t = game::Json::parse(out.str());
    EXPECT_EQ(t["name"], "root");
    ASSERT_EQ(t["children"].size(), 3u);
    EXPECT_EQ(t["children"][0]["name"], "G");
    EXPECT_EQ(t["children"][0]["script"], "global");
    EXPECT_EQ(t["children"][2]["name"], "main");
    const auto& rec = t["children"][2]["children"][0];
    EXPECT_EQ(rec["name"], "rec");
    EXPECT_EQ(rec["script"], "runner_recorder");
    const auto& target = t["children"][2]["children"][1];
    // The whole object is compared, so this also checks that a node without a script has no
    // "script" entry.
    EXPECT_EQ(target, game::Json::parse(
                          R"({"name":"target","kind":"ColorRect","visible":true,"children":[]})"));
}

// ---------- the whole --script run ----------

class ScriptFile : public ::testing::Test {
protected:
    // This suite does not derive from RunnerScene, so it registers the recorder itself and works
    // when it is run alone.
    static void SetUpTestSuite() {
        plat::ScriptRegistry::instance().add("runner_recorder", [] { return std::make_unique<Recorder>(); });
    }
    // Goes through the same entry as the command line, which starts a game of its own. Repeated
    // calls in one test share the user folder, so a save written by one run is there for the next.
    int run_file(const std::string& path, bool stats = false) {
        game::CliOptions cli;
        cli.headless = true;
        cli.stats = stats;
        cli.script = path;
        cli.user_data = dir.user();
        cli.data_dir = dir.data();
        cli.asset_dir = dir.data();
        return game::run_script_file(cli, out, err);
    }
    TempGameDir dir;
    std::ostringstream out, err;
};

// The codes are 0 when every line passed, 1 when a line of the script failed and 2 when the script
// could not be run at all.
TEST_F(ScriptFile, ExitCodes) {
    EXPECT_EQ(run_file(dir.file("ok.cat", "expect G.score 3\nwait 0.1\n")), 0) << err.str();
    EXPECT_EQ(run_file(dir.file("fail.cat", "expect G.score 4\n")), 1);
    EXPECT_EQ(run_file((dir.root() / "missing.cat").string()), 2);
    EXPECT_NE(err.str().find("cannot read the script"), std::string::npos) << err.str();
}

TEST_F(ScriptFile, MalformedScriptRunsNothing) {
    const std::string path = dir.file("bad.cat", "print G.score\nset G.score 5\nwait soon\n");
    EXPECT_EQ(run_file(path), 2);
    EXPECT_EQ(out.str(), "") << "the good lines before the bad one did not run";
    EXPECT_NE(err.str().find(path + ":3: wait: 'soon' is not a number of seconds"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(fs::path(dir.user()) / "cat_released.json")) << "the game never started";
}

TEST_F(ScriptFile, StatsAreCountedOverTheRun) {
    game::CliOptions cli;
    cli.headless = true;
    cli.stats = true;
    cli.script = dir.file("s.cat", "frames 12\n");
    cli.user_data = dir.user();
    cli.data_dir = dir.data();
    cli.asset_dir = dir.data();
    ASSERT_EQ(game::run_script_file(cli, out, err), 0) << err.str();
    const std::string s = out.str();
    // Twelve frames at 60 a second make 0.200 s. Frames count as rendered even without a window.
    // The draw-call figure depends on the scene, so just its label is checked.
    EXPECT_NE(s.find("stats: frames 12\n"), std::string::npos) << s;
    EXPECT_NE(s.find("stats: physics steps 12\n"), std::string::npos) << s;
    EXPECT_NE(s.find("stats: simulated time 0.200 s\n"), std::string::npos) << s;
    EXPECT_NE(s.find("stats: rendered frames 12\n"), std::string::npos) << s;
    EXPECT_NE(s.find("stats: draw calls last "), std::string::npos) << s;
}

// A recorded game's start: its save file stands beside the script and is
// put into the user-data folder before the game starts.
TEST_F(ScriptFile, StartSaveIsTheSaveTheGameStartsFrom) {
    // A game that saved 123456 coins.
    ASSERT_EQ(run_file(dir.file("first.cat", "set G.coins 123456\napp close\n")), 0) << err.str();
    // The copy stands beside the script because a start save is named relative to the script's
    // folder.
    fs::copy_file(fs::path(dir.user()) / "cat_released.json", dir.root() / "rec.cat.start.json");
    // The script first proves that it started from 123456 coins, then saves 8000. The folder's
    // save now differs from the start save, which is what makes the second run refuse it.
    const std::string script = dir.file("rec.cat", "start-save rec.cat.start.json\nexpect G.coins 123456\nset G.coins 8000\napp close\n");
    const fs::path user = dir.root() / "replay";
    game::CliOptions cli;
    cli.headless = true;
    cli.script = script;
    cli.user_data = user.string();
    cli.data_dir = dir.data();
    cli.asset_dir = dir.data();
    ASSERT_EQ(game::run_script_file(cli, out, err), 0) << err.str();
    EXPECT_TRUE(fs::exists(user / "cat_released.json"));

    // A folder that holds a save already (the replay's own end) is never written over.
    const std::string before = [&] {
        std::ifstream in(user / "cat_released.json");
        std::stringstream t;
        t << in.rdbuf();
        return t.str();
    }();
    // The same options are used again, but the folder now holds the 8000-coin save, so the run
    // stops with code 2 before it can replace it.
    EXPECT_EQ(game::run_script_file(cli, out, err), 2);
    EXPECT_NE(err.str().find("already holds a save"), std::string::npos) << err.str();
    // The start save itself, copied there by hand, is no one's to lose.
    const fs::path by_hand = dir.root() / "by_hand";
    fs::create_directories(by_hand);
    // This save has the same content as the start save, so replacing it loses nothing and the run
    // is allowed.
    fs::copy_file(dir.root() / "rec.cat.start.json", by_hand / "cat_released.json");
    game::CliOptions again = cli;
    again.user_data = by_hand.string();
    EXPECT_EQ(game::run_script_file(again, out, err), 0) << err.str();
    std::ifstream in(user / "cat_released.json");
    std::stringstream after;
    after << in.rdbuf();
    // Compares the contents, as a refused run that still rewrote the file would pass a check that
    // it exists.
    EXPECT_EQ(after.str(), before);
}

TEST_F(ScriptFile, StartSaveOnlyAPlainFileBesideTheScript) {
    // This file exists and can be read, so the link and the "../" name are refused for what they
    // are and not because nothing is there.
    const fs::path elsewhere = dir.root() / "secret.txt";
    std::ofstream(elsewhere) << "not the game's";
    fs::create_directories(dir.root() / "recs");
    fs::create_symlink(elsewhere, dir.root() / "recs" / "link.json");
    fs::create_directories(dir.root() / "recs" / "folder.json");
    struct Case {
        const char* start;
        const char* message;
    } cases[] = {
        {"start-save link.json", "is not a plain file"},
        {"start-save folder.json", "is not a plain file"},
        {"start-save missing.json", "is missing"},
        {"start-save ../secret.txt", "is not a plain file name"},
    };
    for (const Case& c : cases) {
        const fs::path user = dir.root() / "u";
        // Removes the folder left by the previous case, so the check that no save was written
        // speaks for this case alone.
        fs::remove_all(user);
        // The first two cases expect the same message, so old text left in the stream could make
        // the second pass wrongly.
        err.str("");
        const fs::path script = dir.root() / "recs" / "r.cat";
        std::ofstream(script) << c.start << "\nframes 1\n";
        game::CliOptions cli;
        cli.headless = true;
        cli.script = script.string();
        cli.user_data = user.string();
        cli.data_dir = dir.data();
        cli.asset_dir = dir.data();
        EXPECT_EQ(game::run_script_file(cli, out, err), 2) << c.start;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.start << " -> " << err.str();
        EXPECT_FALSE(fs::exists(user / "cat_released.json")) << c.start;
    }
}

TEST_F(ScriptFile, StartSaveWithoutAFolderReplaysInAFreshOneRemovedAfterwards) {
    const std::string save = R"({"cat_released":{"coins":2500.0}})";
    dir.file("r.cat.start.json", save);
    std::vector<game::Command> cmds;
    game::ScriptError perr;
    ASSERT_TRUE(game::parse_script("start-save r.cat.start.json\nseed 99\n", cmds, perr));
    // user_data is left empty, which asks for a temporary folder. The seed is set to 1 so that the
    // script's 99 has something to override.
    game::CliOptions cli;
    cli.seed = 1;
    fs::path made;
    {
        game::ScriptStartFolder folder;
        std::string error;
        // Changes cli in place, filling in user_data and the seed. The script path serves to find
        // the folder of the start save; r.cat itself is never written in this test.
        ASSERT_TRUE(folder.apply(game::script_start(cmds), (dir.root() / "r.cat").string(), cli, err, error)) << error;
        // The path is copied to a variable outside the block, because the folder is removed when
        // the ScriptStartFolder is destroyed at the closing brace.
        made = cli.user_data;
        ASSERT_FALSE(made.empty()) << "the player's own folder is never the replay's";
        std::ifstream in(made / "cat_released.json");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), save);
        EXPECT_EQ(cli.seed, 99u) << "the script's start wins";
        EXPECT_NE(err.str().find("sets --seed"), std::string::npos) << err.str();
    }
    EXPECT_FALSE(fs::exists(made)) << "the replay's folder goes with it";
}

// The frame-time line: frames of the first second are left out, the rest
// are summed up in the form tools read.
TEST_F(ScriptFile, FrameTimesAreSummedUpAfterTheFirstSecond) {
    // 50 frames are 0.83 s, so all of them fall in the skipped first second and no line is
    // printed. The 90 frames below last 1.5 s and leave some to sum up.
    ASSERT_EQ(run_file(dir.file("short.cat", "frames 50\n"), true), 0) << err.str();
    EXPECT_EQ(out.str().find("stats: frame time"), std::string::npos) << "no frame after the first second: " << out.str();
    out.str("");
    ASSERT_EQ(run_file(dir.file("long.cat", "frames 90\n"), true), 0) << err.str();
    // Real times differ between machines, so the form is checked and not the values. The line
    // breaks at both ends make the pattern match a complete line.
    const std::regex line(R"(\nstats: frame time p50 [0-9.]+ ms, p95 [0-9.]+ ms, p99 [0-9.]+ ms, max [0-9.]+ ms, )"
                          R"(over 16.7 ms [0-9]+, over 33.3 ms [0-9]+\n)");
    EXPECT_TRUE(std::regex_search(out.str(), line)) << out.str();
}

// Nearest rank picks a value from the sorted list at position p * n, rounded up. For 1, 2, 3 the
// median is at 1.5, rounded up to the second value, 2, and p95 is at 2.85, rounded up to the
// third, 3.
TEST(FrameTimeSummary, NearestRankPercentilesAndFramesOverOneAndTwoFrames) {
    struct Case {
        std::vector<double> ms;
        double p50, p95, p99, max;
        std::size_t over_16, over_33;
    };
    std::vector<double> hundred;  // 1 .. 100 ms, shuffled
    // 37 and 100 share no factor, so i * 37 % 100 gives each of 0 to 99 once: the list begins 1,
    // 38, 75, 12. Being out of order, it fails a summary that forgets to sort. Of these times 17
    // to 100 are over one frame, which is 84, and 34 to 100 are over two, which is 67.
    for (int i = 0; i < 100; ++i) hundred.push_back(double(i * 37 % 100 + 1));
    const Case cases[] = {
        {{2.0}, 2.0, 2.0, 2.0, 2.0, 0, 0},
        {{3.0, 1.0, 2.0}, 2.0, 3.0, 3.0, 3.0, 0, 0},
        {hundred, 50, 95, 99, 100, 84, 67},
        // Exactly one frame (16.67 ms) is not over it; just above is.
        {{1000.0 / 60.0, 16.7, 33.3, 33.4, 257}, 33.3, 257, 257, 257, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms.size());
        const game::FrameTimeSummary s = game::summarize(c.ms);
        EXPECT_EQ(s.frames, c.ms.size());
        EXPECT_DOUBLE_EQ(s.p50, c.p50);
        EXPECT_DOUBLE_EQ(s.p95, c.p95);
        EXPECT_DOUBLE_EQ(s.p99, c.p99);
        EXPECT_DOUBLE_EQ(s.max, c.max);
        EXPECT_EQ(s.over_16, c.over_16);
        EXPECT_EQ(s.over_33, c.over_33);
    }
    // An empty list has no value to pick at any rank, so it must be handled before the percentiles
    // are looked up.
    EXPECT_EQ(game::summarize({}).frames, 0u);
}

// A rendered run (no --headless) draws into an off-screen GL context.
class RenderedScriptFile : public ScriptFile {
protected:
    // The last argument, 0, keeps a video driver already set in the environment. It must be set
    // before the run starts SDL.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    static std::array<int, 3> pixel(const plat::Texture& t, int x, int y) {
        // Rows follow one another with four bytes a pixel: (1005, 605) in a 1280-wide image starts
        // at byte (605 * 1280 + 1005) * 4 = 3101620. The point must lie inside the image, as
        // nothing here checks it. Alpha is left out.
        const auto* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

TEST_F(RenderedScriptFile, ShotSavesTheCurrentFrame) {
    const std::string before = (dir.root() / "before.png").string(), after = (dir.root() / "after.png").string();
    game::CliOptions cli;
    // No frame is run between hiding the target and the second shot, so the shot itself has to
    // show the change.
    cli.script = dir.file("shot.cat", "shot " + before + "\nset target.visible false\nshot " + after + "\n");
    cli.user_data = dir.user();
    cli.data_dir = dir.data();
    cli.asset_dir = dir.data();
    ASSERT_EQ(game::run_script_file(cli, out, err), 0) << err.str();
    plat::Texture a, b;
    ASSERT_TRUE(plat::load_image_file(before, a));
    ASSERT_TRUE(plat::load_image_file(after, b));
    EXPECT_EQ(a.width, 1280);
    EXPECT_EQ(a.height, 720);
    // The white 10 px square at (1000, 600) shows, then is gone.
    EXPECT_EQ(pixel(a, 1005, 605), (std::array<int, 3>{255, 255, 255}));
    EXPECT_NE(pixel(b, 1005, 605), (std::array<int, 3>{255, 255, 255}));
    // (1030, 605) is 20 pixels to the right of the square's edge, so it gives the background
    // colour without writing that colour into the test.
    EXPECT_EQ(pixel(b, 1005, 605), pixel(b, 1030, 605)) << "where it was is background now";
}

TEST_F(RenderedScriptFile, SizeSetsTheImageAndTheViewScalesOverIt) {
    const std::string png = (dir.root() / "small.png").string();
    game::CliOptions cli;
    // The rect is still in view units although the image is half as large, so the view stays 1280
    // by 720 and is scaled when drawn.
    cli.script = dir.file("small.cat", "expect /root/main/target.rect [1000, 600, 10, 10]\nshot " + png + "\n");
    cli.width = 640;
    cli.height = 360;
    cli.user_data = dir.user();
    cli.data_dir = dir.data();
    cli.asset_dir = dir.data();
    ASSERT_EQ(game::run_script_file(cli, out, err), 0) << err.str();
    plat::Texture t;
    ASSERT_TRUE(plat::load_image_file(png, t));
    EXPECT_EQ(t.width, 640);
    EXPECT_EQ(t.height, 360);
    // At half size the square covers 500 to 505 across and 300 to 305 down. The sample is taken
    // inside it, away from edges that scaling may blend.
    EXPECT_EQ(pixel(t, 502, 302), (std::array<int, 3>{255, 255, 255}));
}

}  // namespace
