#pragma once
// The full-screen panel of the simulated ad service: what a player sees while
// a stand-in interstitial or rewarded video is on screen (title, seconds
// left, a close "X" or a "skip"), and the touches it takes meanwhile. The
// window loop and the script runner both draw it over the game's frame.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/render/frame.h"
#include "platform/scene/controls.h"

namespace plat {
class SimulatedAdService;
}

namespace game {

class AdOverlay {
public:
    explicit AdOverlay(plat::SimulatedAdService* ads) : ads_(ads) {}

    // An ad is on screen (never with a real or no ad service).
    bool showing() const;

    // Appends the panel's items, on top of `ui`, for a view of `view` design
    // pixels, in the player's language when `translate` is given.
    using Translate = std::function<std::string(std::string_view)>;
    void append(std::vector<plat::UiItem>& ui, glm::vec2 view, const Translate& translate = {}) const;

    // The close "X" of an interstitial (top right) and the "skip" of a
    // rewarded video (bottom right).
    static plat::Rect close_rect(glm::vec2 view);
    static plat::Rect skip_rect(glm::vec2 view);

    // Takes the report when it is the panel's: any touch, drag or key while
    // it shows, and the lift of a finger that landed on it. A finger that
    // lands and lifts on the button closes the ad. False: the game's report.
    bool handle(const plat::InputEvent& e, glm::vec2 view);

private:
    plat::Rect button_rect(glm::vec2 view) const;
    void press_button();

    plat::SimulatedAdService* ads_;
    std::set<int> fingers_;         // fingers that landed on the panel
    std::set<int> button_fingers_;  // ... on its button
};

}  // namespace game
