#pragma once
// The game as a whole: the app's services, the scene tree with G, S and the
// game scene, and one frame of it. The window loop and the script runner
// both drive the game through this.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/data_folder.h"
#include "platform/input/input_event.h"
#include "platform/render/frame.h"
#include "platform/scene/scene_tree.h"

namespace plat {
class ResourceLibrary;
class TemplateLibrary;
class Random;
class Translation;
class Mixer;
class AdService;
class SimulatedAdService;
class Storage;
class Font;
}  // namespace plat

namespace game {

class Global;

struct GameOptions {
    bool headless = false;
    std::string user_data;            // empty: the per-user preferences folder
    std::optional<std::uint64_t> seed;
    std::string lang;                 // empty: the system's language
    std::string data_dir = data_folder();   // scenes/, translations/, shaders/, materials/
    std::string asset_dir = data_folder();  // generated sprites/, textures/, sounds/, fonts/
    std::string ads = "simulated";    // "simulated" or "none"
    std::string quality;              // a preset to pick at start ("high", "medium", "low"); empty: the saved one
    bool audio_device = false;        // open a real sound device
    bool open_urls = false;           // open web addresses with the system; else only record them
    bool show_frame_rate = false;     // the frame-rate label is drawn (--stats); G writes it either way
    glm::vec2 view_size{1280, 720};   // design pixels of the view, known before anything starts
    const plat::Font* font = nullptr; // the UI font of the renderer, if any
};

class Game {
public:
    explicit Game(GameOptions o);
    ~Game();

    // Builds the tree and starts G, then S, then the game scene.
    bool boot(std::string* error = nullptr);
    // One frame of `real_dt` seconds: input, physics steps, frame steps, removals.
    void frame(double real_dt);
    // What the renderer draws this frame.
    void collect(plat::RenderFrame& out);
    // A frame to collect into, kept from frame to frame so that its buffers are reused.
    plat::RenderFrame& frame_buffer() { return frame_buffer_; }
    // Saves the game state now and waits until it is on disk (a failed
    // write is tried again): the app goes to the background or ends.
    void save_now();
    // The app goes to the background or loses the focus: a run under way
    // pauses with its pause menu, and the game saves. Coming back changes
    // nothing: the pause menu waits for the player.
    void app_event(plat::AppEvent e);
    // The game asked to leave the app (Back on the main menu).
    bool quit_requested() const;
    // The language the texts show in ("en", "ru").
    std::string language() const;

    plat::SceneTree& tree() { return *tree_; }
    plat::Node* main() const;
    Global& G() const;
    plat::Node* S() const;
    plat::Random& random() { return *random_; }
    plat::Storage& storage() { return *storage_; }
    plat::SimulatedAdService* simulated_ads() { return simulated_ads_; }
    plat::Mixer& mixer() { return *mixer_; }
    const GameOptions& options() const { return opts_; }
    // Web addresses the game asked to open while `open_urls` is off.
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

private:
    GameOptions opts_;
    std::unique_ptr<plat::ResourceLibrary> resources_;
    std::unique_ptr<plat::TemplateLibrary> templates_;
    std::unique_ptr<plat::Random> random_;
    std::unique_ptr<plat::Translation> translation_;
    std::unique_ptr<plat::Mixer> mixer_;
    std::unique_ptr<plat::AdService> ads_;
    plat::SimulatedAdService* simulated_ads_ = nullptr;
    std::unique_ptr<plat::Storage> storage_;
    std::unique_ptr<plat::SceneTree> tree_;
    std::vector<std::string> opened_urls_;
    plat::RenderFrame frame_buffer_;
};

// The folder of the save file: `user_data`, or the per-user preferences folder.
std::string user_data_dir(const GameOptions& o);

}  // namespace game
