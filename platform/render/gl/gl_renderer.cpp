#include "platform/render/gl/gl_renderer.h"

#include <SDL2/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/effect_kinds.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_shader.h"
#include "platform/render/gl/gl_state.h"
#include "platform/render/gl/frame_pacer.h"
#include "platform/render/gl/glow_halos.h"
#include "platform/render/gl/gpu_cache.h"
#include "platform/render/gl/scene_target.h"
#include "platform/render/gl/ui_batch.h"
#include "platform/render/view.h"

namespace plat {

using namespace gl;

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr long kEvictEvery = 300;

const Environment& default_environment() {
    static const Environment e;
    return e;
}

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

// How an image is sampled, as the driver builds its code for it: with mip
// levels or not, repeated or not, each side a power of two or not.
std::uint32_t sampling_state(const Texture* image) {
    if (!image) return 0;
    return 1u | std::uint32_t(image->mipmaps) << 1 | std::uint32_t(image->repeat) << 2 |
           std::uint32_t(power_of_two(image->width)) << 3 | std::uint32_t(power_of_two(image->height)) << 4;
}

// The state a 3D draw of the material is in besides its program: the blend,
// on top or not, the face culling, and how its image is sampled.
std::uint32_t draw_state(const Material& m, const Texture* image) {
    const bool blended = is_blended(m);
    return std::uint32_t(blended ? to_blend(effective_blend(m)) : Blend::Off) | std::uint32_t(blended) << 3 |
           std::uint32_t(blended && m.on_top) << 4 | std::uint32_t(m.cull_back) << 5 | sampling_state(image) << 6;
}

// The colour at the world's saturation, as the shaders grade it (lighting.glsl).
glm::vec3 graded(glm::vec3 c, float saturation) {
    c = glm::clamp(c, 0.f, 1.f);
    const float grey = glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    return glm::mix(glm::vec3(grey), c, saturation);
}

// One compiled 3D material variant with its uniform locations.
struct Program3D {
    Program prog;
    bool ok = false;
    GLint model = -1, normal_mat = -1, view_proj = -1, uv_scale = -1, inflate = -1, camera_pos = -1, ambient = -1,
          light_dir = -1, light_color = -1, roughness = -1, specular = -1, fog_color = -1, fog_range = -1,
          albedo = -1, emission = -1, glow_threshold = -1, additive = -1, time = -1, origin = -1, axis = -1,
          shine_through_fog = -1, reach = -1, glow_gain = -1, rim = -1, saturation = -1;
    GLint values[EffectDraw::kMaxValues] = {-1, -1, -1, -1};  // an effect kind's own uniforms
    long frame_stamp = -1;
    const Material* material = nullptr;  // whose values are loaded
};

// Variants the renderer picks by itself, above the material's key bits.
// Nearest-mip sampling keeps the full image up to a level of detail of one
// half, that is up to sqrt(2) texels a pixel.
constexpr float kPlainSamplingLimit = 1.41421356f;
constexpr std::uint32_t kReachClip = 1u << 16;  // an axial effect is clipped to where it shows
constexpr int kVariantShift = 17;               // then the effect kind's own variant bits
constexpr std::uint32_t kVariantMask = (1u << EffectKind::kMaxVariantBits) - 1;
constexpr GLenum kClipDistance0 = 0x3000;       // GL_CLIP_DISTANCE0, also GLES's _EXT

bool has_extension(const char* name) {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i)
        if (const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))))
            if (std::string_view(e) == name) return true;
    return false;
}

// The program key of an effect kind's variant: clipped to its reach where
// the vertex stage can clip.
std::uint32_t effect_key(std::uint32_t index, const EffectKind& kind, std::uint32_t variant, bool clip_distances) {
    return index | (variant & kVariantMask) << kVariantShift | (kind.axial && clip_distances ? kReachClip : 0u);
}

std::string defines_for(std::uint32_t key, bool gles) {
    using namespace key_bits;
    std::string d;
    if ((key & kReachClip) && gles) d += "#extension GL_EXT_clip_cull_distance : require\n";
    if (key & kReachClip) d += "#define REACH_CLIP\n";
    if (const EffectKind* kind = EffectKinds::instance().kind(key & kKindMask)) {
        if (kind->axial) d += "#define AXIAL\n";
        for (std::size_t i = 0; i < kind->variant_defines.size(); ++i)
            if (key >> kVariantShift & (1u << i)) d += "#define " + kind->variant_defines[i] + "\n";
    }
    if (key & kVertexLighting) d += "#define VERTEX_LIGHTING\n";
    if (key & kUnshaded) d += "#define UNSHADED\n";
    if (key & kLambert) d += "#define LAMBERT\n";
    if (key & kSpecular) d += "#define SPECULAR\n";
    if (key & kNoEmission) d += "#define NO_EMISSION\n";
    if (key & kNoTexture) d += "#define NO_TEXTURE\n";
    if (key & kNoGlow) d += "#define NO_GLOW\n";
    if (key & kNoDither) d += "#define NO_DITHER\n";
    if (key & kRim) d += "#define RIM\n";
    return d;
}

// The window pixels (x, y, width, height) that the part of an axial
// effect's mesh within its reach can cover; false when that is the whole
// window or cannot be told (part of it behind the camera).
bool reach_screen_box(const EffectDraw& p, const DrawItem& item, const glm::mat4& view_proj, int w, int h,
                      int box[4]) {
    const float scale = glm::length(glm::vec3(item.world[2]));
    if (!item.mesh || scale < 1e-8f) return false;
    glm::vec3 a = item.mesh->aabb_min, b = item.mesh->aabb_max;
    // Axial distances are along the item's +z, so the reach is a slab of the
    // local box across z.
    a.z = std::max(a.z, p.reach_lo / scale);
    b.z = std::min(b.z, p.reach_hi / scale);
    if (a.z > b.z) {  // nothing to show: an empty box
        box[0] = box[1] = box[2] = box[3] = 0;
        return true;
    }
    const glm::mat4 to_clip = view_proj * item.world;
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int c = 0; c < 8; ++c) {
        const glm::vec4 q = to_clip * glm::vec4(c & 1 ? b.x : a.x, c & 2 ? b.y : a.y, c & 4 ? b.z : a.z, 1.f);
        if (q.w < 1e-3f) return false;
        const glm::vec2 ndc = glm::vec2(q) / q.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    const int x0 = std::clamp(int(std::floor((lo.x * 0.5f + 0.5f) * float(w))) - 1, 0, w);
    const int y0 = std::clamp(int(std::floor((lo.y * 0.5f + 0.5f) * float(h))) - 1, 0, h);
    const int x1 = std::clamp(int(std::ceil((hi.x * 0.5f + 0.5f) * float(w))) + 1, 0, w);
    const int y1 = std::clamp(int(std::ceil((hi.y * 0.5f + 0.5f) * float(h))) + 1, 0, h);
    if (x0 == 0 && y0 == 0 && x1 == w && y1 == h) return false;
    box[0] = x0;
    box[1] = y0;
    box[2] = x1 - x0;
    box[3] = y1 - y0;
    return true;
}

}  // namespace

struct GlRenderer::Impl {
    GlRendererOptions opt;
    bool ok = false;
    std::string error, shader_log;
    ShaderSource src;
    GlState st;
    GpuCache cache;
    GlowPlan glow;
    GlowHalos halos;
    SceneTarget scene;
    int scene_w = 0, scene_h = 0;  // the 3D scene's pixels this frame
    FramePacer pacer;
    std::vector<float> glow_shares;  // opaque passes, then blended ones
    std::vector<std::shared_ptr<const Texture>> warm_queue;  // the next one last
    std::vector<std::shared_ptr<const Texture>> warmed;      // kept up while they live
    // Variants to have ready, drawn once out of sight each: the materials,
    // what is still to do (the next one last) and what was done or planned,
    // by the variant and the state it was drawn in.
    struct ReadyDraw {
        std::uint32_t key;
        std::shared_ptr<const Material> material;
        const Texture* texture;
    };
    std::vector<std::shared_ptr<const Material>> ready_materials;
    std::vector<ReadyDraw> ready_queue;
    std::unordered_set<std::uint64_t> ready_done;
    bool ready_glow = false;  // the glow the plan was made for
    // Every state drawn so far (a program with its draw_state, a 2D kind in
    // its blend and sampling), to count the first draws of each.
    std::unordered_set<std::uint64_t> drawn_states;
    void drawn(std::uint64_t state) {
        if (drawn_states.insert(state).second) ++stats.states_first_drawn;
    }
    Mesh ready_triangle;      // a few pixels in a corner, cleared over
    DrawList list;
    UiBatcher ui;
    std::unordered_map<std::uint32_t, std::unique_ptr<Program3D>> programs;
    static constexpr int kUiModes = 5;
    Program ui_progs[kUiModes];  // by UiMode
    GLint ui_xforms[kUiModes] = {-1, -1, -1, -1, -1};
    GLuint ui_vao = 0, ui_vbo = 0, ui_ibo = 0;
    std::size_t ui_vbo_size = 0;
    GLuint white_tex = 0, font_tex = 0;
    // For images the 2D pass draws near their own size, where a mip level
    // would come out as the full image anyway: plain bilinear, wrapping as
    // the texture does, without working out a level for every pixel.
    GLuint plain_samplers[2] = {0, 0};  // clamped, repeating
    std::uint64_t font_generation = 0;
    long font_uploads = 0;
    std::shared_ptr<Font> font;
    RenderStats stats;
    int w = 0, h = 0;
    long frame_no = 0;
    bool can_invalidate = false;
    bool clip_distances = false;  // gl_ClipDistance in the vertex stage
    float saturation = 1;         // the world's, this frame

    explicit Impl(const GlRendererOptions& o) : opt(o), src(o.asset_root) {}
    ~Impl();
    bool init();
    Program3D* program(std::uint32_t key);
    void frame_uniforms(Program3D& p, const RenderFrame& f, const Environment& env, const glm::mat4& view_proj);
    void material_uniforms(Program3D& p, const Material& m, const Environment& env);
    void draw_passes(const std::vector<DrawPass>& passes, const float* glow_shares, bool blended,
                     const RenderFrame& f, const Environment& env, const glm::mat4& view_proj);
    void draw_ui(const RenderFrame& f);
    void draw_ui_batches(const float xform[4], float scale, bool counted);
    void ready_ui();
    bool ui_ready = false;
    std::vector<UiBatch> ui_ready_list;
    std::size_t ui_ready_at = 0;
    void plan_variants(const Environment& env);
    void ready_some(const RenderFrame& f, const Environment& env);
    void sync_font();
    GLuint texture_for(const Texture* t);
};

GlRenderer::Impl::~Impl() {
    if (!functions_loaded()) return;
    glDeleteVertexArrays(1, &ui_vao);
    GLuint bufs[2] = {ui_vbo, ui_ibo};
    glDeleteBuffers(2, bufs);
    GLuint texs[2] = {white_tex, font_tex};
    glDeleteTextures(2, texs);
    glDeleteSamplers(2, plain_samplers);
}

bool GlRenderer::Impl::init() {
    // Always fetched again: a previous context's library may have gone.
    const char* missing = nullptr;
    if (!load_functions(&missing)) {
        error = std::string("GL function missing: ") + (missing ? missing : "?");
        return false;
    }
    // Discarding depth after the scene pass saves a write-back on tiled GPUs;
    // the call exists on GLES 3.0 and desktop GL 4.3+.
    int major = 0, minor = 0;
    if (const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION))) {
        const char* p = v;
        while (*p && (*p < '0' || *p > '9')) ++p;
        std::sscanf(p, "%d.%d", &major, &minor);
    }
    can_invalidate = opt.gles || major * 10 + minor >= 43;
    clip_distances = !opt.gles || has_extension("GL_EXT_clip_cull_distance");

    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    w = vp[2];
    h = vp[3];

    glGenSamplers(2, plain_samplers);
    for (int repeat = 0; repeat < 2; ++repeat) {
        const GLuint sm = plain_samplers[repeat];
        glSamplerParameteri(sm, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sm, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sm, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }
    glGenTextures(1, &white_tex);
    glBindTexture(GL_TEXTURE_2D, white_tex);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // 2D: one dynamic vertex buffer and a fixed quad index buffer.
    glGenVertexArrays(1, &ui_vao);
    glGenBuffers(1, &ui_vbo);
    glGenBuffers(1, &ui_ibo);
    glBindVertexArray(ui_vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ui_ibo);
    std::vector<std::uint16_t> quad_indices(std::size_t(UiBatcher::kMaxBatchQuads) * 6);
    for (std::uint32_t q = 0; q < UiBatcher::kMaxBatchQuads; ++q) {
        const auto b = std::uint16_t(q * 4);
        const std::uint16_t idx[6] = {b, std::uint16_t(b + 2), std::uint16_t(b + 1),
                                      std::uint16_t(b + 1), std::uint16_t(b + 2), std::uint16_t(b + 3)};
        std::copy(idx, idx + 6, quad_indices.begin() + q * 6);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quad_indices.size() * 2), quad_indices.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 5; ++a) glEnableVertexAttribArray(a);
    glBindVertexArray(0);

    bool good = true;
    const std::string& uvs = src.text("ui.vert.glsl");
    const std::string& ufs = src.text("ui.frag.glsl");
    for (int mode = 0; mode < kUiModes; ++mode) {
        Program& p = ui_progs[mode];
        if (!p.build(opt.gles, "#define UI_MODE " + std::to_string(mode) + "\n", {&uvs}, {&ufs}, shader_log)) {
            good = false;
            continue;
        }
        glUseProgram(p.id());
        glUniform1i(p.uniform("u_tex"), 0);
        ui_xforms[mode] = p.uniform("u_xform");
    }
    good = halos.init(src, opt.gles, shader_log) && good;
    good = scene.init(src, opt.gles, shader_log) && good;
    stats.programs_linked += kUiModes + 2;
    // Build the common variants now rather than in the middle of a run.
    good = program(0) != nullptr && good;
    const EffectKinds& effects = EffectKinds::instance();
    for (std::uint32_t index = 1; index <= effects.count(); ++index)
        for (std::uint32_t variant : effects.kind(index)->ready_variants)
            good = program(effect_key(index, *effects.kind(index), variant, clip_distances)) != nullptr && good;
    glUseProgram(0);
    if (!good) {
        error = "shaders failed: " + shader_log;
        SDL_Log("renderer: %s", error.c_str());
    }

    font = std::make_shared<Font>();
    const std::string font_file = opt.font_path.empty() ? opt.asset_root + "/fonts/game.ttf" : opt.font_path;
    if (!font->load(font_file) && !font->load(kSystemFont))
        SDL_Log("renderer: no font at %s; text will not show", font_file.c_str());

    // In clip space (drawn with no transform), front-facing.
    for (glm::vec3 at : {glm::vec3(-1, -1, 0), glm::vec3(-0.98f, -1, 0), glm::vec3(-1, -0.98f, 0)})
        ready_triangle.vertices.push_back({at, {0, 0, 1}, {0, 0}});
    ready_triangle.indices = {0, 1, 2};
    ready_triangle.surfaces = {{0, 3}};
    ready_triangle.compute_bounds();

    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    st.invalidate();
    return good;
}

Program3D* GlRenderer::Impl::program(std::uint32_t key) {
    auto it = programs.find(key);
    if (it != programs.end()) return it->second->ok ? it->second.get() : nullptr;
    auto p = std::make_unique<Program3D>();
    const std::string& light = src.text("lighting.glsl");
    const std::string& vs = src.text("mesh.vert.glsl");
    const EffectKind* effect = EffectKinds::instance().kind(key & key_bits::kKindMask);
    const std::string& fs = effect ? effect->fragment : src.text("mesh.frag.glsl");
    std::string log;
    p->ok = p->prog.build(opt.gles, defines_for(key, opt.gles), {&light, &vs}, {&light, &fs}, log);
    ++stats.programs_linked;
    if (!p->ok) {
        shader_log += log;
        SDL_Log("renderer: shader variant %u failed: %s", key, log.c_str());
    } else {
        const GLuint id = p->prog.id();
        glUseProgram(id);
        glUniform1i(p->prog.uniform("u_albedo_tex"), 0);
        st.invalidate();
        auto u = [&](const char* n) { return p->prog.uniform(n); };
        p->model = u("u_model");
        p->normal_mat = u("u_normal_mat");
        p->view_proj = u("u_view_proj");
        p->uv_scale = u("u_uv_scale");
        p->inflate = u("u_inflate");
        p->camera_pos = u("u_camera_pos");
        p->ambient = u("u_ambient");
        p->light_dir = u("u_light_dir");
        p->light_color = u("u_light_color");
        p->roughness = u("u_roughness");
        p->specular = u("u_specular");
        p->fog_color = u("u_fog_color");
        p->fog_range = u("u_fog_range");
        p->albedo = u("u_albedo");
        p->emission = u("u_emission");
        p->shine_through_fog = u("u_shine_through_fog");
        p->glow_threshold = u("u_glow_threshold");
        p->additive = u("u_additive");
        p->time = u("u_time");
        if (effect)
            for (std::size_t i = 0; i < effect->uniforms.size(); ++i) p->values[i] = u(effect->uniforms[i].c_str());
        p->origin = u("u_origin");
        p->axis = u("u_axis");
        p->reach = u("u_reach");
        p->glow_gain = u("u_glow_gain");
        p->rim = u("u_rim");
        p->saturation = u("u_saturation");
    }
    Program3D* raw = p->ok ? p.get() : nullptr;
    programs.emplace(key, std::move(p));
    return raw;
}

void GlRenderer::Impl::frame_uniforms(Program3D& p, const RenderFrame& f, const Environment& env,
                                      const glm::mat4& view_proj) {
    p.frame_stamp = frame_no;
    p.material = nullptr;
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    const glm::vec3 cam = f.camera.position;
    glUniform3f(p.camera_pos, cam.x, cam.y, cam.z);
    glm::vec3 l = -env.light_dir;
    l = glm::length(l) > 1e-6f ? glm::normalize(l) : glm::vec3(0, 1, 0);
    glUniform3f(p.light_dir, l.x, l.y, l.z);
    glUniform3f(p.light_color, env.light_color.r, env.light_color.g, env.light_color.b);
    const float span = std::max(env.fog_end - env.fog_begin, 1e-3f);
    glUniform4f(p.fog_color, env.fog_color.r, env.fog_color.g, env.fog_color.b,
                env.fog_enabled ? std::clamp(env.fog_color.a, 0.f, 1.f) : 0.f);
    glUniform2f(p.fog_range, env.fog_begin, 1.f / span);
    glUniform1f(p.glow_threshold, env.glow_threshold);
    // Wrapped so a float keeps millisecond steps however long the game runs.
    glUniform1f(p.time, float(std::fmod(f.time, 3600.0)));
}

void GlRenderer::Impl::material_uniforms(Program3D& p, const Material& m, const Environment& env) {
    p.material = &m;
    glUniform4f(p.albedo, m.albedo.r, m.albedo.g, m.albedo.b, m.albedo.a);
    const glm::vec3 e = rgb(m.emission) * m.emission_energy;
    glUniform3f(p.emission, e.x, e.y, e.z);
    glUniform1f(p.shine_through_fog, std::clamp(m.shine_through_fog, 0.f, 1.f));
    if (p.rim >= 0)
        glUniform4f(p.rim, m.rim.r * m.rim_energy, m.rim.g * m.rim_energy, m.rim.b * m.rim_energy,
                    m.rim_tint * m.rim_energy);
    glUniform1f(p.roughness, m.roughness);
    glUniform1f(p.specular, m.specular ? 1.f : 0.f);
    const glm::vec3 amb = m.ignore_ambient ? glm::vec3(0) : rgb(env.ambient_color) * env.ambient_energy;
    glUniform3f(p.ambient, amb.x, amb.y, amb.z);
    glUniform2f(p.uv_scale, m.uv_scale.x, m.uv_scale.y);
    const BlendMode blend = effective_blend(m);
    glUniform1f(p.additive, is_blended(m) && blend != BlendMode::Mix ? 1.f : 0.f);
    glUniform1f(p.saturation, m.keeps_colour ? 1.f : saturation);
}

GLuint GlRenderer::Impl::texture_for(const Texture* t) {
    if (!t) return white_tex;
    const long before = cache.changes();
    const GLuint id = cache.texture(*t, frame_no);
    if (cache.changes() != before) st.bindings_changed_behind();
    return id ? id : white_tex;
}

void GlRenderer::Impl::draw_passes(const std::vector<DrawPass>& passes, const float* glow_shares, bool blended,
                                   const RenderFrame& f, const Environment& env, const glm::mat4& view_proj) {
    st.depth(true, !blended);
    if (!blended) st.blend(Blend::Off);
    // With the environment's glow off its intensity is kept for when it is on
    // again, but nothing glows and the colours go out undithered (the
    // variants readiness makes for it).
    const float glow_gain = env.glow ? 2.5f * std::max(env.glow_intensity, 0.f) : 0.f;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const DrawPass& pass = passes[i];
        const Material& m = *pass.material;
        const std::uint32_t index = pass.key & key_bits::kKindMask;
        const EffectKind* effect = index ? EffectKinds::instance().kind(index) : nullptr;
        EffectDraw effect_draw;
        std::uint32_t key = pass.key;
        const float glow = glow_gain * glow_shares[i];
        if (effect) {  // what the kind gives for this draw picks its variant
            if (effect->draw) effect->draw(m, *pass.item, f.time, effect_draw);
            key = effect_key(index, *effect, effect_draw.variant, clip_distances);
        } else {  // the glow-off variants are the standard shader's
            if (glow <= 0.f) key |= key_bits::kNoGlow;
            if (glow_gain <= 0.f) key |= key_bits::kNoDither;
        }
        Program3D* p = program(key);
        if (!p) continue;
        const long changes = cache.changes();
        const GpuCache::MeshEntry* mesh = cache.mesh(*pass.item->mesh, frame_no);
        if (cache.changes() != changes) st.bindings_changed_behind();
        if (!mesh) continue;
        st.use_program(p->prog.id());
        if (p->frame_stamp != frame_no) frame_uniforms(*p, f, env, view_proj);
        if (p->material != &m) material_uniforms(*p, m, env);
        st.bind_texture(0, texture_for(m.albedo_texture.get()));
        drawn(std::uint64_t(key) << 32 | draw_state(m, m.albedo_texture.get()));
        st.bind_vao(mesh->vao);
        st.cull(m.cull_back);
        if (blended) {
            st.blend(to_blend(effective_blend(m)));
            st.depth(!m.on_top, false);
        }
        const glm::mat4& world = pass.item->world;
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(world));
        const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(world)));
        glUniformMatrix3fv(p->normal_mat, 1, GL_FALSE, glm::value_ptr(nm));
        glUniform1f(p->glow_gain, glow);
        bool scissored = false, clipped = false;
        if (effect) {
            glUniform1f(p->inflate, effect_draw.inflate);
            for (std::size_t v = 0; v < effect->uniforms.size(); ++v) {
                const glm::vec4& value = effect_draw.values[v];
                glUniform4f(p->values[v], value.x, value.y, value.z, value.w);
            }
        }
        if (effect && effect->axial) {
            int box[4];
            if (reach_screen_box(effect_draw, *pass.item, view_proj, scene_w, scene_h, box)) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(box[0], box[1], box[2], box[3]);
                scissored = true;
            }
            // The rasteriser shades only the slab where the effect shows,
            // not the whole mesh the screen box still holds.
            if (p->reach >= 0) {
                glUniform2f(p->reach, effect_draw.reach_lo, effect_draw.reach_hi);
                glEnable(kClipDistance0);
                glEnable(kClipDistance0 + 1);
                clipped = true;
            }
            glUniform3f(p->origin, world[3].x, world[3].y, world[3].z);
            glm::vec3 axis = glm::vec3(world[2]);
            axis = glm::length(axis) > 1e-8f ? glm::normalize(axis) : glm::vec3(0, 0, 1);
            glUniform3f(p->axis, axis.x, axis.y, axis.z);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(pass.count), mesh->index_type,
                       reinterpret_cast<const void*>(std::uintptr_t(pass.first) * mesh->index_size));
        if (scissored) glDisable(GL_SCISSOR_TEST);
        if (clipped) {
            glDisable(kClipDistance0);
            glDisable(kClipDistance0 + 1);
        }
        ++stats.draw_calls;
        stats.triangles += int(pass.count / 3);
    }
}

// Each variant of a ready material's key that a run can turn to: emitting
// or not (the reveal glow, the X-ray sweep), with its own image or one a run
// gives it, with the glow of the environment as it is now; an effect's
// variants as its kind lists them.
void GlRenderer::Impl::plan_variants(const Environment& env) {
    using namespace key_bits;
    ready_glow = env.glow && env.glow_intensity > 0.f;
    for (const auto& owner : ready_materials)
        for (const Material* m = owner.get(); m; m = m->next_pass.get()) {
            const std::uint32_t index = effect_index(*m);
            const EffectKind* effect = EffectKinds::instance().kind(index);
            std::vector<const Texture*> images = {m->albedo_texture.get()};
            for (const auto& t : m->run_textures) images.push_back(t.get());
            const std::uint32_t base = shader_key(*m) & ~(kNoEmission | kNoTexture);
            for (const Texture* image : images) {
                const std::uint32_t state = draw_state(*m, image);
                auto plan = [&](std::uint32_t key) {
                    if (ready_done.insert(std::uint64_t(key) << 32 | state).second)
                        ready_queue.push_back({key, owner, image});
                };
                if (effect) {
                    for (std::uint32_t variant : effect->ready_variants)
                        plan(effect_key(index, *effect, variant, clip_distances));
                    continue;
                }
                for (bool emits : {false, true}) {
                    std::uint32_t key = base;
                    if (!emits) key |= kNoEmission;
                    if (!image) key |= kNoTexture;
                    if (!ready_glow) key |= kNoGlow | kNoDither;
                    plan(key);
                }
            }
        }
}

// Links and draws a little of what is still to be ready, before the frame's
// clear: the pixels it draws in the window's corner are cleared over.
void GlRenderer::Impl::ready_some(const RenderFrame& f, const Environment& env) {
    if (ready_materials.empty()) return;
    const bool glow_now = env.glow && env.glow_intensity > 0.f;
    if (ready_queue.empty() && (ready_done.empty() || frame_no % 30 == 0 || glow_now != ready_glow))
        plan_variants(env);
    // Enough a frame to be done within about half a second of menu.
    for (std::size_t n = 1 + ready_queue.size() / 30; n > 0 && !ready_queue.empty(); --n) {
        const ReadyDraw d = ready_queue.back();
        ready_queue.pop_back();
        Program3D* p = program(d.key);
        if (!p) continue;
        const Material& m = *d.material;
        const GpuCache::MeshEntry* mesh = cache.mesh(ready_triangle, frame_no);
        st.bindings_changed_behind();
        if (!mesh) return;
        st.use_program(p->prog.id());
        if (p->frame_stamp != frame_no) frame_uniforms(*p, f, env, glm::mat4(1));
        if (p->material != &m) material_uniforms(*p, m, env);
        const glm::mat4 identity(1);
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(p->normal_mat, 1, GL_FALSE, glm::value_ptr(glm::mat3(1)));
        st.bind_texture(0, texture_for(d.texture));
        drawn(std::uint64_t(d.key) << 32 | draw_state(m, d.texture));
        st.bind_vao(mesh->vao);
        st.cull(m.cull_back);
        const bool blended = is_blended(m);
        st.depth(!blended || !m.on_top, !blended);
        st.blend(blended ? to_blend(effective_blend(m)) : Blend::Off);
        const bool clipped = (d.key & kReachClip) && p->reach >= 0;
        if (clipped) {  // as an axial effect is drawn: only where it shows
            glUniform2f(p->reach, -1e6f, 1e6f);
            glEnable(kClipDistance0);
            glEnable(kClipDistance0 + 1);
        }
        glDrawElements(GL_TRIANGLES, 3, mesh->index_type, nullptr);
        if (clipped) {
            glDisable(kClipDistance0);
            glDisable(kClipDistance0 + 1);
        }
        p->frame_stamp = -1;  // the frame's own view comes next
    }
}

void GlRenderer::Impl::sync_font() {
    if (!font || !font->loaded() || font->generation() == font_generation) return;
    if (!font_tex) glGenTextures(1, &font_tex);
    st.active(0);
    glBindTexture(GL_TEXTURE_2D, font_tex);
    st.texture_changed_behind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->atlas_width(), font->atlas_height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font->atlas().data());
    upload_mip_levels(font->atlas().data(), font->atlas_width(), font->atlas_height(), true);
    ++font_uploads;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    font_generation = font->generation();
}

void GlRenderer::Impl::draw_ui(const RenderFrame& f) {
    ui.build(f.ui, font && font->loaded() ? font.get() : nullptr);
    if (ui.batches.empty()) return;
    glm::vec2 d = f.design_size;
    if (d.x <= 0 || d.y <= 0) d = design_view_size(w, h);
    const float s = std::min(float(w) / d.x, float(h) / d.y);
    const float ox = (float(w) - d.x * s) * 0.5f, oy = (float(h) - d.y * s) * 0.5f;
    const float xform[4] = {2.f * s / float(w), -2.f * s / float(h), 2.f * ox / float(w) - 1.f,
                            1.f - 2.f * oy / float(h)};
    draw_ui_batches(xform, s, true);
}

// Every kind of 2D quad in each blend, with each way an image of the
// library is sampled, drawn once out of sight (a quad in the window's
// corner, cleared over) so the driver has its code before the HUD needs it.
void GlRenderer::Impl::ready_ui() {
    ui.vertices.assign(4, UiVertex{});
    const glm::vec2 corner[4] = {{-1, -0.98f}, {-0.98f, -0.98f}, {-1, -1}, {-0.98f, -1}};
    for (int i = 0; i < 4; ++i) {
        ui.vertices[i].pos = corner[i];
        ui.vertices[i].color = ui.vertices[i].color2 = 0xffffffffu;
        ui.vertices[i].shape = {1, 1, 0, 0};
    }
    using Src = UiBatch::Source;
    if (ui_ready_list.empty()) {  // the first time: what to draw
    auto add = [&](UiMode mode, Src src, const Texture* t, float texels_per_pixel) {
        for (BlendMode b : {BlendMode::Mix, BlendMode::Add, BlendMode::Sub})
            ui_ready_list.push_back({mode, src, t, b, 0, 1, texels_per_pixel});
    };
    for (UiMode mode : {UiMode::Flat, UiMode::Panel, UiMode::Shadow}) add(mode, Src::None, nullptr, 0);
    add(UiMode::Text, Src::Font, nullptr, 0);
    std::unordered_set<std::uint32_t> states;
    for (const auto& t : warmed) {
        if (!states.insert(sampling_state(t.get())).second) continue;
        add(UiMode::Textured, Src::Image, t.get(), 1.f);                   // near its own size
        if (t->mipmaps) add(UiMode::Textured, Src::Image, t.get(), 4.f);  // drawn small, from its mip levels
    }
    }
    // A few a frame.
    const std::size_t n = std::min<std::size_t>(ui_ready_list.size() - ui_ready_at, 4);
    ui.batches.assign(ui_ready_list.begin() + std::ptrdiff_t(ui_ready_at),
                      ui_ready_list.begin() + std::ptrdiff_t(ui_ready_at + n));
    ui_ready_at += n;
    const float identity[4] = {1, 1, 0, 0};
    draw_ui_batches(identity, 1.f, false);
    ui_ready = ui_ready_at == ui_ready_list.size();
}

void GlRenderer::Impl::draw_ui_batches(const float xform[4], float s, bool counted) {
    sync_font();
    const std::size_t bytes = ui.vertices.size() * sizeof(UiVertex);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo);
    if (bytes > ui_vbo_size) ui_vbo_size = std::max(bytes, ui_vbo_size * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(ui_vbo_size), nullptr, GL_STREAM_DRAW);  // orphan last frame's
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), ui.vertices.data());

    st.depth(false, false);
    st.cull(false);
    bool xform_set[kUiModes] = {};
    st.bind_vao(ui_vao);
    for (const UiBatch& b : ui.batches) {
        const int mode = int(b.mode);
        if (mode < 0 || mode >= kUiModes || !ui_progs[mode].id()) continue;
        st.use_program(ui_progs[mode].id());
        if (!xform_set[mode]) {
            glUniform4f(ui_xforms[mode], xform[0], xform[1], xform[2], xform[3]);
            xform_set[mode] = true;
        }
        GLuint tex = 0;
        if (b.source == UiBatch::Source::Image) tex = texture_for(b.texture);
        else if (b.source == UiBatch::Source::Font) tex = font_tex;
        if (tex) st.bind_texture(0, tex);
        // Up to sqrt(2) texels a pixel, nearest-mip sampling picks the
        // full image: the plain sampler draws the same for less.
        const bool plain = b.source == UiBatch::Source::Image && b.texture && b.texture->mipmaps &&
                           b.texels_per_pixel / s <= kPlainSamplingLimit;
        if (plain) glBindSampler(0, plain_samplers[b.texture->repeat ? 1 : 0]);
        st.blend(to_blend(b.blend));
        const Texture* image = b.source == UiBatch::Source::Image ? b.texture : nullptr;
        drawn(1ull << 63 | std::uint64_t(mode) | std::uint64_t(to_blend(b.blend)) << 4 |
              std::uint64_t(b.source) << 8 | std::uint64_t(plain) << 12 | std::uint64_t(sampling_state(image)) << 16);
        const std::uintptr_t base = std::uintptr_t(b.first_quad) * 4 * sizeof(UiVertex);
        auto at = [&](std::size_t off) { return reinterpret_cast<const void*>(base + off); };
        const GLsizei stride = sizeof(UiVertex);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, color)));
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, color2)));
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, shape)));
        glDrawElements(GL_TRIANGLES, GLsizei(b.quads * 6), GL_UNSIGNED_SHORT, nullptr);
        if (plain) glBindSampler(0, 0);
        if (!counted) continue;
        ++stats.draw_calls;
        stats.triangles += int(b.quads * 2);
    }
}

GlRenderer::GlRenderer(const GlRendererOptions& options) : impl_(std::make_unique<Impl>(options)) {
    impl_->ok = impl_->init();
}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::ok() const { return impl_->ok; }
const std::string& GlRenderer::error() const { return impl_->error; }

void GlRenderer::resize(int width, int height) {
    impl_->w = std::max(width, 0);
    impl_->h = std::max(height, 0);
}

void GlRenderer::render(const RenderFrame& f) {
    Impl& r = *impl_;
    RenderStats& s = r.stats;
    ++r.frame_no;
    ++s.frames;
    s.draw_calls = s.triangles = 0;
    // Other code may have touched GL since the last frame: start from a
    // clean slate (a handful of calls a frame).
    r.st.invalidate();
    r.st.reset_binds();
    if (!r.ok || r.w <= 0 || r.h <= 0) return;
    r.pacer.before_frame();

    const Environment& env = f.environment ? *f.environment : default_environment();
    // The scene's shaders grade their own colours (black and white in the
    // last chance), so every frame goes straight into the window.
    r.saturation = std::clamp(env.saturation, 0.f, 4.f);
    // A screen with more pixels than a 1280 x 720 window's gets the 3D scene
    // at that count, stretched over it; the 2D pass keeps every pixel.
    const SceneSize size = scene_size(r.w, r.h);
    const bool scaled = (size.width != r.w || size.height != r.h) && r.scene.ensure(r.st, size.width, size.height);
    r.scene_w = scaled ? size.width : r.w;
    r.scene_h = scaled ? size.height : r.h;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, r.w, r.h);
    if (!r.ready_materials.empty() && !r.ui_ready && r.ready_queue.empty() && r.warm_queue.empty() &&
        !r.ready_done.empty())
        r.ready_ui();  // into the window's corner: the scene covers it
    if (scaled) {
        r.scene.bind();
        glViewport(0, 0, r.scene_w, r.scene_h);
    }
    r.ready_some(f, env);
    r.st.depth(true, true);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // glClear for the window: Mesa's desktop GL ignores glClearBufferfv on
    // the default framebuffer's back buffer.
    const glm::vec3 bg = graded(rgb(env.background), r.saturation);
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    r.list.build(f);
    const GlowView view = glow_view(f.camera, r.scene_w, r.scene_h);
    const glm::mat4& view_proj = view.view_proj;
    r.glow.begin(env, view, true);
    r.glow_shares.clear();
    for (const auto* passes : {&r.list.opaque, &r.list.blended})
        for (const DrawPass& p : *passes) r.glow_shares.push_back(r.glow.add(*p.item, *p.material, p.key));
    const float* shares = r.glow_shares.data();
    r.draw_passes(r.list.opaque, shares, false, f, env, view_proj);
    r.draw_passes(r.list.blended, shares + r.list.opaque.size(), true, f, env, view_proj);

    if (r.halos.draw(r.st, r.glow, r.saturation)) {
        ++s.draw_calls;
        s.triangles += 2 * r.glow.halos();
    }
    if (scaled) {
        if (r.can_invalidate) r.scene.discard_depth();
        r.scene.draw_to_window(r.st, r.w, r.h);
    } else if (r.can_invalidate && glInvalidateFramebuffer) {  // the 2D pass tests no depth
        const GLenum depth = GL_DEPTH;
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }

    r.draw_ui(f);
    // Enough a frame to be done within about half a second of menu.
    for (std::size_t n = 1 + r.warm_queue.size() / 30; n > 0 && !r.warm_queue.empty(); --n) {
        r.texture_for(r.warm_queue.back().get());
        r.cache.keep(r.warm_queue.back().get());
        r.warmed.push_back(std::move(r.warm_queue.back()));
        r.warm_queue.pop_back();
    }
    r.pacer.after_frame();

    s.texture_binds = r.st.binds();
    s.texture_uploads = r.cache.texture_uploads() + r.font_uploads;
    s.total_draw_calls += s.draw_calls;
    s.total_triangles += s.triangles;
    s.max_draw_calls = std::max(s.max_draw_calls, s.draw_calls);
    s.max_triangles = std::max(s.max_triangles, s.triangles);

    if (r.frame_no % kEvictEvery == 0) {
        r.cache.evict_unused(r.frame_no, kEvictAfterFrames);
        r.st.invalidate();
    }
}

void GlRenderer::finish() {
    if (impl_->ok) impl_->pacer.finish();
}

bool GlRenderer::read_pixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    Impl& r = *impl_;
    if (!r.ok || r.w <= 0 || r.h <= 0) return false;
    width = r.w;
    height = r.h;
    const std::size_t row = std::size_t(width) * 4;
    std::vector<unsigned char> raw(row * height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rgba.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + std::size_t(height - 1 - y) * row, row, rgba.data() + std::size_t(y) * row);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
    return glGetError() == GL_NO_ERROR;
}

const RenderStats& GlRenderer::stats() const { return impl_->stats; }

void GlRenderer::forget(const Mesh* mesh) {
    impl_->cache.forget(mesh);
    impl_->glow.forget(mesh);
    impl_->st.invalidate();
}

void GlRenderer::forget(const Texture* texture) {
    impl_->cache.forget(texture);
    impl_->st.invalidate();
}

void GlRenderer::clear_caches() {
    impl_->cache.clear();
    impl_->st.invalidate();
}

bool GlRenderer::prepare(const Material& material) {
    for (const Material* m = &material; m; m = m->next_pass.get())
        if (!impl_->program(shader_key(*m))) return false;
    return true;
}

void GlRenderer::warm_up(std::vector<std::shared_ptr<const Texture>> textures) {
    std::reverse(textures.begin(), textures.end());  // in the order given
    impl_->warm_queue = std::move(textures);
}

std::size_t GlRenderer::textures_to_warm_up() const { return impl_->warm_queue.size(); }

void GlRenderer::ready_variants(std::vector<std::shared_ptr<const Material>> materials) {
    impl_->ready_materials = std::move(materials);
    impl_->ready_queue.clear();
    impl_->ready_done.clear();
}

std::size_t GlRenderer::variants_to_ready() const { return impl_->ready_queue.size(); }

std::shared_ptr<Font> GlRenderer::font() const { return impl_->font; }
void GlRenderer::set_font(std::shared_ptr<Font> font) {
    impl_->font = std::move(font);
    impl_->font_generation = 0;
}

int GlRenderer::shader_files_from_disk() const { return impl_->src.files_from_disk(); }
int GlRenderer::shader_files_built_in() const { return impl_->src.files_built_in(); }
const std::string& GlRenderer::shader_log() const { return impl_->shader_log; }
std::size_t GlRenderer::cached_meshes() const { return impl_->cache.mesh_count(); }
std::size_t GlRenderer::cached_textures() const { return impl_->cache.texture_count(); }
long GlRenderer::mesh_uploads() const { return impl_->cache.mesh_uploads(); }
long GlRenderer::vertex_updates() const { return impl_->cache.vertex_updates(); }
long GlRenderer::texture_uploads() const { return impl_->cache.texture_uploads(); }
std::size_t GlRenderer::frames_in_flight() const { return impl_->pacer.in_flight(); }
bool GlRenderer::gles() const { return impl_->opt.gles; }
int GlRenderer::scene_width() const { return impl_->scene_w; }
int GlRenderer::scene_height() const { return impl_->scene_h; }
int GlRenderer::width() const { return impl_->w; }
int GlRenderer::height() const { return impl_->h; }

}  // namespace plat
