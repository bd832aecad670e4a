#pragma once
// Where the game's frames are drawn: a window (hidden for scripts) with the
// GL renderer, or the null renderer when headless, which still counts draw
// calls. Both give the tree the same UI font, so text measures alike.
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include <ostream>

#include "game/game.h"
#include "platform/render/frame.h"

namespace plat {
class SdlApp;
class Font;
class NullRenderer;
}  // namespace plat

namespace game {

class Game;
class AdOverlay;

class FrameTarget {
public:
    FrameTarget();
    ~FrameTarget();

    struct Config {
        bool headless = false;
        bool hidden = false;  // a window nobody sees: scripts
        bool gles = false;
        bool vsync = true;
        int width = 1280, height = 720;
        std::string asset_dir;  // shaders/ and fonts/
    };
    bool open(const Config& c, std::string& error);

    plat::Renderer& renderer();
    plat::SdlApp* app() { return app_.get(); }  // null when headless
    bool real_pixels() const { return app_ != nullptr; }
    glm::vec2 design_size() const;
    const plat::Font* font() const;

    void draw(Game& game, const AdOverlay& overlay);
    // A new drawable size in pixels (a replayed window resize).
    void resize(int width, int height);

private:
    std::unique_ptr<plat::SdlApp> app_;
    std::unique_ptr<plat::NullRenderer> null_;
    std::shared_ptr<plat::Font> font_;
    int width_ = 1280, height_ = 720;
};

// Collects the game's frame, lays the ad panel over it and renders it.
void draw_frame(Game& game, const AdOverlay& overlay, plat::Renderer& renderer);

// Starts the game for this target: its view size and font are known
// before anything in the scene starts. Null, with the reason on `err`, when
// the game cannot start. A window's renderer readies the materials' images
// over the first frames.
std::unique_ptr<Game> boot_game(FrameTarget& target, GameOptions opts, std::ostream& err);

}  // namespace game
