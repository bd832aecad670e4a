/*
 * Draws the simulated ad's panel and routes input while it shows. Both the drawing and the input
 * side ask the ad service for its current state, and they share one button rectangle, so `append`
 * and `handle` need the same `view` for the visible button to be the one that reacts. The finger
 * sets carry each touch from landing to lift, even if the ad ends in between.
 */
#include "game/ad_overlay.h"

#include <cmath>
#include <string>

#include "platform/services/ads_simulated.h"

namespace game {

using plat::Color;
using plat::Rect;
using plat::UiItem;
using Showing = plat::SimulatedAdService::Showing;

bool AdOverlay::showing() const { return ads_ && ads_->showing().kind != Showing::None; }

// For a view 1280 wide the square spans x 1176 to 1256, leaving 24 at the right edge.
Rect AdOverlay::close_rect(glm::vec2 view) { return {{view.x - 104, 24}, {80, 80}}; }

Rect AdOverlay::skip_rect(glm::vec2 view) { return {{view.x - 184, view.y - 96}, {160, 64}}; }

Rect AdOverlay::button_rect(glm::vec2 view) const {
    return ads_ && ads_->showing().kind == Showing::Interstitial ? close_rect(view) : skip_rect(view);
}

static UiItem text_item(const std::string& text, Rect r, float size, Color color) {
    UiItem t;
    t.kind = UiItem::Kind::Text;
    t.pos = r.pos;
    t.size = r.size;
    t.runs = {{text, color}};
    t.font_size = size;
    t.halign = plat::HAlign::Center;
    t.valign = plat::VAlign::Center;
    t.outline_color = {0, 0, 0, 0.6f};
    return t;
}

void AdOverlay::append(std::vector<UiItem>& ui, glm::vec2 view, const Translate& translate) const {
    if (!showing()) return;
    // The English words stand when no table has the key.
    auto text = [&](std::string_view key, const char* english) {
        // A translation that returns the key unchanged counts as missing.
        std::string t = translate ? translate(key) : std::string(key);
        return t == key ? std::string(english) : t;
    };
    const Showing s = ads_->showing();
    const bool rewarded = s.kind == Showing::Rewarded;

    UiItem back;
    back.kind = UiItem::Kind::Rect;
    back.size = view;
    back.color = {0.02f, 0.02f, 0.04f, 0.96f};
    ui.push_back(back);

    const Color white{1, 1, 1, 1}, grey{0.7f, 0.7f, 0.75f, 1};
    ui.push_back(text_item(rewarded ? text("_ad_video", "Rewarded video") : text("_ad", "Ad"), {{0, view.y * 0.5f - 120}, {view.x, 90}}, 64, white));
    // An interstitial without a length waits for the player: no countdown.
    if (s.remaining > 0) {
        // Rounds up, so 2.1 shows 3; the tiny subtraction keeps a rounding error just above 3 from
        // showing 4.
        const int secs = static_cast<int>(std::ceil(s.remaining - 1e-9));
        ui.push_back(text_item(std::to_string(secs), {{0, view.y * 0.5f - 10}, {view.x, 90}}, 72, grey));
    }

    const Rect b = button_rect(view);
    UiItem panel;
    panel.kind = UiItem::Kind::Panel;
    panel.pos = b.pos;
    panel.size = b.size;
    panel.color = {0.15f, 0.15f, 0.18f, 0.9f};
    panel.border_color = {1, 1, 1, 0.35f};
    panel.border_width = 2;
    panel.corner_radius = 12;
    ui.push_back(panel);
    ui.push_back(text_item(rewarded ? text("_ad_skip", "skip") : "X", b, rewarded ? 32 : 48, white));
}

// Reads `ads_` without a null check: call it only after `showing()` has returned true, as `handle`
// does.
void AdOverlay::press_button() {
    const Showing s = ads_->showing();
    if (s.kind == Showing::Interstitial) ads_->close_interstitial();
    else if (s.kind == Showing::Rewarded) ads_->skip_rewarded();
}

bool AdOverlay::handle(const plat::InputEvent& e, glm::vec2 view) {
    using T = plat::InputEvent::Type;
    switch (e.type) {
        case T::TouchDown:
            if (!showing()) return false;
            fingers_.insert(e.finger);
            if (button_rect(view).contains(e.pos)) button_fingers_.insert(e.finger);
            return true;
        case T::TouchUp: {
            // Decided by where the finger landed, not by whether an ad shows now, so the game gets
            // the lift of each touch it saw land.
            if (!fingers_.erase(e.finger)) return false;  // a finger the game holds lifts in the game
            const bool on_button = button_fingers_.erase(e.finger) > 0;
            // A finger that slid off the button, or outlasted the ad, presses nothing, but its
            // lift is still taken.
            if (on_button && showing() && button_rect(view).contains(e.pos)) press_button();
            return true;
        }
        case T::Drag: return showing() || fingers_.count(e.finger) > 0;
        case T::Key: return showing();
    }
    return false;
}

}  // namespace game
