#include "platform/app/sdl_app.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/render/view.h"

namespace plat {

SdlApp::SdlApp() = default;

SdlApp::~SdlApp() { close(); }

bool SdlApp::open(const AppConfig& cfg) {
    close();
    error_.clear();
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    gles_ = true;
#else
    gles_ = cfg.gles;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    sdl_started_ = true;
    // Touch makes its own events; the copies SDL would make for the mouse
    // are dropped below either way.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");  // the design view is landscape

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    if (!gles_) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= cfg.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    flags |= SDL_WINDOW_FULLSCREEN;
#endif
    window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                               cfg.height, flags);
    if (!window_) {
        error_ = std::string("window: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error_ = std::string(gles_ ? "GLES 3.0" : "GL 3.3 core") + " context: " + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);

    GlRendererOptions ro;
    ro.asset_root = cfg.asset_root.empty() ? "." : cfg.asset_root;
    ro.gles = gles_;
    ro.font_path = cfg.font_path;
    renderer_ = std::make_unique<GlRenderer>(ro);
    if (!renderer_->ok()) {
        error_ = "renderer: " + renderer_->error();
        close();
        return false;
    }
    update_size();
    freq_ = SDL_GetPerformanceFrequency();
    start_ = SDL_GetPerformanceCounter();
    return true;
}

void SdlApp::close() {
    if (context_ && window_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    renderer_.reset();  // its GL objects go while the context lives
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdl_started_ = false;
    fingers_.clear();
    mouse_down_ = false;
}

Renderer& SdlApp::renderer() { return *renderer_; }
GlRenderer& SdlApp::gl_renderer() { return *renderer_; }

void SdlApp::update_size() {
    SDL_GL_GetDrawableSize(window_, &px_w_, &px_h_);
    SDL_GetWindowSize(window_, &win_w_, &win_h_);
    if (renderer_) renderer_->resize(px_w_, px_h_);
}

glm::vec2 SdlApp::design_size() const { return design_view_size(px_w_, px_h_); }

glm::vec2 SdlApp::to_design(float x, float y) const { return window_to_design({x, y}, win_w_, win_h_); }

glm::vec2 SdlApp::scale_to_design(float dx, float dy) const {
    return glm::vec2(dx, dy) * design_per_window_pixel(win_w_, win_h_);
}

int SdlApp::finger_for(long long id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int n = 1;  // the lowest number no finger holds
    while (std::any_of(fingers_.begin(), fingers_.end(), [n](const auto& kv) { return kv.second == n; })) ++n;
    fingers_[id] = n;
    return n;
}

void SdlApp::poll(std::vector<InputEvent>& out, bool& quit) {
    bool saved = false;  // one save per poll, however many reasons arrive
    auto background = [&] {
        if (!saved && on_background) on_background();
        saved = true;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                background();
                quit = true;
                break;
            case SDL_APP_TERMINATING:
                background();
                quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND: background(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    background();
                    quit = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                           e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    update_size();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (down == mouse_down_) break;
                mouse_down_ = down;
                InputEvent ev;
                ev.type = down ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp;
                ev.finger = 0;
                ev.pos = to_design(float(e.button.x), float(e.button.y));
                out.push_back(ev);
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
                InputEvent ev;
                ev.type = InputEvent::Type::Drag;
                ev.finger = 0;
                ev.pos = to_design(float(e.motion.x), float(e.motion.y));
                ev.relative = scale_to_design(float(e.motion.xrel), float(e.motion.yrel));
                out.push_back(ev);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                const bool down = e.type == SDL_FINGERDOWN;
                const int finger = finger_for(e.tfinger.fingerId, down);
                if (finger < 0) break;  // motion or lift of a finger we never saw land
                InputEvent ev;
                ev.finger = finger;
                ev.pos = to_design(e.tfinger.x * float(win_w_), e.tfinger.y * float(win_h_));
                if (e.type == SDL_FINGERMOTION) {
                    ev.type = InputEvent::Type::Drag;
                    ev.relative = scale_to_design(e.tfinger.dx * float(win_w_), e.tfinger.dy * float(win_h_));
                } else {
                    ev.type = down ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp;
                    if (!down) fingers_.erase(e.tfinger.fingerId);
                }
                out.push_back(ev);
                break;
            }
            case SDL_KEYDOWN: {
                if (e.key.repeat) break;
                InputEvent ev;
                ev.type = InputEvent::Type::Key;
                ev.key = SDL_GetKeyName(e.key.keysym.sym);
                if (!ev.key.empty()) out.push_back(ev);
                break;
            }
            default: break;
        }
    }
}

void SdlApp::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

double SdlApp::seconds() const { return double(SDL_GetPerformanceCounter() - start_) / double(freq_); }

}  // namespace plat
