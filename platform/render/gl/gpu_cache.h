#pragma once
// GPU copies of the shared meshes and textures, keyed by the CPU object's
// address. Each entry remembers the buffers it was made from, so a changed
// size (or a new object at a freed address) uploads again; entries not used
// for a while are dropped, so freed resources do not pin GPU memory.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/gl/gl_api.h"
#include "platform/render/resources.h"

namespace plat::gl {

// Uploads the levels below the first of the bound 2D texture, halved on the
// CPU rather than by glGenerateMipmap: a software rasteriser builds each
// level with a draw (and compiles the program for it on first use), which
// stalls the frame a texture first shows in. Rows tightly packed; RGBA8, or
// R8 when `single_channel`.
void upload_mip_levels(const std::uint8_t* pixels, int width, int height, bool single_channel);

class GpuCache {
public:
    struct MeshEntry {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLenum index_type = GL_UNSIGNED_INT;
        std::uint32_t index_size = 4;
        const void* vertex_data = nullptr;
        const void* index_data = nullptr;
        std::size_t vertex_count = 0, index_count = 0;
        std::uint64_t revision = 0;
        long last_used = 0;
    };
    struct TextureEntry {
        GLuint id = 0;
        int width = 0, height = 0;
        const void* data = nullptr;
        bool mipmaps = false, repeat = false;
        long last_used = 0;
    };

    GpuCache() = default;
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // Uploads on first use or when the mesh no longer matches its copy.
    const MeshEntry* mesh(const Mesh& m, long frame);
    // 0 when the texture holds no pixels.
    GLuint texture(const Texture& t, long frame);

    void forget(const Mesh* m);
    void forget(const Texture* t);
    // A texture that stays up however long it goes unused (until forgotten).
    void keep(const Texture* t) { kept_.insert(t); }
    // Drops what was last used more than `max_age` frames before `frame`,
    // but for the textures kept.
    void evict_unused(long frame, long max_age);
    void clear();

    std::size_t mesh_count() const { return meshes_.size(); }
    std::size_t texture_count() const { return textures_.size(); }
    long mesh_uploads() const { return mesh_uploads_; }
    long vertex_updates() const { return vertex_updates_; }
    long texture_uploads() const { return texture_uploads_; }
    // Grows whenever GL objects are made or deleted here (which changes
    // bindings, and lets a new object reuse a deleted one's name).
    long changes() const { return changes_; }

private:
    void release(MeshEntry& e);
    void release(TextureEntry& e);
    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    std::unordered_set<const Texture*> kept_;
    long mesh_uploads_ = 0, texture_uploads_ = 0, changes_ = 0, vertex_updates_ = 0;
};

}  // namespace plat::gl
