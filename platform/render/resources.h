#pragma once
// Shared render resources: textures, meshes, materials and the environment.
// One instance of each lives for the whole app (ResourceLibrary) and every node
// that names it uses that instance, so what a run changes on a material or on
// the environment outlives a reload of the game scene.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace plat {

class ResourceLibrary;

struct Texture {
    std::string name;
    int width = 0, height = 0;
    // width * height * 4, rows top to bottom. A texture read from an image
    // file holds its file's bytes in `encoded` until the first pixels() call
    // decodes them: a start that draws nothing (headless) decodes no image.
    mutable std::vector<std::uint8_t> rgba;
    mutable std::vector<std::uint8_t> encoded;
    bool repeat = true;
    bool mipmaps = true;

    // The pixels, decoded now if they are still encoded. An image whose
    // data turns out broken gives the placeholder's magenta at its size.
    const std::vector<std::uint8_t>& pixels() const;
    // Pixels for every texel, now or once decoded.
    bool complete() const;
};

struct Vertex {
    glm::vec3 pos;
    glm::vec3 normal;
    glm::vec2 uv;
};

// CPU-side geometry; the renderer uploads it once (keyed by the pointer).
// Geometry that moves every frame (sparks, streaks) edits its vertices in
// place and bumps `revision`: the renderer then sends the vertices again into
// the same buffer. A changed vertex or index count uploads everything anew.
struct Mesh {
    struct Surface {
        std::uint32_t first = 0, count = 0;  // range of `indices`
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Surface> surfaces;  // each surface takes one material slot
    glm::vec3 aabb_min{0}, aabb_max{0};
    std::uint64_t revision = 0;
    void compute_bounds();
};

enum class DiffuseModel { Burley, Lambert };
enum class BlendMode { Mix, Add, Sub };

class Material : public Object {
public:
    std::string name;
    Color albedo{1, 1, 1, 1};
    std::shared_ptr<Texture> albedo_texture;
    // Images a run may put in `albedo_texture` (the X-ray look's), so they
    // are made ready with the material's own.
    std::vector<std::shared_ptr<Texture>> run_textures;
    Color emission{0, 0, 0, 1};
    float emission_energy = 0.f;
    // Share of the emission the fog never covers: lamps and reflectors that
    // read from afar while the lit surface around them is lost in the fog.
    float shine_through_fog = 0.f;
    // Light that catches the silhouette's edges, so that a dark body reads
    // against a dark scene: its colour x energy, plus a share of the albedo
    // colour that tints it (an edge that takes on the body's own colour).
    Color rim{1, 1, 1, 1};
    float rim_energy = 0.f;
    float rim_tint = 0.f;
    // Drawn over whatever stands in front of it (no depth test), after the
    // opaque surfaces: what is seen through its surroundings.
    bool on_top = false;
    std::shared_ptr<Material> next_pass;  // extra pass drawn over this one (an effect over its owner)
    DiffuseModel diffuse = DiffuseModel::Burley;
    bool vertex_lighting = false;
    bool specular = false;
    float roughness = 1.f;
    bool normal_map = false;
    bool unshaded = false;        // ignores ambient and lights entirely
    bool ignore_ambient = false;  // "stops ignoring the ambient light" flips this
    bool keeps_colour = false;    // keeps its colour when the world's saturation drops (stands out in grey)
    bool transparent = false;
    BlendMode blend = BlendMode::Mix;
    bool cull_back = true;
    std::string shader;  // "" the standard shader; else an effect kind's name (gl/effect_kinds.h)
    std::map<std::string, float> params;  // shader parameters (shift_dist, interval, ...)
    glm::vec2 uv_scale{1, 1};
    // Resolves "albedo_texture" and "next_pass" names; set by the library that made it.
    ResourceLibrary* library = nullptr;

    bool get(std::string_view prop, Value& out) const override;
    bool set(std::string_view prop, const Value& v) override;
};

class Environment : public Object {
public:
    std::string name;
    float ambient_energy = 1.f;
    Color ambient_color{0.35f, 0.35f, 0.4f, 1};
    bool fog_enabled = true;
    float fog_begin = 5.f, fog_end = 13.f;
    Color fog_color{0, 0, 0, 0.96f};  // alpha = how strongly fog covers at its end
    Color background{0, 0, 0, 1};
    float saturation = 1.f;
    bool glow = true;
    float glow_intensity = 0.8f, glow_threshold = 0.75f;
    glm::vec3 light_dir{0.3f, -1.f, 0.4f};  // a soft key light
    Color light_color{0.6f, 0.6f, 0.65f, 1};

    bool get(std::string_view prop, Value& out) const override;
    bool set(std::string_view prop, const Value& v) override;
};

// Look of a panel or a button: shared, so a change outlives the scene.
class PanelStyle : public Object {
public:
    std::string name;
    Color bg{0.08f, 0.09f, 0.12f, 0.85f};
    Color border{0, 0, 0, 0};
    float border_width = 0, corner_radius = 8;
    Color shadow{0, 0, 0, 0.5f};
    float shadow_size = 0;

    bool get(std::string_view prop, Value& out) const override;
    bool set(std::string_view prop, const Value& v) override;
};

// App-wide registry of the shared resources, by name.
class ResourceLibrary {
public:
    std::shared_ptr<Material> material(const std::string& name);  // created on first use
    std::shared_ptr<Material> find_material(const std::string& name) const;
    // Every image loaded so far: the shared materials' (those a run may give
    // them too) first, then the rest (the controls').
    std::vector<std::shared_ptr<const Texture>> textures() const;
    std::vector<std::shared_ptr<const Material>> materials() const;
    std::shared_ptr<Texture> texture(const std::string& name);     // loaded/generated on first use
    std::shared_ptr<Environment> environment(const std::string& name);
    std::shared_ptr<PanelStyle> style(const std::string& name);  // created on first use (style.cpp)
    std::shared_ptr<Mesh> mesh(const std::string& key) const;
    void put_mesh(const std::string& key, std::shared_ptr<Mesh> m);
    void put_texture(const std::string& name, std::shared_ptr<Texture> t);

    std::string asset_root = ".";  // folder that holds sprites/, scenes/, ...
    // Called for a texture name that is not a file: procedural textures.
    std::shared_ptr<Texture> (*texture_generator)(const std::string& name) = nullptr;

private:
    std::map<std::string, std::shared_ptr<Material>> materials_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<Environment>> environments_;
    std::map<std::string, std::shared_ptr<Mesh>> meshes_;
    std::map<std::string, std::shared_ptr<PanelStyle>> styles_;
};

}  // namespace plat
