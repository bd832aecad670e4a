#pragma once
// The OpenGL renderer: draws a RenderFrame on a GL 3.3 core or a GLES 3.0
// context with one set of shaders. 3D items go straight into the window
// (into a smaller target stretched over it on a phone's many-pixel screen),
// each glowing surface with its own glow and small ones with halos, each
// shader grading its colours by the world's saturation. The 2D pass comes
// last. The CPU stays at most two frames ahead of the GPU.
//
// Shader files are read from <asset_root>/shaders/*.glsl; any file missing
// there comes from the copy built into the binary. The UI font is
// `font_path`, else <asset_root>/fonts/game.ttf, else the system DejaVu Sans
// Bold. A GL context must be current while the renderer is made, used and
// destroyed.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/frame.h"

namespace plat {

struct GlRendererOptions {
    std::string asset_root = ".";
    bool gles = false;      // the current context is OpenGL ES 3.0
    std::string font_path;  // empty: <asset_root>/fonts/game.ttf
};

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(const GlRendererOptions& options);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the GL functions or the shaders could not be set up; error() says why.
    bool ok() const;
    const std::string& error() const;

    void resize(int width, int height) override;
    void render(const RenderFrame& frame) override;
    void finish() override;
    // The window's image as last rendered: call between render() and the swap.
    bool read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) override;
    const RenderStats& stats() const override;

    // GPU copies are keyed by address: drop one before freeing or editing its
    // mesh/texture in place. Copies unused for kEvictAfterFrames frames go by
    // themselves.
    void forget(const Mesh* mesh);
    void forget(const Texture* texture);
    void clear_caches();
    static constexpr long kEvictAfterFrames = 1800;

    // Builds the shader variant a material needs now, so its first
    // appearance mid-run does not stall a frame. False if it fails to build.
    bool prepare(const Material& material);
    // Images to have ready before they are first drawn: one or a few are
    // decoded and uploaded at the end of each frame (the menu's), so that
    // their first appearance mid-run (the past world's road) stalls nothing.
    // They stay up while they live, however long they go unused.
    void warm_up(std::vector<std::shared_ptr<const Texture>> textures);
    std::size_t textures_to_warm_up() const;
    // Materials whose every shader variant a run may ask for (emitting or
    // not, with an image of theirs or a run's, under the preset and glow in
    // force) is to be ready before it is first drawn: from the next frame on,
    // a variant or two a frame is linked and drawn once out of sight (which
    // makes the driver build its code for the material's state), so the
    // menu's first frames take the cost. A change of preset is followed.
    void ready_variants(std::vector<std::shared_ptr<const Material>> materials);
    std::size_t variants_to_ready() const;

    // The font the 2D pass draws with (shared so the game can measure text).
    std::shared_ptr<Font> font() const;
    void set_font(std::shared_ptr<Font> font);

    // Where the shaders came from.
    int shader_files_from_disk() const;
    int shader_files_built_in() const;
    // Compile/link messages of shader variants built so far (empty when fine).
    const std::string& shader_log() const;

    std::size_t cached_meshes() const;
    std::size_t cached_textures() const;
    long mesh_uploads() const;
    long vertex_updates() const;  // moving meshes' vertices sent again
    long texture_uploads() const;
    // Frames handed to the GPU and maybe still being drawn: at most two.
    std::size_t frames_in_flight() const;
    bool gles() const;
    int width() const;
    int height() const;
    // The 3D scene's pixels in the last frame: the window's, or fewer on a
    // screen with more pixels than a 1280 x 720 one (scene_target.h).
    int scene_width() const;
    int scene_height() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA rows (top to bottom) as a PNG file.
bool save_png(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h);

}  // namespace plat
