#pragma once
// The application shell on SDL2: one resizable window with a GL 3.3 core
// (or GLES 3.0) context and the GL renderer on it, the event pump that turns
// mouse, touch and keys into design-pixel input events, and the lifecycle
// hook the game saves from.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input_event.h"
#include "platform/render/gl/gl_renderer.h"

struct SDL_Window;

namespace plat {

struct AppConfig {
    int width = 1280, height = 720;
    bool gles = false;  // OpenGL ES 3.0 (always on Android and iOS)
    bool hidden = false;
    std::string title;  // the window's caption, the app's name
    bool vsync = true;
    std::string asset_root;  // holds shaders/ and fonts/; "" = current folder
    std::string font_path;   // overrides <asset_root>/fonts/game.ttf
};

class SdlApp {
public:
    SdlApp();
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // Creates the window, the context and the renderer. False (see error())
    // when any of them fails; the app is then closed again.
    bool open(const AppConfig& config);
    void close();
    bool is_open() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    Renderer& renderer();
    GlRenderer& gl_renderer();

    // Drains SDL's queue into `out` (appended). `quit` turns true on a quit
    // request or when the OS ends the app; it is never reset here.
    void poll(std::vector<InputEvent>& out, bool& quit);
    void swap();
    // Asks for a window of this size (the drawable follows where it can).
    void set_size(int width, int height);
    double seconds() const;  // since open(), for the frame loop

    // The drawable size in pixels and the design view over it.
    int pixel_width() const { return px_w_; }
    int pixel_height() const { return px_h_; }
    glm::vec2 design_size() const;
    // The drawable was resized without an event of SDL's (a browser page
    // sizing its canvas): takes the new size.
    void refresh_size() { update_size(); }
    bool gles() const { return gles_; }
    SDL_Window* window() const { return window_; }

    // Called when the game should save before it ends: the app is being
    // ended, the window is closed, or quit was asked for.
    std::function<void()> on_quit;
    // The app goes to the background or comes back, the window loses or
    // regains the focus (at most one report of each kind per poll).
    std::function<void(AppEvent)> on_app_event;

private:
    void update_size();
    glm::vec2 to_design(float window_x, float window_y) const;
    glm::vec2 scale_to_design(float window_dx, float window_dy) const;
    int finger_for(long long sdl_finger, bool create);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    std::string error_;
    bool gles_ = false;
    bool sdl_started_ = false;
    bool mouse_down_ = false;
    int px_w_ = 0, px_h_ = 0;    // drawable pixels
    int win_w_ = 0, win_h_ = 0;  // window coordinates (events come in these)
    unsigned long long start_ = 0, freq_ = 1;
    std::map<long long, int> fingers_;  // SDL finger id -> our finger number (1..)
};

}  // namespace plat
