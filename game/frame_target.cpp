#include "game/frame_target.h"

#include <algorithm>
#include <filesystem>

#include "game/ad_overlay.h"
#include "game/effects.h"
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
    register_effects();  // the renderer builds their first programs with its own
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

// Every image in the game's image folders, read (not yet decoded) into the
// library, so the renderer readies the ones a hidden control or a script
// names later as well.
static void read_every_image(plat::ResourceLibrary& lib, const std::string& asset_dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const char* folder : {"textures", "sprites"}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(fs::path(asset_dir) / folder, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".png")
                names.push_back(it->path().lexically_relative(asset_dir).generic_string());
    }
    std::sort(names.begin(), names.end());  // the same order on every machine
    for (const std::string& name : names) lib.texture(name);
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
        read_every_image(game->tree().resources(), opts.asset_dir);
        gl.warm_up(game->tree().resources().textures());
        // Every variant of the shared materials: the ones that first show
        // mid-run too (the first coin's sparks, the x-ray look's skeleton and
        // prostheses, the pill's beacon in the first last chance).
        gl.ready_variants(game->tree().resources().materials());
    }
    return game;
}

}  // namespace game
