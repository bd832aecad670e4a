// The script language without a game: the parser, expressions, the JSON
// comparison, value printing, the command line and the ad panel's input.
#include <gtest/gtest.h>

#include "game/ad_overlay.h"
#include "game/expr.h"
#include "game/options.h"
#include "game/script_parser.h"
#include "platform/services/ads_simulated.h"

using json = game::Json;
using game::Command;
using Op = Command::Op;

namespace {

// One row of the rejection table. The text is a single script line without its newline, and the
// message need only occur somewhere in the parser's reason, so a row can pin the telling part and
// leave the rest of the wording free.
struct BadLine {
    const char* text;
    const char* message;  // a part of the message
};

// The fixture is empty because the row arrives through GetParam(). Each row runs as a test of its
// own, so one failing row does not hide the others.
class MalformedLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(MalformedLine, IsRejectedWithItsLineAndReason) {
    const BadLine& b = GetParam();
    // Two good lines first, so the reported number is the bad line's own.
    const std::string script = "wait 1\n# a comment\n" + std::string(b.text) + "\nframes 2\n";
    std::vector<Command> cmds;
    game::ScriptError err;
    // This has to be an ASSERT: if the script parsed, the error's line and message would say
    // nothing about this row.
    ASSERT_FALSE(game::parse_script(script, cmds, err)) << b.text;
    EXPECT_EQ(err.line, 3) << b.text;
    EXPECT_NE(err.message.find(b.message), std::string::npos) << b.text << " -> " << err.message;
    EXPECT_TRUE(cmds.empty()) << "a malformed script yields no commands to run";
}

// Some rows depend on the script around them or sit just past a limit. "seed 5" is well formed and
// fails only because the template puts "wait 1" before it. Finger 100 is one past the last finger,
// 99. 1e39 is above the largest float, about 3.4e38, and 99999999999 does not fit the int that
// draws are stored in. "wait nan" must be refused as a number, since NaN compares false against
// both ends of a range. "wait -1" and "frames -3" do read as numbers and fail on range instead.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLine,
    ::testing::Values(
        BadLine{"jump", "unknown command 'jump'"},
        BadLine{"Wait 1", "unknown command 'Wait'"},
        BadLine{"wait", "wait takes 1 argument (seconds), got 0 arguments"},
        BadLine{"wait 1 2", "got 2 arguments"},
        BadLine{"wait abc", "'abc' is not a number of seconds"},
        BadLine{"wait 1s", "'1s' is not a number of seconds"},
        BadLine{"wait nan", "is not a number of seconds"},
        BadLine{"wait -1", "out of range"},
        BadLine{"wait 1e9", "out of range"},
        BadLine{"frames 1.5", "'1.5' is not a whole number of frames"},
        BadLine{"frames -3", "out of range"},
        BadLine{"frames", "frames takes 1 argument"},
        BadLine{"press", "press takes 1 argument (a node path)"},
        BadLine{"press a b", "got 2 arguments"},
        BadLine{"down", "down takes 1 argument"},
        BadLine{"up a b", "up takes 1 argument"},
        BadLine{"click3d", "click3d takes 1 argument"},
        BadLine{"drag 1", "drag takes 2 to 5 arguments"},
        BadLine{"drag 1 2 3 4 5 6", "got 6 arguments"},
        BadLine{"drag 1 2 x", "drag: 'x' is not a finger"},
        BadLine{"drag 1 2 3 4 -1", "drag: '-1' is not a finger (0 to 99)"},
        BadLine{"drag 1 y", "drag: 'y' is not a number"},
        BadLine{"touch 1 2 3 4", "touch takes 2 or 3 arguments"},
        BadLine{"touch 1 2 100", "touch: '100' is not a finger"},
        BadLine{"touch 1 2 1.5", "is not a finger"},
        BadLine{"touch 1e39 2", "touch: '1e39' is not a number"},
        BadLine{"lift x 2", "lift: 'x' is not a number"},
        BadLine{"key", "key takes a key name"},
        BadLine{"key Left Right", "key: 'Left Right' is not a key name"},
        BadLine{"key Lefft", "'Lefft' is not a key name"},
        BadLine{"key \"Left", "bad JSON"},
        BadLine{"key 12", "is not a key name"},
        BadLine{"app", "app takes 1 argument"},
        BadLine{"app close now", "got 2 arguments"},
        BadLine{"app sleep", "app: unknown event 'sleep'"},
        BadLine{"resize 0 720", "resize: '0 720' is not a width and a height"},
        BadLine{"resize 1280", "resize takes 2 arguments"},
        BadLine{"resize 9000 720", "is not a width and a height of 1 to 8192 pixels"},
        BadLine{"touch 1 2 ; press Menu/play", "only touch, lift, drag, key, app and resize share a line with ';', not 'press'"},
        BadLine{"frames 2 ; touch 1 2", "not 'frames'"},
        BadLine{"touch 1 2 ;", "an empty report between ';'"},
        BadLine{"touch 1 2 ; drag x 1", "drag: 'x' is not a number"},
        BadLine{"app close ; touch 1 2", "nothing may follow it"},
        BadLine{"seed 5", "the start comes before every other command"},
        BadLine{"draws", "draws takes at least one whole number"},
        BadLine{"draws 1 x 3", "draws: 'x' is not a whole number"},
        BadLine{"draws 1.5", "'1.5' is not a whole number"},
        BadLine{"draws 99999999999", "is not a whole number"},
        BadLine{"ads", "ads takes 1 argument"},
        BadLine{"ads maybe", "ads: unknown mode 'maybe'"},
        BadLine{"print", "print takes 1 argument (an expression)"},
        BadLine{"print G", "'G' is not an expression"},
        BadLine{"print G.", "'G.' is not an expression"},
        BadLine{"print .x", "'.x' is not an expression"},
        BadLine{"print G.score extra", "print takes 1 argument"},
        BadLine{"expect G.score", "expect takes an expression and a JSON value"},
        BadLine{"expect", "expect takes an expression and a JSON value"},
        BadLine{"expect G.score {bad", "expect: bad JSON '{bad'"},
        BadLine{"expect G.score 1 2", "bad JSON '1 2'"},
        BadLine{"expect G.score 'x'", "bad JSON"},
        BadLine{"expect nodot 1", "'nodot' is not an expression"},
        BadLine{"expect a.b/c 1", "holds a '/'"},
        BadLine{"set G.coins", "set takes an expression and a JSON value"},
        BadLine{"set G.coins abc", "set: bad JSON 'abc'"},
        BadLine{"set tree 1", "set: tree cannot be set"},
        BadLine{"set HUD.exists true", "exists cannot be set"},
        BadLine{"set G.coins {\"a\": 1}", "not {\"a\":1}"},
        BadLine{"set G.Floor [1, 2, 3, 4, 5]", "2 to 4 numbers"},
        BadLine{"set G.Floor [1, \"a\"]", "2 to 4 numbers"},
        BadLine{"shot", "shot takes 1 argument (a PNG file)"},
        BadLine{"quit now", "quit takes no argument, got 1 argument"}));

TEST(ScriptParser, SkipsBlankLinesAndCommentsAndKeepsLineNumbers) {
    // Seven physical lines hold three commands. The others are a comment, an empty line, a line of
    // blanks and tabs, and a command that is commented out. One line ends in \r\n and the last has
    // no newline at all.
    const char* script =
        "# header\n"
        "\n"
        "   \t\n"
        "wait 0.5   # half a second\n"
        "  frames 3\r\n"
        "#wait 100\n"
        "quit";
    std::vector<Command> cmds;
    game::ScriptError err;
    ASSERT_TRUE(game::parse_script(script, cmds, err)) << err.message;
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].op, Op::Wait);
    EXPECT_EQ(cmds[0].line, 4);
    // Waits are stored as frames at 60 per second, so 0.5 s gives 30.
    EXPECT_EQ(cmds[0].frames, 30);
    // The kept source has lost both the comment and the blanks that stood before it.
    EXPECT_EQ(cmds[0].source, "wait 0.5");
    EXPECT_EQ(cmds[1].op, Op::Frames);
    EXPECT_EQ(cmds[1].line, 5);
    // The carriage return must be dropped with the line end; left in place, "3\r" would not read
    // as a whole number.
    EXPECT_EQ(cmds[1].frames, 3);
    EXPECT_EQ(cmds[2].op, Op::Quit);
    EXPECT_EQ(cmds[2].line, 7);
}

// A script with nothing to run is a success with an empty list, not an error.
TEST(ScriptParser, EmptyScriptHasNoCommands) {
    std::vector<Command> cmds;
    game::ScriptError err;
    EXPECT_TRUE(game::parse_script("", cmds, err));
    EXPECT_TRUE(cmds.empty());
    EXPECT_TRUE(game::parse_script("\n\n# only comments\n", cmds, err));
    EXPECT_TRUE(cmds.empty());
}

TEST(ScriptParser, ReportsTheFirstMalformedLineOnly) {
    std::vector<Command> cmds;
    game::ScriptError err;
    ASSERT_FALSE(game::parse_script("wait 1\nbogus\nalso bogus\n", cmds, err));
    EXPECT_EQ(err.line, 2);
    EXPECT_NE(err.message.find("'bogus'"), std::string::npos);
}

// The cases pin rounding to the nearest frame. 0.01 s is 0.6 of a frame and gives 1, where
// truncation would give 0. 0.008 s is 0.48 of a frame and gives 0, where rounding up would give 1.
// An exponent and a leading plus sign are accepted as well.
TEST(ScriptParser, WaitRoundsToWholeFrames) {
    struct Case {
        const char* text;
        long frames;
    };
    for (const Case& c : {Case{"wait 0", 0}, Case{"wait 1", 60}, Case{"wait 0.01", 1}, Case{"wait 0.008", 0},
                          Case{"wait 2.5", 150}, Case{"wait 1e1", 600}, Case{"wait +1", 60}}) {
        std::optional<Command> cmd;
        std::string err;
        ASSERT_TRUE(game::parse_line(c.text, 1, cmd, err)) << c.text << ": " << err;
        // The result is an optional, so it is checked before it is dereferenced below.
        ASSERT_TRUE(cmd);
        EXPECT_EQ(cmd->frames, c.frames) << c.text;
    }
}

// The JSON value is not one blank-separated argument like the expression before it. It runs to the
// end of the line, so texts, arrays and objects may hold spaces without extra quoting.
TEST(ScriptParser, JsonArgumentTakesTheRestOfTheLineWithSpaces) {
    std::optional<Command> cmd;
    std::string err;
    ASSERT_TRUE(game::parse_line("expect HUD/score/Label.text \"Score: 3\"", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->op, Op::Expect);
    EXPECT_EQ(cmd->expr.path, "HUD/score/Label");
    EXPECT_EQ(cmd->expr.prop, "text");
    // json("Score: 3") builds a JSON text from the characters and parses nothing, so the quotes in
    // the script line must be gone from the value.
    EXPECT_EQ(cmd->value, json("Score: 3"));

    ASSERT_TRUE(game::parse_line("set cat.position [ 1.5, 0 ,  -2 ]  ", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->op, Op::Set);
    EXPECT_EQ(cmd->value, json::parse("[1.5, 0, -2]"));

    ASSERT_TRUE(game::parse_line("expect tree {\"name\": \"root\"}", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->expr.kind, game::Expr::Kind::Tree);
    EXPECT_EQ(cmd->value["name"], "root");
}

TEST(ScriptParser, HashInsideAJsonTextIsNotAComment) {
    std::optional<Command> cmd;
    std::string err;
    // Without the C++ escapes the value reads "#1 \"best\" # run". The scan for a comment has to
    // follow quotes and skip escaped ones: taking \" for the end of the text would make a later #
    // cut the value short. Only the # after the closing quote starts the comment.
    ASSERT_TRUE(game::parse_line("expect HUD/l.text \"#1 \\\"best\\\" # run\"  # the label", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->value, json("#1 \"best\" # run"));
    // strip_comment cuts at the # and leaves the blank before it, so trimming is left to its
    // caller. Quotes after the cut have no effect.
    EXPECT_EQ(game::strip_comment("print G.x # \"quoted\" comment"), "print G.x ");
    EXPECT_EQ(game::strip_comment("# all"), "");
}

// The same optional is reused from line to line, so these checks also need parse_line to replace
// the previous command.
TEST(ScriptParser, ArgumentsOfEachCommand) {
    std::optional<Command> cmd;
    std::string err;
    ASSERT_TRUE(game::parse_line("draws 0 -2 7", 1, cmd, err)) << err;
    // Draws may be zero or negative; they are whole numbers, not counts.
    EXPECT_EQ(cmd->draws, (std::vector<int>{0, -2, 7}));
    ASSERT_TRUE(game::parse_line("drag -40.5 12", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->op, Op::Drag);
    EXPECT_FLOAT_EQ(cmd->xy.x, -40.5f);
    EXPECT_FLOAT_EQ(cmd->xy.y, 12.f);
    ASSERT_TRUE(game::parse_line("ads skip", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->ad_mode, plat::SimulatedAdService::Mode::Skip);
    ASSERT_TRUE(game::parse_line("press HUD/pausemenu/0", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->op, Op::Press);
    EXPECT_EQ(cmd->text, "HUD/pausemenu/0");
    ASSERT_TRUE(game::parse_line("key Escape", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->text, "Escape");
    ASSERT_TRUE(game::parse_line("shot out/menu.png", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->op, Op::Shot);
    EXPECT_EQ(cmd->text, "out/menu.png");
    ASSERT_TRUE(game::parse_line("set G.x null", 1, cmd, err)) << err;
    // null is a real value to set. It differs from giving no value, which the table above expects
    // to be refused.
    EXPECT_TRUE(cmd->value.is_null());
}

TEST(ScriptParser, InputReportsNameTheirFingerAndPoint) {
    std::optional<Command> cmd;
    std::string err;
    ASSERT_TRUE(game::parse_line("touch 612.25 400 2", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->op, Op::Touch);
    EXPECT_EQ(cmd->finger, 2);
    // Exact comparison is sound here because 612.25 and 400 both have exact float forms.
    EXPECT_EQ(cmd->xy, glm::vec2(612.25f, 400.f));
    ASSERT_TRUE(game::parse_line("lift 1 2", 1, cmd, err)) << err;
    // The touch above left finger 2 in this same optional, so a finger carried over from the
    // previous command would show up here.
    EXPECT_EQ(cmd->finger, 0) << "the first finger unless one is named";
    // For a drag, xy is the movement and the optional at is the point reached. Two numbers give
    // the movement alone, a third is the finger, and five give movement, point and finger in that
    // order.
    ASSERT_TRUE(game::parse_line("drag 3 -25", 1, cmd, err)) << err;
    EXPECT_FALSE(cmd->at.has_value()) << "the point follows from the finger's last one";
    ASSERT_TRUE(game::parse_line("drag 3 -25 615 375 1", 1, cmd, err)) << err;
    ASSERT_TRUE(cmd->at.has_value());
    EXPECT_EQ(*cmd->at, glm::vec2(615.f, 375.f));
    EXPECT_EQ(cmd->finger, 1);
    // The shortest text of a float reads back as that very float.
    const float odd = 640.00006f;
    ASSERT_TRUE(game::parse_line("touch 640.00006 0.1", 1, cmd, err)) << err;
    // Floats near 640 lie about 0.000061 apart, so 640.00006 reads back as the neighbour just
    // above 640. EXPECT_FLOAT_EQ allows a few such steps and would also accept plain 640, hence
    // the exact comparison.
    EXPECT_EQ(cmd->xy.x, odd);
    EXPECT_EQ(cmd->xy.y, 0.1f);
    ASSERT_TRUE(game::parse_line("resize 2400 1080", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->op, Op::Resize);
    EXPECT_EQ(cmd->width, 2400);
    EXPECT_EQ(cmd->height, 1080);
    ASSERT_TRUE(game::parse_line("app close", 1, cmd, err)) << err;
    // Closing has an operation of its own, whereas focus-lost is passed on as an app_event value.
    EXPECT_EQ(cmd->op, Op::AppClose);
    ASSERT_TRUE(game::parse_line("app focus-lost", 1, cmd, err)) << err;
    EXPECT_EQ(cmd->app_event, plat::AppEvent::FocusLost);
}

// Unquoted words are joined with a single blank however many separate them, so "Keypad   Enter"
// becomes "Keypad Enter". The names # and ; need quotes, because bare they would start a comment
// or split the line into reports.
TEST(ScriptParser, KeyNamesOfSeveralWordsOrInQuotes) {
    struct Case {
        const char* line;
        const char* key;
    } cases[] = {
        {"key Escape", "Escape"},       {"key AC Back", "AC Back"},   {"key Left Shift", "Left Shift"},
        {"key  Keypad   Enter", "Keypad Enter"}, {"key \"#\"", "#"}, {"key \";\"", ";"},
        {"key \"Left Shift\" # a comment", "Left Shift"},
    };
    for (const Case& c : cases) {
        std::optional<Command> cmd;
        std::string err;
        ASSERT_TRUE(game::parse_line(c.line, 1, cmd, err)) << c.line << ": " << err;
        EXPECT_EQ(cmd->text, c.key) << c.line;
    }
}

TEST(ScriptParser, ReportsOfOneFrameShareALine) {
    std::vector<Command> cmds;
    game::ScriptError err;
    // The numbers of the drag agree with the touch before it: finger 1 lands at (1, 2) and moves
    // by (0, -30), which brings it to (1, -28). "app close" has to stand last, since nothing may
    // follow it on its line.
    ASSERT_TRUE(game::parse_script("frames 3\ntouch 1 2 1 ; drag 0 -30 1 -28 1 ; key \";\" ; app close\n", cmds, err))
        << err.message;
    ASSERT_EQ(cmds.size(), 2u);
    const Command& g = cmds[1];
    EXPECT_EQ(g.op, Op::Group);
    EXPECT_EQ(g.line, 2);
    ASSERT_EQ(g.group.size(), 4u);
    EXPECT_EQ(g.group[0].op, Op::Touch);
    EXPECT_EQ(g.group[1].op, Op::Drag);
    EXPECT_EQ(g.group[1].finger, 1);
    EXPECT_EQ(g.group[2].text, ";") << "a ';' inside quotes is part of the key's name";
    EXPECT_EQ(g.group[3].op, Op::AppClose);
}

TEST(ScriptParser, TheStartComesFirstAndOnce) {
    std::vector<Command> cmds;
    game::ScriptError err;
    // The seed is the largest unsigned 64-bit number. Reading it through a signed integer or a
    // double would not preserve it.
    ASSERT_TRUE(game::parse_script("# recorded\nseed 18446744073709551615\nsize 2400x1080\nlang ru\nquality low\n"
                                   "ad-service none\nstart-save game.cat.start.json\nframes 2\n",
                                   cmds, err))
        << err.message;
    game::ScriptStart st = game::script_start(cmds);
    EXPECT_EQ(st.seed, 18446744073709551615ull);
    EXPECT_EQ(st.width, 2400);
    EXPECT_EQ(st.height, 1080);
    EXPECT_EQ(st.lang, "ru");
    EXPECT_EQ(st.quality, "low");
    EXPECT_EQ(st.ads, "none");
    EXPECT_EQ(st.start_save, "game.cat.start.json");
    ASSERT_TRUE(game::parse_script("start-save none\n", cmds, err));
    EXPECT_EQ(game::script_start(cmds).start_save, "") << "none: the game started without a save";
    ASSERT_TRUE(game::parse_script("frames 2\n", cmds, err));
    // The seed is optional, so a script that names none can be told from one that names any
    // number, zero included.
    EXPECT_FALSE(game::script_start(cmds).seed.has_value());

    struct Bad {
        const char* text;
        int line;
        const char* message;
    } bad[] = {
        {"seed 1\nseed 2\n", 2, "the start names this once"},
        {"seed 1\nframes 1\nlang en\n", 3, "the start comes before every other command"},
        {"seed -1\n", 1, "seed: '-1' is not a whole number"},
        {"size 10\n", 1, "size: '10' is not WIDTHxHEIGHT"},
        {"size 9000x9000\n", 1, "too large"},
        {"lang de\n", 1, "lang takes one of en, ru"},
        {"quality ultra\n", 1, "quality takes one of high, medium, low"},
        {"ad-service real\n", 1, "ad-service takes one of simulated, none"},
        {"start-save ../../home/me/cat_released.json\n", 1, "is not a plain file name"},
        {"start-save /etc/passwd\n", 1, "is not a plain file name"},
        {"start-save ..\n", 1, "is not a plain file name"},
        {"start-save a b\n", 1, "start-save takes 1 argument"},
    };
    for (const Bad& b : bad) {
        ASSERT_FALSE(game::parse_script(b.text, cmds, err)) << b.text;
        EXPECT_EQ(err.line, b.line) << b.text;
        EXPECT_NE(err.message.find(b.message), std::string::npos) << b.text << " -> " << err.message;
    }
}

// ---------- expressions ----------

TEST(Expr, SplitsAtTheLastDot) {
    struct Case {
        const char* text;
        const char* path;
        const char* prop;
    };
    // "../x.y.z" shows why the last dot decides: splitting at the first would cut inside "..",
    // while the last gives the path "../x.y" and the property z. Dots may therefore occur in a
    // path but not in a property name.
    for (const Case& c : {Case{"G.coins", "G", "coins"}, Case{"S.music", "S", "music"},
                          Case{"main.speed", "main", "speed"}, Case{"HUD/score/Label.text", "HUD/score/Label", "text"},
                          Case{"/root/S.x", "/root/S", "x"}, Case{"../x.y.z", "../x.y", "z"},
                          Case{"box.exists", "box", "exists"}}) {
        game::Expr e;
        std::string err;
        ASSERT_TRUE(game::parse_expr(c.text, e, err)) << c.text << ": " << err;
        EXPECT_EQ(e.kind, game::Expr::Kind::Property);
        EXPECT_EQ(e.path, c.path) << c.text;
        EXPECT_EQ(e.prop, c.prop) << c.text;
        EXPECT_EQ(e.text, c.text);
    }
    game::Expr e;
    std::string err;
    ASSERT_TRUE(game::parse_expr("tree", e, err));
    EXPECT_EQ(e.kind, game::Expr::Kind::Tree);
    // "tree" is special only as the whole word, so "tree2" fails for want of a dot. A dot at
    // either end leaves one side empty. In "a.b/c" the text after the last dot holds a slash,
    // which means the dot belonged to a node name and no property was given.
    for (const char* bad : {"", "tree2", "G", ".", "a.", ".a", "a.b/c"}) EXPECT_FALSE(game::parse_expr(bad, e, err)) << bad;
}

// ---------- comparison ----------

struct MatchCase {
    // Both sides are JSON source, so the quotes of a text must be part of the string: "\"3\"" is a
    // text and "3" a number.
    const char* expected;
    const char* actual;
    bool match;
};

class JsonMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(JsonMatch, FollowsTypesAndTolerances) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(game::json_matches(json::parse(c.expected), json::parse(c.actual)), c.match)
        << c.expected << " vs " << c.actual;
}

// Plain numbers are held tightly: 1e12 against 1e12 + 0.5 differs by 5e-13 of its size and
// matches, while 1e12 + 2000 differs by 2e-9 and does not. Zero needs an absolute allowance, since
// nothing is relatively close to it: 1e-10 passes and 1e-8 fails. Array elements are looser:
// 1.00005 for 1 is off by 5e-5 and passes, 1.001 is off by 1e-3 and fails. Lengths and key sets
// must agree exactly, and the order of keys does not count.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonMatch,
    ::testing::Values(
        // numbers: 1e-9 relative, integer and real alike
        MatchCase{"3", "3", true}, MatchCase{"3", "3.0", true}, MatchCase{"3", "3.0000000001", true},
        MatchCase{"3", "3.00001", false}, MatchCase{"1e12", "1000000000000.5", true},
        MatchCase{"1e12", "1000000002000", false}, MatchCase{"0", "1e-10", true}, MatchCase{"0", "1e-8", false},
        MatchCase{"-2", "2", false}, MatchCase{"7353", "7353", true},
        // a number is never a flag, nor null, nor a text
        MatchCase{"1", "true", false}, MatchCase{"true", "1", false}, MatchCase{"0", "false", false},
        MatchCase{"0", "null", false}, MatchCase{"null", "0", false}, MatchCase{"null", "null", true},
        MatchCase{"\"3\"", "3", false}, MatchCase{"3", "\"3\"", false}, MatchCase{"false", "false", true},
        MatchCase{"\"\"", "null", false}, MatchCase{"\"a\"", "\"a\"", true}, MatchCase{"\"a\"", "\"A\"", false},
        // vectors are floats: elements within 1e-4 relative
        MatchCase{"[0.1, 2]", "[0.10000000149011612, 2]", true}, MatchCase{"[1, 2, 3]", "[1.00005, 2, 3]", true},
        MatchCase{"[1, 2, 3]", "[1.001, 2, 3]", false}, MatchCase{"[1000, 0]", "[1000.05, 0]", true},
        MatchCase{"[1, 2]", "[1, 2, 3]", false}, MatchCase{"[1, 2, 3]", "[1, 2]", false},
        MatchCase{"[true]", "[1]", false}, MatchCase{"[]", "[]", true}, MatchCase{"[1]", "1", false},
        // objects key by key
        MatchCase{"{\"a\": 1, \"b\": [2]}", "{\"b\": [2.0], \"a\": 1}", true},
        MatchCase{"{\"a\": 1}", "{\"a\": 1, \"b\": 2}", false}, MatchCase{"{\"a\": 1}", "{\"b\": 1}", false},
        MatchCase{"{\"a\": true}", "{\"a\": 1}", false}));

TEST(ValueJson, PrintsWholeNumbersAsIntegersAndVectorsShortest) {
    // The library would print the double 3.0 as "3.0", so whole values have to be turned into
    // integers before dumping.
    EXPECT_EQ(game::value_json(plat::Value(3.0)).dump(), "3");
    EXPECT_EQ(game::value_json(plat::Value(-7353.0)).dump(), "-7353");
    EXPECT_EQ(game::value_json(plat::Value(2.5)).dump(), "2.5");
    EXPECT_EQ(game::value_json(plat::Value(true)).dump(), "true");
    EXPECT_EQ(game::value_json(plat::Value()).dump(), "null");
    EXPECT_EQ(game::value_json(plat::Value(std::string("Score: 3"))).dump(), "\"Score: 3\"");
    // The float 0.1f widened to a double prints as 0.10000000149011612. The conversion has to pick
    // the shortest decimal that still names the same float.
    EXPECT_EQ(game::value_json(plat::Value(glm::vec3(0.1f, 2.f, -1.5f))).dump(), "[0.1,2,-1.5]");
    EXPECT_EQ(game::value_json(plat::Value(glm::vec2(640.f, 0.3f))).dump(), "[640,0.3]");
    EXPECT_EQ(game::value_json(plat::Value(plat::Color{1, 0.5f, 0, 1})).dump(), "[1,0.5,0,1]");
    // JSON has no NaN, so it prints the same as an empty value.
    EXPECT_EQ(game::value_json(plat::Value(std::nan(""))).dump(), "null");
}

// ---------- command line ----------

TEST(Options, ParsesEveryOption) {
    game::CliOptions o;
    std::string err;
    // Flags without a value stand between options that take one, so a flag that swallowed the next
    // argument would upset the checks that follow.
    ASSERT_TRUE(game::parse_options({"--headless", "--user-data", "/tmp/u", "--seed", "18446744073709551615", "--script",
                                     "a.cat", "--size", "1920x1080", "--gles", "--lang", "ru", "--stats", "--ads",
                                     "none", "--quality", "low"},
                                    o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.user_data, "/tmp/u");
    ASSERT_TRUE(o.seed);
    EXPECT_EQ(*o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.script, "a.cat");
    EXPECT_EQ(o.width, 1920);
    EXPECT_EQ(o.height, 1080);
    EXPECT_TRUE(o.gles);
    EXPECT_EQ(o.lang, "ru");
    EXPECT_TRUE(o.stats);
    EXPECT_EQ(o.ads, "none");
    EXPECT_EQ(o.quality, "low");

    // The options the game itself needs are copied over, and whether to open a sound device is
    // worked out from the command line. This run is both headless and scripted; the next test
    // separates the two.
    const game::GameOptions g = game::game_options(o);
    EXPECT_TRUE(g.headless);
    EXPECT_EQ(g.user_data, "/tmp/u");
    EXPECT_EQ(g.seed, o.seed);
    EXPECT_EQ(g.lang, "ru");
    EXPECT_EQ(g.ads, "none");
    EXPECT_EQ(g.quality, "low");
    EXPECT_FALSE(g.audio_device) << "scripts never open a sound device";
}

TEST(Options, DefaultsPlayInAWindowWithSound) {
    game::CliOptions o;
    std::string err;
    ASSERT_TRUE(game::parse_options({}, o, err));
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.script.empty());
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.ads, "simulated");
    // The seed stays unset instead of defaulting to a number, so callers can tell that none was
    // asked for.
    EXPECT_FALSE(o.seed);
    EXPECT_TRUE(game::game_options(o).audio_device);
    ASSERT_TRUE(game::parse_options({"--script", "x.cat"}, o, err));
    // The window is still on here, so a script alone is enough to switch the sound device off.
    EXPECT_FALSE(game::game_options(o).audio_device);
    // Asking for help is a successful parse that sets a flag; acting on it is left to the caller.
    ASSERT_TRUE(game::parse_options({"--help"}, o, err));
    EXPECT_TRUE(o.help);
}

TEST(Options, RejectsMalformedCommandLines) {
    // Besides unknown names and values, the rows cover numbers with something left over (12x,
    // 1280x720x3), sizes with a missing, zero or negative side, and options at the end of the line
    // whose value never comes, as in "--headless --script".
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"play"}, {"--seed"}, {"--seed", "abc"}, {"--seed", "-1"}, {"--seed", "12x"},
        {"--size", "1280"}, {"--size", "1280x"}, {"--size", "x720"}, {"--size", "0x720"}, {"--size", "-5x5"},
        {"--size", "1280x720x3"}, {"--size", "99999x10"}, {"--lang", "de"}, {"--lang"}, {"--ads", "maybe"}, {"--quality", "ultra"}, {"--quality"},
        {"--user-data"}, {"--user-data", ""}, {"--script"}, {"--headless", "--script"}};
    for (const auto& args : bad) {
        game::CliOptions o;
        std::string err;
        std::string joined;
        for (auto& a : args) joined += a + " ";
        EXPECT_FALSE(game::parse_options(args, o, err)) << joined;
        // A refusal must also carry a reason, so that the user can be told something.
        EXPECT_FALSE(err.empty()) << joined;
    }
}

// ---------- the ad panel ----------

class AdPanel : public ::testing::Test {
protected:
    // The overlay keeps working with the address of ads, and the callbacks capture this fixture.
    // They only count, which lets the tests tell a closed video from a rewarded one.
    AdPanel() : ads(plat::SimulatedAdService::Mode::Ok), overlay(&ads) {
        plat::AdEvents ev;
        ev.interstitial_closed = [this] { ++closed; };
        ev.rewarded_closed = [this] { ++rewarded_closed; };
        ev.rewarded = [this](const std::string&, int) { ++rewards; };
        ads.set_events(ev);
    }
    // Loads an ad, lets simulated time pass and shows it. The final ASSERT leaves only this helper
    // when it fails, not the test that called it, and it requires the return type to be void.
    void show(bool rewarded) {
        if (rewarded) ads.load_rewarded();
        else ads.load_interstitial();
        // 120 steps of 1/60 s give the load two simulated seconds to finish without any real
        // waiting.
        for (int i = 0; i < 120; ++i) ads.update(1.0 / 60);
        if (rewarded) ads.show_rewarded();
        else ads.show_interstitial();
        ASSERT_TRUE(overlay.showing());
    }
    // The result tells who owns the event: true means the panel took it, false leaves it to the
    // game. For a key event the finger and position are mere fillers.
    bool send(plat::InputEvent::Type t, int finger, glm::vec2 pos) {
        plat::InputEvent e;
        e.type = t;
        e.finger = finger;
        e.pos = pos;
        return overlay.handle(e, view);
    }
    glm::vec2 view{1280, 720};
    // Members are built in the order they are declared, so ads must stay above the overlay that
    // receives its address. Destruction runs the other way, and the overlay goes first.
    plat::SimulatedAdService ads;
    game::AdOverlay overlay;
    int closed = 0, rewarded_closed = 0, rewards = 0;
};

using T = plat::InputEvent::Type;

TEST_F(AdPanel, TakesNothingWhileNoAdShows) {
    EXPECT_FALSE(overlay.showing());
    EXPECT_FALSE(send(T::TouchDown, 0, {640, 360}));
    EXPECT_FALSE(send(T::TouchUp, 0, {640, 360}));
    EXPECT_FALSE(send(T::Drag, 0, {640, 360}));
    // Keys too must pass through while the panel is hidden, or the game would lose them.
    EXPECT_FALSE(send(T::Key, 0, {}));
    std::vector<plat::UiItem> ui;
    overlay.append(ui, view);
    EXPECT_TRUE(ui.empty());
}

TEST_F(AdPanel, InterstitialClosesOnlyByATapOnTheX) {
    show(false);
    // The point is taken from the panel's own layout, so moving or resizing the X does not break
    // the test.
    const glm::vec2 x = game::AdOverlay::close_rect(view).centre();
    EXPECT_TRUE(send(T::TouchDown, 0, {640, 360}));
    EXPECT_TRUE(send(T::TouchUp, 0, {640, 360}));
    // While the ad shows, keys are swallowed without closing it, so they neither reach the game
    // nor act as a way out.
    EXPECT_TRUE(send(T::Key, 0, {}));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(overlay.showing());
    // Landing on the X and sliding off it before lifting does not close.
    EXPECT_TRUE(send(T::TouchDown, 0, x));
    EXPECT_TRUE(send(T::TouchUp, 0, {640, 360}));
    EXPECT_EQ(closed, 0);
    // A tap counts when both the landing and the lift are on the X. The failed attempt before must
    // leave nothing behind that would spoil this one.
    EXPECT_TRUE(send(T::TouchDown, 0, x));
    EXPECT_TRUE(send(T::TouchUp, 0, x));
    EXPECT_EQ(closed, 1);
    // The ad is gone as soon as the lift has been handled, with no further update of the service.
    EXPECT_FALSE(overlay.showing());
}

TEST_F(AdPanel, RewardedSkipClosesWithoutReward) {
    show(true);
    const glm::vec2 skip = game::AdOverlay::skip_rect(view).centre();
    // The interstitial's X corner does nothing on a video.
    send(T::TouchDown, 0, game::AdOverlay::close_rect(view).centre());
    send(T::TouchUp, 0, game::AdOverlay::close_rect(view).centre());
    EXPECT_TRUE(overlay.showing());
    // Finger 1 is used here where the other taps use 0, so the button must not be tied to the
    // first finger.
    send(T::TouchDown, 1, skip);
    send(T::TouchUp, 1, skip);
    EXPECT_FALSE(overlay.showing());
    EXPECT_EQ(rewarded_closed, 1);
    // Closing and rewarding are separate events; a skip fires the first and must not fire the
    // second.
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdPanel, AFingerTheGameHeldLiftsInTheGame) {
    // Down before the ad came up: the game captured it, so the lift is the game's.
    show(false);
    // The panel never saw finger 3 land. Taking its lift would leave the game with a finger held
    // down for good, so ownership goes by where the touch began, not by what is showing now.
    EXPECT_FALSE(send(T::TouchUp, 3, {100, 100}));
    // And a finger that landed on the panel lifts on the panel after it closed.
    EXPECT_TRUE(send(T::TouchDown, 2, {100, 100}));
    // The ad is closed through the service while finger 2 is still down, so the panel must
    // remember that finger although nothing is shown any more.
    ads.close_interstitial();
    EXPECT_TRUE(send(T::Drag, 2, {110, 100}));
    EXPECT_TRUE(send(T::TouchUp, 2, {110, 100}));
    // The first lift ended the panel's hold on finger 2, so a second one is no longer taken.
    EXPECT_FALSE(send(T::TouchUp, 2, {110, 100}));
}

TEST_F(AdPanel, DrawsTitleCountdownAndButton) {
    show(true);
    std::vector<plat::UiItem> ui;
    overlay.append(ui, view);
    std::vector<std::string> texts;
    bool full_screen = false;
    for (const auto& it : ui) {
        if (it.kind == plat::UiItem::Kind::Text) texts.push_back(it.runs.at(0).text);
        // The backdrop has to start at the origin, cover the whole view and be nearly opaque, so
        // that the game does not show through.
        if (it.kind == plat::UiItem::Kind::Rect && it.pos == glm::vec2(0) && it.size == view && it.color.a > 0.9f)
            full_screen = true;
    }
    EXPECT_TRUE(full_screen);
    // The countdown rounds up: with 4.2 s left it reads 5, and it reaches 0 only when no time
    // remains.
    const int secs = static_cast<int>(std::ceil(ads.showing().remaining));
    // The comparison also fixes the order in which the texts are appended: title, countdown,
    // button.
    EXPECT_EQ(texts, (std::vector<std::string>{"Rewarded video", std::to_string(secs), "skip"}));
    for (int i = 0; i < 90; ++i) ads.update(1.0 / 60);  // 1.5 s later
    // append adds to the list it is given, so the first frame's items must be cleared or the texts
    // would be counted twice.
    ui.clear();
    overlay.append(ui, view);
    texts.clear();
    for (const auto& it : ui)
        if (it.kind == plat::UiItem::Kind::Text) texts.push_back(it.runs.at(0).text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], std::to_string(static_cast<int>(std::ceil(ads.showing().remaining))));
    // Taking off 1.5 s lowers the rounded-up number by at least one whatever the fraction was:
    // 28.0 becomes 26.5 and shows 27 instead of 28. A step shorter than a second could leave it
    // unchanged.
    EXPECT_NE(texts[1], std::to_string(secs));
}

TEST_F(AdPanel, InterstitialWithoutLengthShowsNoCountdown) {
    show(false);
    std::vector<plat::UiItem> ui;
    overlay.append(ui, view);
    std::vector<std::string> texts;
    for (const auto& it : ui)
        if (it.kind == plat::UiItem::Kind::Text) texts.push_back(it.runs.at(0).text);
    // The exact list shows that the countdown is left out altogether, not drawn as an empty text
    // or a zero.
    EXPECT_EQ(texts, (std::vector<std::string>{"Ad", "X"}));
}

}  // namespace
