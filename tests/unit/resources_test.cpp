// Shared materials, the environment and the resource library: property access
// by name (what clips, interpolators and scene data use) and texture loading
// that must never leave a surface without a texture.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/render/materials_loader.h"
#include "platform/render/resources.h"

// Static so it cannot clash with a copy inside the platform library.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using namespace plat;
namespace fs = std::filesystem;

namespace {

bool same(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto c = std::get_if<Color>(&a)) {
        const Color& d = std::get<Color>(b);
        return std::abs(c->r - d.r) < 1e-6 && std::abs(c->g - d.g) < 1e-6 && std::abs(c->b - d.b) < 1e-6 &&
               std::abs(c->a - d.a) < 1e-6;
    }
    if (auto x = std::get_if<double>(&a)) return std::abs(*x - std::get<double>(b)) < 1e-6;
    return a == b;
}

// One row of a property table: the name handed to set and get, and the value to store. The kind of
// the value matters as much as its content, since the rejection tables rely on it.
struct Case {
    std::string prop;
    Value value;
};

// A scratch directory that lives as long as the object and is deleted with all its contents.
// Create it inside a running test: the path uses the current test's name, which gtest only has
// then. Two objects in one test would share a path, and the first to go would delete the other's
// files.
class TempDir {
public:
    TempDir() {
        // The process id keeps test processes running at the same time apart, and the test name
        // separates tests within one process.
        path_ = fs::temp_directory_path() / ("catrun_res_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    // Names may contain folders, as in "sprites/t.png"; the missing ones are made first, since a
    // stream cannot create them. The temporary stream closes at the end of its statement, so the
    // file is complete before a library reads it. Binary mode keeps the bytes unchanged.
    void write(const std::string& name, const std::string& bytes) const {
        fs::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

private:
    fs::path path_;
};

// Encodes RGBA pixels as a PNG in memory. rgba must hold w * h * 4 bytes, because the encoder
// reads rows of w * 4 bytes without knowing the vector's size.
std::string png_bytes(int w, int h, const std::vector<unsigned char>& rgba) {
    std::string out;
    // The encoder takes a plain function pointer, so the lambda cannot capture; the output string
    // travels through ctx instead. Appending keeps the result right even if the data arrives in
    // several pieces.
    stbi_write_png_to_func([](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
    }, &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// Recognises the fallback texture: 2x2 pixels, all magenta. Alpha is not checked. It looks at rgba
// directly and never calls pixels(), so a texture still waiting to be decoded does not count.
bool is_placeholder(const Texture& t) {
    // The size test must come first: 2 * 2 * 4 = 16 bytes is what makes the indexing below valid.
    if (t.width != 2 || t.height != 2 || t.rgba.size() != 16) return false;
    for (int i = 0; i < 4; ++i)
        if (t.rgba[i * 4] != 255 || t.rgba[i * 4 + 1] != 0 || t.rgba[i * 4 + 2] != 255) return false;
    return true;
}

}  // namespace

TEST(MaterialProperties, RoundTripEveryKind) {
    const Case cases[] = {
        {"albedo", Color{0.2f, 0.4f, 0.6f, 0.8f}},
        {"emission", Color{1, 0.5f, 0, 1}},
        {"emission_energy", 2.5},
        {"roughness", 0.25},
        {"vertex_lighting", true},
        {"specular", true},
        {"normal_map", true},
        {"unshaded", true},
        {"ignore_ambient", true},
        {"transparent", true},
        {"cull_back", false},
        {"diffuse", std::string("lambert")},
        {"blend", std::string("add")},
        {"blend", std::string("sub")},
        {"shader", std::string("shield")},
        {"uv_scale", glm::vec2(4, 0.5f)},
        {"param/shift_dist", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        // A fresh material for each row, so a value left by an earlier row, such as the first
        // "blend", cannot make a later one pass.
        Material m;
        ASSERT_TRUE(m.set(c.prop, c.value));
        Value out;
        ASSERT_TRUE(m.get(c.prop, out));
        EXPECT_TRUE(same(out, c.value)) << as_string(out);
    }
}

TEST(MaterialProperties, SettersReachTheFieldsTheRendererReads) {
    Material m;
    // Six hex digits are red, green, blue with alpha 1: ff is 255, 80 is 128 and 00 is 0.
    EXPECT_TRUE(m.set("albedo", std::string("ff8000")));
    EXPECT_EQ(m.albedo, (Color{1, 128 / 255.f, 0, 1}));
    // A three-part vector is accepted for a two-part property, and its last part, 9 here, is
    // dropped.
    EXPECT_TRUE(m.set("uv_scale", glm::vec3(2, 3, 9)));
    EXPECT_EQ(m.uv_scale, glm::vec2(2, 3));
    EXPECT_TRUE(m.set("diffuse", std::string("lambert")));
    EXPECT_EQ(m.diffuse, DiffuseModel::Lambert);
    EXPECT_TRUE(m.set("blend", std::string("mix")));
    EXPECT_EQ(m.blend, BlendMode::Mix);
    EXPECT_TRUE(m.set("transparent", 1.0));  // hand-written data spells flags as 0/1
    EXPECT_TRUE(m.transparent);
    // The "param/" prefix only routes the value; the key in params is what follows it.
    EXPECT_TRUE(m.set("param/interval", 0.5));
    EXPECT_FLOAT_EQ(m.params.at("interval"), 0.5f);
}

// A refused set must return false and change nothing. The rows cover wrong kinds, malformed
// colours (five digits), unknown enum words and unknown names. Conversion is one-way: a number may
// set a flag, but a bool may not set a number such as roughness.
TEST(MaterialProperties, WrongTypesAndUnknownNamesLeaveTheMaterialAlone) {
    const Case cases[] = {
        {"albedo", 1.0},
        {"albedo", std::string("not-a-colour")},
        {"albedo", std::string("12345")},
        {"roughness", std::string("0.5")},
        {"roughness", true},
        {"emission_energy", Color{}},
        {"unshaded", std::string("true")},
        {"diffuse", std::string("phong")},
        {"diffuse", 1.0},
        {"blend", std::string("multiply")},
        {"shader", 2.0},
        {"uv_scale", 2.0},
        {"param/shift_dist", std::string("far")},
        {"param/", 1.0},
        {"albedo_texture", 3.0},
        {"next_pass", true},
        {"no_such_property", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prop);
        Material m;
        Value before;
        // Some names have no value to begin with, such as "param/shift_dist" on a new material.
        // Remembering that lets the check below catch a refused set that still creates an entry.
        bool had = m.get(c.prop, before);
        EXPECT_FALSE(m.set(c.prop, c.value));
        Value after;
        EXPECT_EQ(m.get(c.prop, after), had);
        if (had) {
            EXPECT_TRUE(same(before, after));
        }
    }
    Material m;
    Value out;
    EXPECT_FALSE(m.get("no_such_property", out));
    EXPECT_FALSE(m.get("param/never_set", out));
}

TEST(MaterialProperties, NamedResourcesResolveThroughTheLibrary) {
    ResourceLibrary lib;
    // With no files to find, the checks rest on shared identity and names, not on image content.
    lib.asset_root = "/nonexistent-catrun-root";
    auto metro = lib.material("metro");
    // The material's pointer back to its library is what lets set turn a name into a texture or
    // another material.
    ASSERT_EQ(metro->library, &lib);

    EXPECT_TRUE(metro->set("albedo_texture", std::string("textures/concrete.png")));
    EXPECT_EQ(metro->albedo_texture, lib.texture("textures/concrete.png"));
    Value out;
    ASSERT_TRUE(metro->get("albedo_texture", out));
    EXPECT_EQ(as_string(out), "textures/concrete.png");

    // Nothing has made "shield" yet, so naming it has to create it. Reading the name back shows
    // that the comparison below is not just null against null.
    EXPECT_TRUE(metro->set("next_pass", std::string("shield")));
    EXPECT_EQ(metro->next_pass, lib.find_material("shield"));
    ASSERT_TRUE(metro->get("next_pass", out));
    EXPECT_EQ(as_string(out), "shield");
    EXPECT_FALSE(metro->set("next_pass", std::string("metro")));  // would draw itself forever
    EXPECT_EQ(metro->next_pass, lib.find_material("shield"));

    // An empty name clears the link and counts as success, unlike a refused value, which keeps the
    // old link.
    EXPECT_TRUE(metro->set("next_pass", std::string()));
    EXPECT_EQ(metro->next_pass, nullptr);
    EXPECT_TRUE(metro->set("albedo_texture", std::string()));
    EXPECT_EQ(metro->albedo_texture, nullptr);

    Material loose;  // not made by a library: nothing to resolve names with
    EXPECT_FALSE(loose.set("albedo_texture", std::string("textures/concrete.png")));
    EXPECT_FALSE(loose.set("next_pass", std::string("shield")));
    EXPECT_EQ(loose.albedo_texture, nullptr);
}

TEST(EnvironmentProperties, RoundTripAndWrongTypes) {
    const Case good[] = {
        {"ambient_energy", 0.3},   {"ambient_color", Color{0.1f, 0.2f, 0.3f, 1}},
        {"fog_enabled", false},    {"fog_begin", 2.0},
        {"fog_end", 30.0},         {"fog_color", Color{0.5f, 0.5f, 0.5f, 0.5f}},
        {"background", Color{0, 0, 1, 1}}, {"saturation", 0.0},
        {"glow", false},           {"glow_intensity", 1.5},
        {"glow_threshold", 0.9},   {"light_dir", glm::vec3(0, -1, 0)},
        {"light_color", Color{1, 1, 0.9f, 1}},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.prop);
        Environment env;
        ASSERT_TRUE(env.set(c.prop, c.value));
        Value out;
        ASSERT_TRUE(env.get(c.prop, out));
        EXPECT_TRUE(same(out, c.value));
    }
    // Kinds are not mixed even where the parts would fit: a Color is no direction, and a vector is
    // no number. "0000zz" has the right length but is not hex, and "sky" is not a property.
    const Case bad[] = {
        {"fog_end", std::string("far")}, {"fog_color", std::string("0000zz")}, {"fog_enabled", std::string("yes")},
        {"light_dir", 1.0},              {"light_dir", Color{}},               {"saturation", glm::vec3(1)},
        {"sky", 1.0},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.prop);
        Environment env;
        // A second default environment serves as the baseline, so the test does not repeat the
        // default values.
        Environment untouched;
        EXPECT_FALSE(env.set(c.prop, c.value));
        EXPECT_EQ(env.fog_end, untouched.fog_end);
        EXPECT_EQ(env.fog_color, untouched.fog_color);
        EXPECT_EQ(env.fog_enabled, untouched.fog_enabled);
        EXPECT_EQ(env.light_dir, untouched.light_dir);
        EXPECT_EQ(env.saturation, untouched.saturation);
    }
}

TEST(EnvironmentProperties, HexFogColourIsAlphaFirst) {
    Environment env;
    // With eight digits the first pair is alpha: 80 10 20 30 gives a = 128/255, r = 16/255, g =
    // 32/255, b = 48/255. Read as red first, the fog would get the wrong colour and opacity.
    ASSERT_TRUE(env.set("fog_color", std::string("80102030")));
    EXPECT_FLOAT_EQ(env.fog_color.a, 0x80 / 255.f);
    EXPECT_FLOAT_EQ(env.fog_color.r, 0x10 / 255.f);
    EXPECT_FLOAT_EQ(env.fog_color.g, 0x20 / 255.f);
    EXPECT_FLOAT_EQ(env.fog_color.b, 0x30 / 255.f);
    // A leading # is allowed, and six digits leave alpha at 1.
    ASSERT_TRUE(env.set("background", std::string("#102030")));
    EXPECT_EQ(env.background, (Color{0x10 / 255.f, 0x20 / 255.f, 0x30 / 255.f, 1}));
}

TEST(ResourceLibrary, SharedInstancesByName) {
    ResourceLibrary lib;
    // find_material only looks and returns null for an unknown name, while material creates the
    // entry on first request. This check must come before the creating call.
    EXPECT_EQ(lib.find_material("coin"), nullptr);
    auto coin = lib.material("coin");
    EXPECT_EQ(coin->name, "coin");
    EXPECT_EQ(lib.material("coin"), coin);
    EXPECT_EQ(lib.find_material("coin"), coin);
    EXPECT_NE(lib.material("barrel"), coin);

    auto env = lib.environment("metro");
    // Written through one pointer and read through a new lookup: holders of the same name share
    // one object, so a change reaches them all.
    env->fog_end = 42;
    EXPECT_EQ(lib.environment("metro")->fog_end, 42);
    EXPECT_EQ(lib.environment("metro")->name, "metro");

    // Meshes are not created on demand; a name gives null until put_mesh registers one.
    EXPECT_EQ(lib.mesh("cube"), nullptr);
    auto mesh = std::make_shared<Mesh>();
    lib.put_mesh("cube", mesh);
    EXPECT_EQ(lib.mesh("cube"), mesh);

    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 1;
    tex->rgba = {1, 2, 3, 4};
    lib.put_texture("made/in/code", tex);
    EXPECT_EQ(lib.texture("made/in/code"), tex);
    // put_texture writes the registered name into the caller's own object, which had none.
    EXPECT_EQ(tex->name, "made/in/code");
}

TEST(ResourceLibraryTextures, LoadsPngFromTheAssetRoot) {
    TempDir dir;
    // 3x2: top row red, green, blue; bottom row white, black, half-transparent grey
    std::vector<unsigned char> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                     255, 255, 255, 255, 0, 0, 0, 255, 128, 128, 128, 64};
    dir.write("sprites/t.png", png_bytes(3, 2, px));
    ResourceLibrary lib;
    lib.asset_root = dir.path().string();
    // The lookup already knows the size but leaves the pixels encoded. The first pixels() call
    // fills rgba and releases the encoded bytes, so the emptiness check on rgba has to run before
    // it.
    auto t = lib.texture("sprites/t.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "sprites/t.png");
    EXPECT_EQ(t->width, 3);
    EXPECT_EQ(t->height, 2);
    EXPECT_TRUE(t->rgba.empty()) << "decoded before anything drew it";
    EXPECT_EQ(t->pixels(), px);
    EXPECT_EQ(lib.texture("sprites/t.png"), t);  // loaded once
    EXPECT_EQ(t->rgba, px);
    EXPECT_TRUE(t->encoded.empty()) << "the file's bytes outlive the decoding";
}

// A PNG whose chunks are all there but whose image data is broken is only
// found out when drawn: it draws as the placeholder's magenta, at its size.
TEST(ResourceLibraryTextures, BrokenImageDataDrawsMagentaAtItsSize) {
    TempDir dir;
    std::vector<unsigned char> px(5 * 3 * 4, 200);
    std::string png = png_bytes(5, 3, px);
    // In a PNG chunk a four-byte big-endian length comes just before the type name, and the data
    // just after it.
    const std::size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Only the low two length bytes are read, which is enough below 65536; this image has just 63
    // bytes before compression.
    const std::size_t length = std::size_t((unsigned char)png[idat - 2]) << 8 | (unsigned char)png[idat - 1];
    // Overwrites the data alone. Length, type and the header chunk stay intact, so the size can
    // still be read, but ff ff is no valid start for a zlib stream and decoding fails.
    for (std::size_t i = idat + 4; i < idat + 4 + length; ++i) png[i] = char(0xff);
    dir.write("broken.png", png);
    ResourceLibrary lib;
    lib.asset_root = dir.path().string();
    auto t = lib.texture("broken.png");
    EXPECT_EQ(t->width, 5);
    EXPECT_EQ(t->height, 3);
    const auto& drawn = t->pixels();
    ASSERT_EQ(drawn.size(), 5u * 3 * 4);
    for (std::size_t i = 0; i < drawn.size(); i += 4)
        ASSERT_EQ((std::array<int, 4>{drawn[i], drawn[i + 1], drawn[i + 2], drawn[i + 3]}),
                  (std::array<int, 4>{255, 0, 255, 255}));
}

TEST(ResourceLibraryTextures, MissingOrBrokenFilesFallBackWithoutFailing) {
    TempDir dir;
    std::vector<unsigned char> px(4 * 4 * 4, 200);
    std::string good = png_bytes(4, 4, px);
    dir.write("garbage.png", "this is not an image at all");
    // Cutting the file in half keeps the PNG signature, so looking like a PNG at the start is not
    // enough to be accepted.
    dir.write("truncated.png", good.substr(0, good.size() / 2));
    dir.write("empty.png", "");
    fs::create_directories(dir.path() / "folder.png");

    ResourceLibrary lib;
    lib.asset_root = dir.path().string();
    for (const char* name : {"missing.png", "garbage.png", "truncated.png", "empty.png", "folder.png", ""}) {
        SCOPED_TRACE(name);
        auto t = lib.texture(name);
        ASSERT_NE(t, nullptr);
        // These files fail at lookup and give the 2x2 placeholder, unlike broken image data, which
        // keeps the file's size. The requested name is kept either way.
        EXPECT_TRUE(is_placeholder(*t));
        EXPECT_EQ(t->name, name);
    }
}

namespace {
// Null means the generator does not know the name. Otherwise it fills 4 * 4 * 4 = 64 bytes and
// leaves the name for the library to set.
std::shared_ptr<Texture> checker_generator(const std::string& name) {
    if (name != "gen/checker") return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = t->height = 4;
    t->rgba.assign(64, 77);
    return t;
}
// 8x8 needs 256 bytes but rgba stays empty, so using this texture as it is would read past its
// data.
std::shared_ptr<Texture> broken_generator(const std::string&) {
    auto t = std::make_shared<Texture>();
    t->width = 8;  // claims pixels it does not have
    t->height = 8;
    return t;
}
}  // namespace

TEST(ResourceLibraryTextures, GeneratorFillsInForNamesThatAreNotFiles) {
    TempDir dir;
    dir.write("gen/checker", "corrupt");  // a broken file must not hide the generated texture
    ResourceLibrary lib;
    lib.asset_root = dir.path().string();
    lib.texture_generator = checker_generator;
    // The order is file, then generator, then placeholder: the corrupt file is passed over and the
    // generator's 4x4 result is used.
    auto t = lib.texture("gen/checker");
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->rgba[0], 77);
    EXPECT_EQ(t->name, "gen/checker");
    EXPECT_TRUE(is_placeholder(*lib.texture("gen/unknown")));  // the generator declined

    lib.texture_generator = broken_generator;
    // A new name is needed here, since a name already looked up would give back its stored texture
    // without asking the new generator.
    EXPECT_TRUE(is_placeholder(*lib.texture("gen/broken")));
}

TEST(MaterialsLoader, AppliesDefinitionsToSharedMaterials) {
    ResourceLibrary lib;
    auto metro = lib.material("metro");  // made before the data: the same instance gets it
    // The data mixes the accepted spellings: arrays of two numbers for vectors, of three or four
    // for colours (three leave alpha at 1), and 1 for a flag. Parameters may sit in a "params"
    // object or use the "param/" prefix; both end up in the same map.
    auto defs = nlohmann::json::parse(R"({
        "metro": {"albedo": "ff0000", "albedo_texture": "textures/concrete.png", "roughness": 0.9,
                  "uv_scale": [2, 8], "cull_back": false},
        "shield": {"shader": "shield", "transparent": true, "blend": "add", "emission": [0, 1, 1],
                   "params": {"speed": 2}, "param/width": 0.1, "next_pass": "shield_rim"},
        "lamp": {"emission": [1, 0.9, 0.6, 1], "emission_energy": 3, "unshaded": 1}
    })");
    EXPECT_TRUE(load_materials(lib, defs));
    EXPECT_EQ(metro->albedo, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(metro->roughness, 0.9f);
    EXPECT_EQ(metro->uv_scale, glm::vec2(2, 8));
    EXPECT_FALSE(metro->cull_back);
    ASSERT_NE(metro->albedo_texture, nullptr);
    // Only the name is checked, so the test passes whether or not the image file can be found.
    EXPECT_EQ(metro->albedo_texture->name, "textures/concrete.png");

    auto shield = lib.material("shield");
    EXPECT_EQ(shield->shader, "shield");
    EXPECT_EQ(shield->blend, BlendMode::Add);
    EXPECT_EQ(shield->emission, (Color{0, 1, 1, 1}));
    EXPECT_FLOAT_EQ(shield->params.at("speed"), 2.f);
    EXPECT_FLOAT_EQ(shield->params.at("width"), 0.1f);
    // "shield_rim" has no entry of its own in the data; the reference alone brings it into the
    // library.
    EXPECT_EQ(shield->next_pass, lib.find_material("shield_rim"));

    auto lamp = lib.material("lamp");
    EXPECT_EQ(lamp->emission, (Color{1, 0.9f, 0.6f, 1}));
    EXPECT_TRUE(lamp->unshaded);
}

TEST(MaterialsLoader, BadEntriesAreReportedButTheRestStillApplies) {
    ResourceLibrary lib;
    auto defs = nlohmann::json::parse(R"({
        "coin": {"albedo": "ffd800", "roughness": "shiny", "glitter": 1, "specular": true},
        "odd": 5
    })");
    // False means that something was refused, not that nothing was applied. The JSON library
    // visits keys in sorted order, so "specular" comes after the bad "glitter" and "roughness" and
    // shows that loading carries on.
    EXPECT_FALSE(load_materials(lib, defs));
    auto coin = lib.material("coin");
    EXPECT_EQ(coin->albedo, hex_color("ffd800"));
    EXPECT_TRUE(coin->specular);
    // The refused string leaves roughness at its default of 1.
    EXPECT_FLOAT_EQ(coin->roughness, 1.f);
    // The top level must be an object of named materials; even an empty array is refused.
    EXPECT_FALSE(load_materials(lib, nlohmann::json::array()));
}
