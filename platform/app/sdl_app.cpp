/*
 * Owns the SDL window, the GL context and the renderer as one unit: open() builds them in that
 * order and close() takes them down in reverse. After that the frame loop calls poll() for input
 * and swap() to show the frame. Two sizes are kept side by side, since events arrive in window
 * coordinates while rendering works in drawable pixels; update_size() refreshes both and passes
 * the pixels to the renderer. Mouse and touch end up as the same touch events, told apart by
 * finger number: 0 for the mouse, 1 and up for real fingers.
 */
#include "platform/app/sdl_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/render/view.h"

namespace plat {

SdlApp::SdlApp() = default;

// The longest side a frame may have on the current context: the smallest of
// its texture, render buffer and viewport limits; 0 when it cannot be asked.
static int largest_side() {
    using GetIntegerv = void (*)(unsigned, int*);
    auto get = reinterpret_cast<GetIntegerv>(SDL_GL_GetProcAddress("glGetIntegerv"));
    // Zero makes open() skip its size check, so a missing function does not stop the app from
    // starting.
    if (!get) return 0;
    constexpr unsigned kMaxTextureSize = 0x0D33, kMaxRenderbufferSize = 0x84E8, kMaxViewportDims = 0x0D3A;
    // The viewport query writes two values, width and height, so it needs an array.
    int texture = 0, buffer = 0, viewport[2] = {0, 0};
    get(kMaxTextureSize, &texture);
    get(kMaxRenderbufferSize, &buffer);
    get(kMaxViewportDims, viewport);
    int most = 0;
    // A limit still at zero was not answered and must not count as the smallest. With 16384,
    // 16384, 32768 and 32768 the result is 16384.
    for (int v : {texture, buffer, viewport[0], viewport[1]})
        if (v > 0) most = most == 0 ? v : std::min(most, v);
    return most;
}

SdlApp::~SdlApp() { close(); }

// Each step needs the one before it, and a failure after SDL has started goes through close(),
// which copes with a half-built app. The message is stored before close() runs, because close()
// makes SDL calls of its own and leaves error_ alone.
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
    // Lets close() know it has a matching quit to do; the failed start above returns before this
    // and owes none.
    sdl_started_ = true;
    // Touch makes its own events; the copies SDL would make for the mouse
    // are dropped below either way.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A phone's Back key reaches the game as the key "AC Back".
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");  // the design view is landscape

    // Attributes must be in place before the window is created, since SDL picks the window's pixel
    // format from them. The reset drops values left by an earlier open().
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    // macOS gives a core profile context only when it is forward compatible.
    if (!gles_) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // With high DPI allowed the drawable can have more pixels than the window has units, which is
    // why both sizes are tracked.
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
    // The swap interval belongs to the current context, so this has to follow the call that makes
    // it current.
    SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);
    if (int most = largest_side(); most > 0) {
        int w = 0, h = 0;
        // Measured rather than taken from the config: a 1280 wide window can have a 2560 pixel
        // drawable, and the GL limits apply to the pixels.
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w > most || h > most) {
            error_ = "a " + std::to_string(w) + "x" + std::to_string(h) + " frame is larger than this GL context allows (" +
                     std::to_string(most) + " pixels a side)";
            close();
            return false;
        }
    }

    GlRendererOptions ro;
    ro.asset_root = cfg.asset_root.empty() ? "." : cfg.asset_root;
    ro.gles = gles_;
    ro.font_path = cfg.font_path;
    // Comes last because the renderer makes its GL objects in the context that is current here.
    renderer_ = std::make_unique<GlRenderer>(ro);
    if (!renderer_->ok()) {
        error_ = "renderer: " + renderer_->error();
        close();
        return false;
    }
    // Gives the renderer its first size; later ones come from resize events, set_size() or
    // refresh_size().
    update_size();
    // The clock starts once setup is done, so loading time does not show up in seconds().
    freq_ = SDL_GetPerformanceFrequency();
    start_ = SDL_GetPerformanceCounter();
    return true;
}

// Handles are cleared as they go, so calling this twice, or after an open() that stopped halfway,
// does nothing for parts that are not there.
void SdlApp::close() {
    // Another context may be current by now, and the renderer's GL deletions must reach this one.
    if (context_ && window_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    renderer_.reset();  // its GL objects go while the context lives
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdl_started_ = false;
    // Without this a finger or button held at closing would still count as down after the next
    // open().
    fingers_.clear();
    mouse_down_ = false;
}

// Both accessors dereference without a check, so call them only while is_open() is true, and do
// not keep the reference past close().
Renderer& SdlApp::renderer() { return *renderer_; }
GlRenderer& SdlApp::gl_renderer() { return *renderer_; }

// Needs a window. Sizes go stale on any resize, and the coordinate conversions below depend on
// them.
void SdlApp::update_size() {
    SDL_GL_GetDrawableSize(window_, &px_w_, &px_h_);
    SDL_GetWindowSize(window_, &win_w_, &win_h_);
    if (renderer_) renderer_->resize(px_w_, px_h_);
}

glm::vec2 SdlApp::design_size() const { return design_view_size(px_w_, px_h_); }

glm::vec2 SdlApp::to_design(float x, float y) const { return window_to_design({x, y}, win_w_, win_h_); }

// A movement is only scaled: it is the difference of two positions, so no offset applies.
glm::vec2 SdlApp::scale_to_design(float dx, float dy) const {
    return glm::vec2(dx, dy) * design_per_window_pixel(win_w_, win_h_);
}

// SDL's finger ids can be any large number, so each is mapped to a small one for as long as the
// finger is down. If fingers 1 and 2 are down and 1 lifts, the next to land becomes 1 again while
// the other stays 2. Returns -1 for an unknown id unless create is set.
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
    // Closing the only window usually brings a close event and then SDL_QUIT, so both can ask for
    // the same save.
    auto background = [&] {
        if (!saved && on_quit) on_quit();
        saved = true;
    };
    unsigned reported = 0;  // one report of each kind per poll
    auto app_event = [&](AppEvent a) {
        // One bit for each kind of event; the enum's values therefore have to stay below the width
        // of unsigned.
        const unsigned bit = 1u << unsigned(a);
        if ((reported & bit) == 0 && on_app_event) on_app_event(a);
        reported |= bit;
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
            case SDL_APP_WILLENTERBACKGROUND: app_event(AppEvent::Background); break;
            case SDL_APP_DIDENTERFOREGROUND: app_event(AppEvent::Foreground); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    background();
                    quit = true;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    app_event(AppEvent::FocusLost);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    app_event(AppEvent::FocusGained);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                           e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    update_size();
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Touches already come in as finger events, so their mouse copies would press
                // twice.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // Only a change of state goes out, which keeps downs and ups in pairs.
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
                // Moving with no button held is not a drag and is not reported.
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
                // The reverse case: a touch SDL made from the mouse, already handled above.
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                const bool down = e.type == SDL_FINGERDOWN;
                // Only a landing may claim a number.
                const int finger = finger_for(e.tfinger.fingerId, down);
                if (finger < 0) break;  // motion or lift of a finger we never saw land
                InputEvent ev;
                ev.finger = finger;
                // SDL gives finger positions as fractions of the window, so 0.5 across a 1280 wide
                // window is 640 before conversion.
                ev.pos = to_design(e.tfinger.x * float(win_w_), e.tfinger.y * float(win_h_));
                if (e.type == SDL_FINGERMOTION) {
                    ev.type = InputEvent::Type::Drag;
                    ev.relative = scale_to_design(e.tfinger.dx * float(win_w_), e.tfinger.dy * float(win_h_));
                } else {
                    ev.type = down ? InputEvent::Type::TouchDown : InputEvent::Type::TouchUp;
                    // Freed after the number was looked up, so the lift event still carries it.
                    if (!down) fingers_.erase(e.tfinger.fingerId);
                }
                out.push_back(ev);
                break;
            }
            case SDL_KEYDOWN: {
                // Holding a key down gives one event, not a stream.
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

void SdlApp::set_size(int width, int height) {
    if (!window_) return;
    SDL_SetWindowSize(window_, width, height);
    // Takes the new size at once instead of waiting for the resize event in the next poll().
    update_size();
}

void SdlApp::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Before open() the frequency is 1, so the division is still defined, but the value means nothing
// yet.
double SdlApp::seconds() const { return double(SDL_GetPerformanceCounter() - start_) / double(freq_); }

}  // namespace plat
