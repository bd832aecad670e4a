#include "game/frame_target.h"

#include "game/ad_overlay.h"
#include "game/game.h"
#include "platform/app/sdl_app.h"
#include "platform/render/font.h"
#include "platform/render/null_renderer.h"
#include "platform/render/view.h"

namespace game {

// The same fallback the GL renderer uses, so headless text counts match.
static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

FrameTarget::FrameTarget() = default;
FrameTarget::~FrameTarget() = default;

bool FrameTarget::open(const Config& c, std::string& error) {
    width_ = c.width;
    height_ = c.height;
    if (c.headless) {
        null_ = std::make_unique<plat::NullRenderer>();
        null_->resize(c.width, c.height);
        font_ = std::make_shared<plat::Font>();
        if (!font_->load(c.asset_dir + "/fonts/game.ttf") && !font_->load(kSystemFont)) font_.reset();
        if (font_) null_->set_font(font_);
        return true;
    }
    app_ = std::make_unique<plat::SdlApp>();
    plat::AppConfig cfg;
    cfg.width = c.width;
    cfg.height = c.height;
    cfg.gles = c.gles;
    cfg.hidden = c.hidden;
    cfg.vsync = c.vsync;
    cfg.title = "Cat Run";
    cfg.asset_root = c.asset_dir;
    if (!app_->open(cfg)) {
        error = app_->error();
        app_.reset();
        return false;
    }
    font_ = app_->gl_renderer().font();
    return true;
}

plat::Renderer& FrameTarget::renderer() {
    if (app_) return app_->renderer();
    return *null_;
}

glm::vec2 FrameTarget::design_size() const {
    if (app_) return app_->design_size();
    return plat::design_view_size(width_, height_);
}

const plat::Font* FrameTarget::font() const { return font_ && font_->loaded() ? font_.get() : nullptr; }

void FrameTarget::resize(int width, int height) {
    width_ = width;
    height_ = height;
    if (app_) app_->set_size(width, height);
    else null_->resize(width, height);
}

void FrameTarget::draw(Game& game, const AdOverlay& overlay) { draw_frame(game, overlay, renderer()); }

void draw_frame(Game& game, const AdOverlay& overlay, plat::Renderer& renderer) {
    plat::RenderFrame& f = game.frame_buffer();
    game.collect(f);
    overlay.append(f.ui, f.design_size, game.tree().services().translate);
    renderer.render(f);
}

std::unique_ptr<Game> boot_game(FrameTarget& target, GameOptions opts, std::ostream& err) {
    opts.view_size = target.design_size();
    opts.font = target.font();
    auto game = std::make_unique<Game>(opts);
    std::string error;
    if (!game->boot(&error)) {
        err << "catrun: the game did not start: " << error << '\n';
        return nullptr;
    }
    if (target.app()) {
        plat::GlRenderer& gl = target.app()->gl_renderer();
        gl.warm_up(game->tree().resources().material_textures());
        // These first show mid-run (the first coin's sparks, the x-ray look's
        // skeleton and prostheses, the pill's beacon in the first last chance):
        // their programs are built now.
        for (const char* name : {"sparks", "Bone", "ProGlow", "pill_halo", "pill_beam"})
            gl.prepare(*game->tree().resources().material(name));
    }
    return game;
}

}  // namespace game
