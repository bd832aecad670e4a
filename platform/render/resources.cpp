/*
 * Stores the shared render resources by name and lets materials and environments be read and
 * written through property names. A lookup tries a table that pairs each name with a member
 * pointer; Material goes on to hand-written branches for values that need a resource lookup, a
 * word for an enum or an entry in `params`. Setting a texture or next pass by name calls back into
 * the library that made the material, and this may create the resource. Setters return false for
 * an unknown name or a value of the wrong type.
 */
#include "platform/render/resources.h"

#include <algorithm>

#include <limits>

#include "platform/render/image.h"

namespace plat {

void Mesh::compute_bounds() {
    // Without vertices the box collapses to the origin; the loop's starting values would otherwise
    // remain as an inside-out box.
    if (vertices.empty()) {
        aabb_min = aabb_max = glm::vec3(0);
        return;
    }
    // Starts inside out so that the first vertex sets both corners. It has to be lowest(), since
    // min() is the smallest positive float and would give a wrong maximum for a mesh with only
    // negative coordinates.
    aabb_min = glm::vec3(std::numeric_limits<float>::max());
    aabb_max = glm::vec3(std::numeric_limits<float>::lowest());
    for (const Vertex& v : vertices) {
        aabb_min = glm::min(aabb_min, v.pos);
        aabb_max = glm::max(aabb_max, v.pos);
    }
}

// --- typed property access shared by materials and the environment ---
namespace {

bool read_color(const Value& v, Color& out) {
    if (auto c = std::get_if<Color>(&v)) {
        out = *c;
        return true;
    }
    if (auto s = std::get_if<std::string>(&v)) return parse_hex_color(*s, out);
    // A vector carries no alpha and becomes an opaque colour: (0.2, 0.4, 0.6) gives alpha 1.
    if (auto p = std::get_if<glm::vec3>(&v)) {
        out = {p->x, p->y, p->z, 1};
        return true;
    }
    return false;
}

// Accepts only the double alternative and narrows it to float. A bool is refused, although
// read_flag accepts a number for a bool.
bool read_number(const Value& v, float& out) {
    if (auto d = std::get_if<double>(&v)) {
        out = static_cast<float>(*d);
        return true;
    }
    return false;
}

// Flags also take 0/1 because hand-written data often spells them that way.
bool read_flag(const Value& v, bool& out) {
    if (auto b = std::get_if<bool>(&v)) {
        out = *b;
        return true;
    }
    if (auto d = std::get_if<double>(&v)) {
        out = *d != 0.0;
        return true;
    }
    return false;
}

bool read_vec3(const Value& v, glm::vec3& out) {
    if (auto p = std::get_if<glm::vec3>(&v)) {
        out = *p;
        return true;
    }
    return false;
}

// Null when the value is not a string. The pointer refers into v, so it must not outlive it.
const std::string* text(const Value& v) { return std::get_if<std::string>(&v); }

// One table entry per plain field: name -> member, for get and set alike.
template <class T>
struct Field {
    std::string_view name;
    // Tells which union member is set. get_field and set_field switch on it, and reading a
    // different member than the one stored would be undefined.
    enum Kind { Num, Flag, Col, Vec } kind;
    union {
        float T::*num;
        bool T::*flag;
        Color T::*col;
        glm::vec3 T::*vec;
    };
};

// These four helpers keep kind and member pointer in step: the parameter type makes an entry such
// as num() with a bool member fail to compile. The empty braces initialise the union's first
// member, then the assignment makes the right one active.
template <class T>
Field<T> num(std::string_view n, float T::*m) { Field<T> f{n, Field<T>::Num, {}}; f.num = m; return f; }
template <class T>
Field<T> flag(std::string_view n, bool T::*m) { Field<T> f{n, Field<T>::Flag, {}}; f.flag = m; return f; }
template <class T>
Field<T> col(std::string_view n, Color T::*m) { Field<T> f{n, Field<T>::Col, {}}; f.col = m; return f; }
template <class T>
Field<T> vec(std::string_view n, glm::vec3 T::*m) { Field<T> f{n, Field<T>::Vec, {}}; f.vec = m; return f; }

// A linear search, with the length taken from the array type so that a new entry needs no count
// updated. The result points into the table; null means no such name.
template <class T, std::size_t N>
const Field<T>* find_field(const Field<T> (&table)[N], std::string_view name) {
    for (const Field<T>& f : table)
        if (f.name == name) return &f;
    return nullptr;
}

template <class T>
void get_field(const T& obj, const Field<T>& f, Value& out) {
    switch (f.kind) {
        // Widened to double because that is the type read_number takes, so a value that was read
        // can be set back.
        case Field<T>::Num: out = static_cast<double>(obj.*(f.num)); break;
        case Field<T>::Flag: out = obj.*(f.flag); break;
        case Field<T>::Col: out = obj.*(f.col); break;
        case Field<T>::Vec: out = obj.*(f.vec); break;
    }
}

template <class T>
bool set_field(T& obj, const Field<T>& f, const Value& v) {
    switch (f.kind) {
        case Field<T>::Num: return read_number(v, obj.*(f.num));
        case Field<T>::Flag: return read_flag(v, obj.*(f.flag));
        case Field<T>::Col: return read_color(v, obj.*(f.col));
        case Field<T>::Vec: return read_vec3(v, obj.*(f.vec));
    }
    return false;
}

// Searched before the branches in Material::get and set, so an entry here would hide a branch of
// the same name. `uv_scale` is handled there because a Field has no kind for a two-component
// vector.
const Field<Material> kMaterialFields[] = {
    col("albedo", &Material::albedo),
    col("emission", &Material::emission),
    num("emission_energy", &Material::emission_energy),
    num("shine_through_fog", &Material::shine_through_fog),
    col("rim", &Material::rim),
    num("rim_energy", &Material::rim_energy),
    num("rim_tint", &Material::rim_tint),
    flag("on_top", &Material::on_top),
    flag("vertex_lighting", &Material::vertex_lighting),
    flag("specular", &Material::specular),
    flag("normal_map", &Material::normal_map),
    flag("unshaded", &Material::unshaded),
    flag("ignore_ambient", &Material::ignore_ambient),
    flag("keeps_colour", &Material::keeps_colour),
    flag("transparent", &Material::transparent),
    flag("cull_back", &Material::cull_back),
    num("roughness", &Material::roughness),
};

// These are all the properties an Environment exposes; a member left out of the table cannot be
// reached by name.
const Field<Environment> kEnvironmentFields[] = {
    num("ambient_energy", &Environment::ambient_energy),
    col("ambient_color", &Environment::ambient_color),
    flag("fog_enabled", &Environment::fog_enabled),
    num("fog_begin", &Environment::fog_begin),
    num("fog_end", &Environment::fog_end),
    col("fog_color", &Environment::fog_color),
    col("background", &Environment::background),
    num("saturation", &Environment::saturation),
    flag("glow", &Environment::glow),
    num("glow_intensity", &Environment::glow_intensity),
    num("glow_threshold", &Environment::glow_threshold),
    vec("light_dir", &Environment::light_dir),
    col("light_color", &Environment::light_color),
};

constexpr std::string_view kParamPrefix = "param/";

}  // namespace

// --- Material ---

bool Material::get(std::string_view prop, Value& out) const {
    if (const auto* f = find_field(kMaterialFields, prop)) {
        get_field(*this, *f, out);
        return true;
    }
    // Gives the texture's name, or an empty string for none, which is also what set() takes to
    // clear it.
    if (prop == "albedo_texture") {
        out = albedo_texture ? albedo_texture->name : std::string();
        return true;
    }
    if (prop == "next_pass") {
        out = next_pass ? next_pass->name : std::string();
        return true;
    }
    if (prop == "diffuse") {
        out = std::string(diffuse == DiffuseModel::Lambert ? "lambert" : "burley");
        return true;
    }
    if (prop == "blend") {
        out = std::string(blend == BlendMode::Add ? "add" : blend == BlendMode::Sub ? "sub" : "mix");
        return true;
    }
    if (prop == "shader") {
        out = shader;
        return true;
    }
    if (prop == "uv_scale") {
        out = uv_scale;
        return true;
    }
    // The prefix is cut off to get the key, so "param/shift_dist" looks up "shift_dist". A
    // parameter that was never set returns false, not 0.
    if (prop.starts_with(kParamPrefix)) {
        auto it = params.find(std::string(prop.substr(kParamPrefix.size())));
        if (it == params.end()) return false;
        out = static_cast<double>(it->second);
        return true;
    }
    return false;
}

bool Material::set(std::string_view prop, const Value& v) {
    // A table name with a value of the wrong type ends here with false and does not go on to the
    // branches.
    if (const auto* f = find_field(kMaterialFields, prop)) return set_field(*this, *f, v);
    if (prop == "albedo_texture") {
        const std::string* s = text(v);
        if (!s) return false;
        // An empty name clears the texture even on a material without a library; any other name
        // needs the library to resolve it.
        if (s->empty()) {
            albedo_texture.reset();
            return true;
        }
        if (!library) return false;
        albedo_texture = library->texture(*s);
        return true;
    }
    // Write-only: get() has no such property. Setting it again appends and replaces nothing, even
    // for a repeated name; textures() drops the duplicates when it lists them.
    if (prop == "run_texture") {  // adds one
        const std::string* s = text(v);
        if (!s || s->empty() || !library) return false;
        run_textures.push_back(library->texture(*s));
        return true;
    }
    if (prop == "next_pass") {
        const std::string* s = text(v);
        if (!s) return false;
        if (s->empty()) {
            next_pass.reset();
            return true;
        }
        // A material linked to itself would keep the next_pass walk in ResourceLibrary::textures()
        // from ending.
        if (!library || *s == name) return false;  // a material cannot be its own pass
        next_pass = library->material(*s);
        return true;
    }
    if (prop == "diffuse") {
        const std::string* s = text(v);
        if (!s) return false;
        // An unknown word returns false and leaves the current model as it was.
        if (*s == "burley") diffuse = DiffuseModel::Burley;
        else if (*s == "lambert") diffuse = DiffuseModel::Lambert;
        else return false;
        return true;
    }
    if (prop == "blend") {
        const std::string* s = text(v);
        if (!s) return false;
        if (*s == "mix") blend = BlendMode::Mix;
        else if (*s == "add") blend = BlendMode::Add;
        else if (*s == "sub") blend = BlendMode::Sub;
        else return false;
        return true;
    }
    if (prop == "shader") {
        const std::string* s = text(v);
        if (!s) return false;
        shader = *s;
        return true;
    }
    if (prop == "uv_scale") {
        if (auto p = std::get_if<glm::vec2>(&v)) uv_scale = *p;
        else if (auto q = std::get_if<glm::vec3>(&v)) uv_scale = {q->x, q->y};
        else return false;
        return true;
    }
    // The length test refuses a bare "param/", which would store a value under an empty key.
    if (prop.starts_with(kParamPrefix) && prop.size() > kParamPrefix.size()) {
        // Read into a local first, so a value of the wrong type does not leave a new entry in
        // `params`.
        float f;
        if (!read_number(v, f)) return false;
        params[std::string(prop.substr(kParamPrefix.size()))] = f;
        return true;
    }
    return false;
}

// --- Environment ---

bool Environment::get(std::string_view prop, Value& out) const {
    const auto* f = find_field(kEnvironmentFields, prop);
    if (!f) return false;
    get_field(*this, *f, out);
    return true;
}

bool Environment::set(std::string_view prop, const Value& v) {
    const auto* f = find_field(kEnvironmentFields, prop);
    return f && set_field(*this, *f, v);
}

// --- ResourceLibrary ---

std::shared_ptr<Material> ResourceLibrary::material(const std::string& name) {
    // operator[] inserts a null pointer for a new name, which the next lines fill; the reference
    // then updates the map entry itself.
    auto& slot = materials_[name];
    if (!slot) {
        slot = std::make_shared<Material>();
        slot->name = name;
        // A raw pointer without ownership: the library must stay alive and at the same address as
        // long as its materials may still resolve names.
        slot->library = this;
    }
    return slot;
}

// Lists the textures of each material and its chain of passes, in order of material name, then the
// rest of the registry. Duplicates are found by pointer, not by name, so after put_texture
// replaces an entry the old texture still held by a material and the new one are both listed.
std::vector<std::shared_ptr<const Texture>> ResourceLibrary::textures() const {
    std::vector<std::shared_ptr<const Texture>> out;
    for (const auto& [name, material] : materials_)
        for (const Material* m = material.get(); m; m = m->next_pass.get()) {
            auto add = [&](const std::shared_ptr<Texture>& t) {
                if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
            };
            add(m->albedo_texture);
            for (const auto& t : m->run_textures) add(t);
        }
    for (const auto& [name, t] : textures_)
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    return out;
}

std::vector<std::shared_ptr<const Material>> ResourceLibrary::materials() const {
    std::vector<std::shared_ptr<const Material>> out;
    for (const auto& [name, material] : materials_) out.push_back(material);
    return out;
}

// Unlike material(), this creates nothing and returns null for an unknown name.
std::shared_ptr<Material> ResourceLibrary::find_material(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

namespace {

// Loud enough to spot in a frame, small enough to cost nothing.
std::shared_ptr<Texture> placeholder_texture(const std::string& name) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = t->height = 2;
    t->rgba.clear();
    // Four texels of four bytes fill the 16 bytes that a 2 by 2 image needs.
    for (int i = 0; i < 4; ++i) t->rgba.insert(t->rgba.end(), {255, 0, 255, 255});
    t->mipmaps = false;
    return t;
}

}  // namespace

// Tries the registry, then the image file, then the generator, and settles for the placeholder, so
// the result is never null. Whatever was chosen is stored, the placeholder too: a file that
// appears later is not looked for until put_texture replaces or removes the entry.
std::shared_ptr<Texture> ResourceLibrary::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;

    std::shared_ptr<Texture> t;
    // An empty name would make the path the asset folder itself, so it goes straight to the
    // generator.
    if (!name.empty()) {
        auto loaded = std::make_shared<Texture>();
        // Handed over only on success; after a failed load `t` stays null, which is what lets the
        // generator run.
        if (load_image_file_deferred(asset_root + "/" + name, *loaded)) t = std::move(loaded);
    }
    if (!t && texture_generator) t = texture_generator(name);
    if (!t || !t->complete()) t = placeholder_texture(name);
    // Set last so that a generated texture also carries the requested name, the one Material::get
    // reports.
    t->name = name;
    textures_[name] = t;
    return t;
}

std::shared_ptr<Environment> ResourceLibrary::environment(const std::string& name) {
    auto& slot = environments_[name];
    if (!slot) {
        slot = std::make_shared<Environment>();
        slot->name = name;
    }
    return slot;
}

// Only looks up: on null the caller has to build the mesh and store it with put_mesh.
std::shared_ptr<Mesh> ResourceLibrary::mesh(const std::string& key) const {
    auto it = meshes_.find(key);
    return it == meshes_.end() ? nullptr : it->second;
}

// Null removes the entry. Whoever already holds the old mesh keeps it alive, since only the
// registry's reference is dropped.
void ResourceLibrary::put_mesh(const std::string& key, std::shared_ptr<Mesh> m) {
    if (m) meshes_[key] = std::move(m);
    else meshes_.erase(key);
}

// Affects later lookups only: a material that already holds the previous texture keeps it until
// its `albedo_texture` is set again.
void ResourceLibrary::put_texture(const std::string& name, std::shared_ptr<Texture> t) {
    if (t) {
        t->name = name;
        textures_[name] = std::move(t);
    } else {
        textures_.erase(name);
    }
}

}  // namespace plat
