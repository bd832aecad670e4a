// The recorder's side of a recording: each report it writes reads back as
// that very report, and the lines it writes replay the frames as they ran.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/recorder.h"
#include "game/script_parser.h"

namespace fs = std::filesystem;
using game::Command;
using Op = Command::Op;
using T = plat::InputEvent::Type;

namespace {

// Checks the recorder against the script parser, since both must agree on one text form. Single
// reports are turned into text and back; then a recorder is driven frame by frame and its file
// read from disk, midway and after the close. Frames without reports are gathered into a count,
// while reports given before a frame share one line. That count has to be written before the line
// of reports, or the replay would run them too early.
plat::InputEvent report(T type, int finger, glm::vec2 pos, glm::vec2 rel = {0, 0}, std::string key = "") {
    plat::InputEvent e;
    e.type = type;
    e.finger = finger;
    e.pos = pos;
    e.relative = rel;
    e.key = std::move(key);
    return e;
}

TEST(Recorder, EveryReportReadsBackAsItself) {
    // The numbers are ones that short printing would spoil: 640.00006f is the float right after
    // 640, and six digits would print it as 640. The keys include signs that scripts use
    // themselves, such as ; between reports and # before a comment, and names with blanks inside.
    const plat::InputEvent cases[] = {
        report(T::TouchDown, 0, {640.00006f, 0.1f}),
        report(T::TouchDown, 3, {1e-7f, 719.99994f}),
        report(T::TouchUp, 2, {-3.5f, 1280.f}),
        report(T::Drag, 0, {642.f, 352.33334f}, {0.f, -60.000004f}),
        report(T::Drag, 7, {1.f, 2.f}, {-0.33333334f, 1e-3f}),
        report(T::Key, 0, {}, {}, "Left"),
        report(T::Key, 0, {}, {}, "AC Back"),
        report(T::Key, 0, {}, {}, "Left Shift"),
        report(T::Key, 0, {}, {}, "#"),
        report(T::Key, 0, {}, {}, ";"),
        report(T::Key, 0, {}, {}, "\""),
        report(T::Key, 0, {}, {}, "\\"),
        report(T::Key, 0, {}, {}, "Keypad ,"),
    };
    for (const plat::InputEvent& e : cases) {
        const std::string text = game::Recorder::report_text(e);
        std::optional<Command> c;
        std::string err;
        ASSERT_TRUE(game::parse_line(text, 1, c, err)) << text << ": " << err;
        ASSERT_TRUE(c.has_value()) << text;
        switch (e.type) {
            case T::TouchDown:
            case T::TouchUp:
                EXPECT_EQ(c->op, e.type == T::TouchDown ? Op::Touch : Op::Lift) << text;
                EXPECT_EQ(c->xy, e.pos) << text;
                EXPECT_EQ(c->finger, e.finger) << text;
                break;
            case T::Drag:
                EXPECT_EQ(c->op, Op::Drag) << text;
                // For a drag xy holds the movement, and the finger's place goes into at; for touch
                // and lift xy is the place.
                EXPECT_EQ(c->xy, e.relative) << text;
                ASSERT_TRUE(c->at.has_value()) << text;
                EXPECT_EQ(*c->at, e.pos) << text;
                EXPECT_EQ(c->finger, e.finger) << text;
                break;
            case T::Key:
                EXPECT_EQ(c->op, Op::Key) << text;
                EXPECT_EQ(c->text, e.key) << text;
                break;
        }
    }
}

TEST(Recorder, AKeyNoScriptCouldNameIsNoReport) {
    // Empty text means that no script line can stand for the report; the file test below shows the
    // remark written instead.
    EXPECT_EQ(game::Recorder::report_text(report(T::Key, 0, {}, {}, "No Such Key")), "");
    EXPECT_EQ(game::Recorder::report_text(report(T::Key, 0, {}, {}, "")), "");
}

class RecorderFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // string literal.
        char tmpl[] = "/tmp/catrun_recorder_XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string read(const fs::path& p) const {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Frames a script's commands run, as the runner counts them.
    static long frames_of(const std::vector<Command>& cmds) {
        long n = 0;
        for (const Command& c : cmds) {
            if (c.op == Op::Frames) n += c.frames;
            else if (c.op == Op::Group)
                n += c.group.back().op == Op::AppClose ? 0 : 1;  // the window closed before its frame
            else if (c.op == Op::Touch || c.op == Op::Lift || c.op == Op::Drag || c.op == Op::Key ||
                     c.op == Op::App || c.op == Op::Resize)
                n += 1;
        }
        return n;
    }
    fs::path dir;
};

TEST_F(RecorderFile, LinesRunTheFramesAsTheyRanAndGoToDiskAtOnce) {
    // Must be there before open(), which copies it beside the recording as the save the replay
    // starts from.
    std::ofstream(dir / "cat_released.json") << "{\"saved\":1}\n";
    game::Recorder rec;
    std::string error;
    ASSERT_TRUE(rec.open((dir / "r.cat").string(), (dir / "cat_released.json").string(), error)) << error;
    EXPECT_EQ(read(dir / "r.cat.start.json"), "{\"saved\":1}\n");
    rec.write_start({42, 2400, 1080, "ru", "", "simulated"});
    for (int i = 0; i < 130; ++i) rec.frame_ran();  // 2 lines of 60, 10 waiting
    rec.app_event(plat::AppEvent::FocusLost);
    rec.resize(1280, 720);
    rec.input(report(T::TouchDown, 1, {10, 20}));
    rec.frame_ran();  // frame 131 with three reports
    rec.input(report(T::Key, 0, {}, {}, "No Such\nKey"));
    // Frame 132 has no report a script can hold, so it waits in the count and isn't in so_far.
    rec.frame_ran();
    const std::string so_far = read(dir / "r.cat");  // as a kill here would leave it
    EXPECT_NE(so_far.find("\n# a key SDL names \"No Such\\nKey\", which no script can name, was pressed here\n"),
              std::string::npos)
        << so_far;
    rec.input(report(T::Key, 0, {}, {}, "Escape"));
    rec.app_closed();

    const std::string text = read(dir / "r.cat");
    EXPECT_NE(so_far.find("\nframes 60\nframes 60\nframes 10\napp focus-lost ; resize 1280 720 ; touch 10 20 1\n"),
              std::string::npos)
        << so_far;
    // Cutting at so_far's length relies on the file only growing. Frame 132 comes out here as
    // "frames 1", ahead of the closing reports.
    EXPECT_EQ(text.substr(so_far.size()), "frames 1\nkey Escape ; app close\n");
    std::vector<Command> cmds;
    game::ScriptError perr;
    ASSERT_TRUE(game::parse_script(text, cmds, perr)) << perr.line << ": " << perr.message;
    const game::ScriptStart st = game::script_start(cmds);
    EXPECT_EQ(st.seed, 42u);
    EXPECT_EQ(st.width, 2400);
    EXPECT_EQ(st.lang, "ru");
    EXPECT_FALSE(st.quality.has_value()) << "the saved preset stays";
    EXPECT_EQ(st.start_save, "r.cat.start.json");
    // 60 + 60 + 10, then 1 for the three joined reports and 1 for the refused key, make 132; the
    // line ending in app close adds none.
    EXPECT_EQ(frames_of(cmds), 132) << "the frames that ran before the window closed";
    // cmds still holds the whole recording, so parse_script must replace it: adding to it would
    // give 132 + 131.
    ASSERT_TRUE(game::parse_script(so_far, cmds, perr));
    EXPECT_EQ(frames_of(cmds), 131) << "a kill loses only the frames not yet written";
}

TEST_F(RecorderFile, ANewGameStartsWithoutASave) {
    game::Recorder rec;
    std::string error;
    // A missing save is no error: open() succeeds and makes no copy.
    ASSERT_TRUE(rec.open((dir / "r.cat").string(), (dir / "missing.json").string(), error)) << error;
    rec.write_start({1, 1280, 720, "en", "low", "none"});
    const std::string text = read(dir / "r.cat");
    EXPECT_NE(text.find("\nstart-save none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nquality low\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nad-service none\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir / "r.cat.start.json"));
}

}  // namespace
