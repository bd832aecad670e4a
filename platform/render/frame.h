#pragma once
// What the scene hands the renderer each frame: a camera, an environment, a
// flat list of 3D draws and a list of 2D items in design pixels. The renderer
// knows nothing of nodes; the scene knows nothing of OpenGL.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/resources.h"

namespace plat {

struct CameraView {
    glm::mat4 view{1};  // world -> camera
    glm::vec3 position{0};
    float fov_deg = 70.f, near_dist = 0.05f, far_dist = 100.f;
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    int surface = 0;
    const Material* material = nullptr;
    glm::mat4 world{1};
    float depth = 0;  // distance to camera, for sorting transparent items
};

struct TextRun {
    std::string text;  // UTF-8, may hold '\n'
    Color color{1, 1, 1, 1};
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct UiItem {
    enum class Kind { Rect, Image, Text, Panel } kind = Kind::Rect;
    glm::vec2 pos{0}, size{0};  // design pixels, y down
    Color color{1, 1, 1, 1};    // fill colour / image tint (alpha = modulate)
    BlendMode blend = BlendMode::Mix;
    const Texture* texture = nullptr;  // Image
    // Panel style
    Color border_color{0, 0, 0, 0};
    float border_width = 0, corner_radius = 0;
    Color shadow_color{0, 0, 0, 0};
    float shadow_size = 0;
    // Rect: drawn only inside this rounded box (design pixels; none when empty).
    glm::vec2 clip_pos{0}, clip_size{0};
    float clip_radius = 0;
    // Text
    std::vector<TextRun> runs;
    float font_size = 24;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    Color outline_color{0, 0, 0, 0};
};

struct RenderFrame {
    CameraView camera;
    const Environment* environment = nullptr;
    std::vector<DrawItem> items;
    std::vector<UiItem> ui;
    glm::vec2 design_size{1280, 720};  // the 2D view; the renderer maps it to the screen
    double time = 0;                    // seconds since start, for shader effects
};

struct RenderStats {
    long frames = 0;
    int draw_calls = 0, triangles = 0, texture_binds = 0;  // of the last frame
    long total_draw_calls = 0, total_triangles = 0;
    int max_draw_calls = 0, max_triangles = 0;
    // GPU work made so far, that a frame stalls on: shader programs linked
    // and images uploaded (zero for a renderer without a GPU).
    long programs_linked = 0, texture_uploads = 0;
    // Draws in a state not drawn before: a program in a blend, a culling and
    // a way of sampling its image. A software rasteriser builds its code for
    // each such state when it is first drawn.
    long states_first_drawn = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Pixel size of the target; called on resize.
    virtual void resize(int width, int height) = 0;
    virtual void render(const RenderFrame& frame) = 0;
    // Waits until every frame handed over so far is drawn.
    virtual void finish() {}
    // RGBA rows top to bottom of the last rendered frame; false when unsupported.
    virtual bool read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) = 0;
    virtual const RenderStats& stats() const = 0;
};

}  // namespace plat
