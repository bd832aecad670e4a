// Every text a player reads fits its box: each label and button of the game
// scene and of the tutorial's lesson panel, with every translated text it can
// show, in English and Russian, on a 16:9 and a 19.5:9 screen. The glyphs as
// the renderer lays them out must stay inside the control and on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_loader.h"
#include "tests/game/game_fixture.h"

namespace {

// The texts that the game writes into a label while it runs (a key, or a
// key followed by the widest number it shows), by the label's path.
const std::map<std::string, std::vector<std::vector<std::string>>> kRuntimeTexts = {
    {"HUD/HP/Label", {{"_coins", "99999"}, {"_warning", "10"}}},
    {"HUD/score/Label", {{"_score", "999999"}}},
    {"HUD/die/coins", {{"_coins", "99999"}}},
    {"HUD/die/score", {{"_score", "999999"}}},
    {"HUD/die/best", {{"_best_score", "999999"}, {"_new_record"}}},
    {"Menu/Record/Label", {{"_record", "\n99999", "_metres"}}},
    {"loc/POFirst/Lesson/Panel/Main",
     {{"_Obychenie_1"}, {"_Obychenie_2S"}, {"_Obychenie_2T"}, {"_Obychenie_3S"}, {"_Obychenie_3T"},
      {"_Obychenie_4"}, {"_Obychenie_5"}, {"_Obychenie_5.4"}, {"_Obychenie_6"}, {"_Obychenie_7"}}},
    {"loc/POFirst/Lesson/Panel/Second", {{"_Obychenie_5.5"}}},
    {"loc/POFirst/Lesson/items", {{"_Obychenie_5.1"}}},
    {"loc/POFirst/Lesson/coins", {{"_Obychenie_5.2"}}},
    {"loc/POFirst/Lesson/scores", {{"_Obychenie_5.3"}}},
    {"loc/POFirst/Lesson/TapHint", {{"_tap_to_go_on"}}},
    {"Shop/list/Upgrade/Opisanie/H1/Name",
     {{"_row_lane_time"}, {"_row_slow_time"}, {"_row_past_time"}, {"_row_countdown"}, {"_row_sight"},
      {"_row_multiplier"}, {"_row_slots"}}},
    {"Shop/list/Upgrade/Opisanie/H2/Name", {{"_row_cooldown"}, {"_row_chance"}}},
    {"Shop/list/Craft/Opisanie/Hint",
     {{"_hint_equip"}, {"_hint_take_off"}, {"_hint_no_slot"}, {"_hint_short"}, {"_hint_top"}, {"_hint_chip"}}},
};

class TextFit : public GameFixture {
protected:
    plat::Font font;
    void SetUp() override {
        GameFixture::SetUp();
        game::GameOptions defaults;
        ASSERT_TRUE(font.load(defaults.asset_dir + "/fonts/game.ttf") ||
                    font.load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    }
    void boot_in(const std::string& lang, glm::vec2 view) {
        game::GameOptions o;
        o.headless = true;
        o.user_data = dir.string();
        o.seed = 7;
        o.lang = lang;
        o.font = &font;
        game = std::make_unique<game::Game>(o);
        std::string err;
        ASSERT_TRUE(game->boot(&err)) << err;
        game->tree().view_size = view;
        frames(1);
        // The tutorial's lesson panel, as its segment brings it.
        node("loc")->add_child(game->tree().templates().instance("segments/POFirst"));
    }
    std::string translated(const std::vector<std::string>& parts) {
        std::string out;
        for (const auto& p : parts) out += game->tree().services().translate(p);
        return out;
    }
    // Where the renderer would put the glyphs of what `c` draws now, against
    // the box each text was given and the screen.
    void expect_fits(plat::Control* c, const std::string& what) {
        std::vector<plat::UiItem> items;
        c->draw(items, c->global_rect(), {1, 1, 1, 1});
        const glm::vec2 view = game->tree().view_size;
        for (const auto& it : items) {
            if (it.kind != plat::UiItem::Kind::Text) continue;
            std::vector<plat::GlyphQuad> glyphs;
            font.layout(it.runs, it.pos, it.size, it.font_size, it.halign, it.valign, glyphs);
            // A glyph's quad carries the distance field's margin around the ink.
            const float margin = plat::Font::kSpread * it.font_size / plat::Font::kBaseSize;
            glm::vec2 lo = it.pos + it.size, hi = it.pos;
            for (const auto& g : glyphs) {
                lo = glm::min(lo, g.p0 + margin);
                hi = glm::max(hi, g.p1 - margin);
            }
            if (glyphs.empty()) continue;
            const float slack = 2;
            EXPECT_TRUE(lo.x >= it.pos.x - slack && lo.y >= it.pos.y - slack &&
                        hi.x <= it.pos.x + it.size.x + slack && hi.y <= it.pos.y + it.size.y + slack)
                << what << " runs past its box: text [" << lo.x << ", " << lo.y << "] - [" << hi.x << ", " << hi.y
                << "], box [" << it.pos.x << ", " << it.pos.y << "] + [" << it.size.x << ", " << it.size.y << "]";
            EXPECT_TRUE(lo.x >= 0 && lo.y >= 0 && hi.x <= view.x && hi.y <= view.y) << what << " is off the screen";
            EXPECT_GE(it.font_size, 14) << what << " shrank past reading";
        }
    }
};

TEST_F(TextFit, EveryTranslatedTextFitsItsLabelInBothLanguagesOnBothScreens) {
    for (const std::string lang : {"en", "ru"}) {
        for (glm::vec2 view : {glm::vec2(1280, 720), glm::vec2(1560, 720)}) {
            const std::string where = lang + " " + std::to_string(int(view.x)) + "x720";
            SCOPED_TRACE(where);
            boot_in(lang, view);
            int checked = 0;
            std::vector<plat::Control*> controls;
            game->tree().walk([&](plat::Node* n) {
                if (auto* c = dynamic_cast<plat::Control*>(n)) controls.push_back(c);
            });
            for (plat::Control* c : controls) {
                const std::string path = c->path().substr(std::string("/root/main/").size());
                plat::Value text;
                if (!c->get("text", text) || !std::holds_alternative<std::string>(text)) continue;
                const std::string own = plat::as_string(text);
                std::vector<std::string> shown;
                if (own.rfind('_', 0) == 0) shown.push_back(own);
                if (auto it = kRuntimeTexts.find(path); it != kRuntimeTexts.end())
                    for (const auto& parts : it->second) shown.push_back(translated(parts));
                for (const std::string& t : shown) {
                    c->set("text", t);
                    expect_fits(c, path + " with \"" + game->tree().services().translate(t) + "\"");
                    ++checked;
                }
                c->set("text", own);
            }
            EXPECT_GT(checked, 40);
            TearDown();
            GameFixture::SetUp();
        }
    }
}

}  // namespace
