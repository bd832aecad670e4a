// The SDL shell: input events in design pixels, finger numbering, ignored
// synthetic events, key names, lifecycle hook, resize. Events are pushed
// into SDL's queue as the OS would deliver them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "render_test_util.h"
#include "tests/sdl_events.h"

namespace {

using plat::InputEvent;
using Type = plat::InputEvent::Type;

// Pushes SDL events into the queue, polls the app once and compares what comes out: touches, drags
// and keys, lifecycle reports, or the window's new size. The fixture empties the queue in SetUp,
// so a test reads back only the events it pushed itself. The open app outlives a single test, so
// tests put back what they change, such as the window size, the hooks and the fingers still down.
// The last test works outside the fixture, because it needs SDL video to start again under a
// driver that does not exist.
class AppInput : public rt::GlTest {
protected:
    // Runs a single poll and returns the events of that poll alone. The quit flag starts false
    // here, so a caller's earlier value never leaks into the result. Hooks set on the app are
    // called from inside this poll.
    std::vector<InputEvent> pump(bool* quit_out = nullptr) {
        std::vector<InputEvent> out;
        bool quit = false;
        app().poll(out, quit);
        if (quit_out) *quit_out = quit;
        return out;
    }
    void SetUp() override {
        rt::GlTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the app is used here.
        if (HasFatalFailure()) return;
        pump();  // drop whatever the window made on opening
        win_ = SDL_GetWindowID(app().window());
    }
    // Mouse positions are window pixels. The device id `which` tells a real mouse (0) from the
    // copies SDL makes of touches (SDL_TOUCH_MOUSEID).
    void mouse_button(bool down, int x, int y, Uint32 which = 0) { sdl_events::mouse_button(win_, down, x, y, which); }
    void mouse_move(int x, int y, int dx, int dy, Uint32 which = 0) { sdl_events::mouse_move(win_, x, y, dx, dy, which); }
    // Finger positions and deltas are fractions of the window, 0 to 1, not pixels.
    void finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
        sdl_events::finger(type, id, x, y, dx, dy);
    }
    void key(SDL_Keycode sym, bool repeat = false) { sdl_events::key(win_, sym, repeat); }
    Uint32 win_ = 0;
};

// The design is 1280 wide, twice the window's pixels, so (320, 180) arrives as (640, 360) and a
// move of (10, -5) as (20, -10). The moves before the press and after the release give nothing,
// which leaves three events.
TEST_P(AppInput, MouseIsFingerZeroInDesignPixels) {
    ASSERT_EQ(app().pixel_width(), kW);
    EXPECT_EQ(app().design_size(), glm::vec2(1280, 720));
    mouse_move(10, 10, 5, 5);  // not pressed: no drag
    mouse_button(true, 320, 180);
    mouse_move(330, 175, 10, -5);
    mouse_button(false, 330, 175);
    mouse_move(340, 175, 10, 0);
    const auto ev = pump();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, Type::TouchDown);
    EXPECT_EQ(ev[0].finger, 0);
    EXPECT_EQ(ev[0].pos, glm::vec2(640, 360));
    EXPECT_EQ(ev[1].type, Type::Drag);
    EXPECT_EQ(ev[1].pos, glm::vec2(660, 350));
    EXPECT_EQ(ev[1].relative, glm::vec2(20, -10));
    EXPECT_EQ(ev[2].type, Type::TouchUp);
    EXPECT_EQ(ev[2].pos, glm::vec2(660, 350));
}

// The mouse owns number 0, so touches count from 1. Eight events go in and five come out: both
// mouse copies and the motion of the unknown finger are dropped. Fractions scale by 1280 x 720, so
// 0.05 across is a drag of 64 and 0.1 down is y = 72.
TEST_P(AppInput, TouchFingersGetTheirOwnNumbersAndMouseCopiesAreIgnored) {
    finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f);
    mouse_button(true, 160, 180, SDL_TOUCH_MOUSEID);  // SDL's copy of the touch
    finger(SDL_FINGERDOWN, 2002, 0.75f, 0.5f);
    finger(SDL_FINGERMOTION, 2002, 0.80f, 0.5f, 0.05f, 0.f);
    mouse_move(170, 180, 10, 0, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 1001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 3003, 0.5f, 0.1f);  // takes the freed number
    finger(SDL_FINGERMOTION, 4004, 0.5f, 0.5f);  // never landed: ignored
    const auto ev = pump();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].type, Type::TouchDown);
    EXPECT_EQ(ev[0].finger, 1);
    EXPECT_EQ(ev[0].pos, glm::vec2(320, 360));
    EXPECT_EQ(ev[1].finger, 2);
    EXPECT_EQ(ev[2].type, Type::Drag);
    EXPECT_EQ(ev[2].finger, 2);
    EXPECT_NEAR(ev[2].relative.x, 64, 0.01f);
    EXPECT_NEAR(ev[2].pos.x, 1024, 0.01f);
    EXPECT_EQ(ev[3].type, Type::TouchUp);
    EXPECT_EQ(ev[3].finger, 1);
    EXPECT_EQ(ev[4].type, Type::TouchDown);
    EXPECT_EQ(ev[4].finger, 1);
    EXPECT_NEAR(ev[4].pos.y, 72, 0.01f);
    // Lifts the two fingers still down, so none stays held for the next test.
    finger(SDL_FINGERUP, 2002, 0.8f, 0.5f);
    finger(SDL_FINGERUP, 3003, 0.5f, 0.1f);
    EXPECT_EQ(pump().size(), 2u);
}

TEST_P(AppInput, KeysUseSdlNamesAndSkipRepeats) {
    for (SDL_Keycode k : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_SPACE, SDLK_ESCAPE, SDLK_END, SDLK_AC_BACK}) key(k);
    // Left is already in the list once; a held key's repeat must not add an eighth name.
    key(SDLK_LEFT, true);
    const auto ev = pump();
    std::vector<std::string> names;
    for (const auto& e : ev) {
        EXPECT_EQ(e.type, Type::Key);
        names.push_back(e.key);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "Right", "Up", "Space", "Escape", "End", "AC Back"}));
}

TEST_P(AppInput, LifecycleReportsBackgroundFocusAndQuit) {
    int saves = 0;
    std::vector<plat::AppEvent> reports;
    app().on_quit = [&] { ++saves; };
    app().on_app_event = [&](plat::AppEvent a) { reports.push_back(a); };
    auto window_event = [&](Uint8 what) { sdl_events::window_event(win_, what); };
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    SDL_PushEvent(&e);  // reported once per poll
    // Starts true so that the EXPECT_FALSE below shows the poll itself reported no quit.
    bool quit = true;
    pump(&quit);
    EXPECT_EQ(reports, std::vector<plat::AppEvent>{plat::AppEvent::Background});
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(quit);
    e.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump(&quit);
    // The list grows across polls, so the Background from the first poll is still at its head.
    EXPECT_EQ(reports, (std::vector<plat::AppEvent>{plat::AppEvent::Background, plat::AppEvent::Foreground,
                                                    plat::AppEvent::FocusLost, plat::AppEvent::FocusGained}));
    e.type = SDL_APP_TERMINATING;
    SDL_PushEvent(&e);
    pump(&quit);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(quit);
    // Closing the window and the quit that follows save once.
    window_event(SDL_WINDOWEVENT_CLOSE);
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    pump(&quit);
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(quit);
    // Both hooks capture this test's locals by reference and the app lives on, so they must be
    // cleared before those locals go.
    app().on_quit = nullptr;
    app().on_app_event = nullptr;
}

TEST_P(AppInput, ResizeReachesTheRenderer) {
    SDL_SetWindowSize(app().window(), 800, 600);
    pump();
    EXPECT_EQ(app().pixel_width(), 800);
    EXPECT_EQ(app().pixel_height(), 600);
    EXPECT_EQ(app().gl_renderer().width(), 800);
    // The design width stays 1280 and the height follows the window's shape: 600 * 1280 / 800 =
    // 960. The scale is then 1.6, which takes the click at (400, 300) to (640, 480).
    EXPECT_EQ(app().design_size(), glm::vec2(1280, 960));
    mouse_button(true, 400, 300);
    mouse_button(false, 400, 300);
    const auto ev = pump();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].pos, glm::vec2(640, 480));
    // Other tests expect a window of kW by kH.
    SDL_SetWindowSize(app().window(), kW, kH);
    pump();
    EXPECT_EQ(app().pixel_width(), kW);
}

TEST_P(AppInput, ClockRuns) {
    const double a = app().seconds();
    SDL_Delay(5);
    const double b = app().seconds();
    EXPECT_GE(a, 0);
    // The bound sits just under the 5 ms delay to allow for rounding; the upper one would catch a
    // clock counting in the wrong unit.
    EXPECT_GT(b - a, 0.004);
    EXPECT_LT(b - a, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Paths, AppInput, ::testing::Values(false, true), rt::param_name);

TEST(SdlApp, OpenFailsCleanlyWithAnUnknownVideoDriver) {
    rt::close_shared_apps();  // SDL video must start afresh to see the driver
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    plat::SdlApp a;
    plat::AppConfig cfg;
    cfg.hidden = true;
    EXPECT_FALSE(a.open(cfg));
    EXPECT_FALSE(a.error().empty());
    EXPECT_FALSE(a.is_open());
    // Puts the offscreen driver back in place of the bad name, for tests that open an app later.
    rt::use_offscreen_video();
}

}  // namespace
