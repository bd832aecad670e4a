// The first run's lessons as a new player meets them: how soon the first one
// comes, something to jump over in the jump lesson, and a lesson panel that
// leaves the box notices and the callouts (and what they point at) in view.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "tests/game/game_fixture.h"

namespace {

class Tutorial : public GameFixture {
protected:
    plat::Node3D* at(const std::string& path) { return dynamic_cast<plat::Node3D*>(node(path)); }
    std::string lesson() { return text("loc/POFirst/Lesson/Panel/Main"); }
    float segment_speed() {
        plat::Value v;
        node("loc/POFirst")->get("speed", v);
        return float(plat::as_number(v));
    }
    // Runs until the lesson with main text `key` has halted the segment.
    void until_halted_at(const std::string& key, double limit) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (node("loc/POFirst") && lesson() == key && segment_speed() == 0) return;
            frames(1);
        }
        FAIL() << "no halt at " << key << " within " << limit << " s; the lesson reads " << lesson();
    }
    void swipe(float dx, float dy) {
        touch(plat::InputEvent::Type::TouchDown, {900, 400});
        drag(dx, dy);
        touch(plat::InputEvent::Type::TouchUp, {900 + dx, 400 + dy});
        frames(1);
    }
    void tap() {
        touch(plat::InputEvent::Type::TouchDown, {640, 400});
        touch(plat::InputEvent::Type::TouchUp, {640, 400});
        frames(1);
    }
    // From the menu of a new game to the halt of the jump lesson, in swipe mode.
    void to_the_jump_lesson() {
        frames(1);
        press("Menu/play");
        until_halted_at("_Obychenie_1", 5);
        seconds(1.5);  // the mode buttons fade in
        press("loc/POFirst/Lesson/Button_swipe");
        until_halted_at("_Obychenie_2S", 8);
        seconds(0.8);
        swipe(40, 0);
        until_halted_at("_Obychenie_3S", 8);
        seconds(0.8);
        swipe(-40, 0);
        until_halted_at("_Obychenie_4", 8);
        seconds(0.8);
    }
};

// A new player is asked to choose the controls a few seconds into the run,
// not after a long empty stretch of tunnel.
TEST_F(Tutorial, TheFirstLessonComesWithinAFewSeconds) {
    boot();
    frames(1);
    press("Menu/play");
    int halted_at = -1;
    for (int f = 0; f < 20 * 60 && halted_at < 0; ++f) {
        frames(1);
        if (node("loc/POFirst") && lesson() == "_Obychenie_1" && segment_speed() == 0) halted_at = f;
    }
    ASSERT_GE(halted_at, 0) << "the first lesson never halted the run";
    EXPECT_LT(halted_at, 5 * 60) << "frames from play to the first lesson";
    // The tunnel is whole around the cat meanwhile: the tutorial's segment
    // begins behind the camera, or the start segment still reaches there.
    EXPECT_TRUE(at("loc/POFirst")->position.z < -3.0f || node("loc/tonnel_old_main"))
        << "the tutorial's segment begins at " << at("loc/POFirst")->position.z;
}

// The jump lesson halts the cat in front of a barrel, and the jump carries
// the cat over it: the barrel passes under the cat while it is in the air.
TEST_F(Tutorial, TheJumpLessonHasABarrelThatTheJumpClears) {
    boot();
    to_the_jump_lesson();
    plat::Node3D* barrel = at("loc/POFirst/jump_barrel");
    ASSERT_NE(barrel, nullptr);
    auto barrel_z = [&] { return at("loc/POFirst")->position.z + barrel->position.z; };
    EXPECT_GT(barrel_z(), 0.4f) << "ahead of the cat, not in it";
    EXPECT_LT(barrel_z(), 2.0f) << "close enough to be what the jump is for";
    swipe(0, -40);
    float height_over = -1;
    for (int f = 0; f < 3 * 60 && height_over < 0; ++f) {
        frames(1);
        if (barrel_z() <= 0) height_over = at("cat/anatomy")->position.y;
    }
    ASSERT_GE(height_over, 0) << "the run never went on past the barrel";
    EXPECT_GT(height_over, 0.72f) << "the cat is above the barrel's top as it passes under";
    EXPECT_FALSE(G().chance);
    seconds(3);
    EXPECT_EQ(lesson(), "_Obychenie_5") << "the next lesson follows";
}

// In the pickup lessons the box's notice, the callouts and the coin counter
// and score they point at are all in view, and none lies under the panel.
TEST_F(Tutorial, TheLessonPanelLeavesNoticesAndCalloutsInView) {
    for (glm::vec2 view : {glm::vec2(1280, 720), glm::vec2(1560, 720)}) {
        SCOPED_TRACE(view.x);
        boot();
        game->tree().view_size = view;
        to_the_jump_lesson();
        swipe(0, -40);
        until_halted_at("_Obychenie_5", 8);
        seconds(1);
        tap();
        until_halted_at("_Obychenie_5.4", 8);
        seconds(1);
        auto* panel = dynamic_cast<plat::Control*>(node("loc/POFirst/Lesson/Panel"));
        ASSERT_TRUE(panel && panel->is_visible_in_tree());
        const plat::Rect p = panel->global_rect();
        auto overlaps = [&](const plat::Rect& r) {
            return r.pos.x < p.pos.x + p.size.x && p.pos.x < r.pos.x + r.size.x && r.pos.y < p.pos.y + p.size.y &&
                   p.pos.y < r.pos.y + r.size.y;
        };
        int notices = 0;
        for (auto& n : node("HUD/Items")->children()) {
            auto* c = dynamic_cast<plat::Control*>(n.get());
            if (!c || !c->is_visible_in_tree()) continue;
            ++notices;
            EXPECT_FALSE(overlaps(c->global_rect())) << "a box notice under the lesson panel";
        }
        EXPECT_GE(notices, 1) << "the box of the lesson gave a notice";
        for (const char* callout : {"items", "coins", "scores"}) {
            auto* c = dynamic_cast<plat::Control*>(node(std::string("loc/POFirst/Lesson/") + callout));
            ASSERT_NE(c, nullptr) << callout;
            EXPECT_FALSE(text(std::string("loc/POFirst/Lesson/") + callout).empty()) << callout;
            EXPECT_FALSE(overlaps(c->global_rect())) << callout << " under the lesson panel";
        }
        for (const char* pointed_at : {"HUD/HP", "HUD/score"})
            EXPECT_TRUE(dynamic_cast<plat::Control*>(node(pointed_at))->is_visible_in_tree())
                << pointed_at << ", which a callout points at, is hidden";
        TearDown();
        SetUp();
    }
}

}  // namespace
