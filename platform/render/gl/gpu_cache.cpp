/*
 * Turns meshes and RGBA textures into GL objects when first asked for them, and hands the same
 * objects back while the CPU data still matches. A lookup stamps the entry with the frame number,
 * compares stored addresses and sizes with the current ones, and rebuilds on a difference;
 * eviction later measures age by that stamp. Deletion goes through the two release overloads,
 * which also raise the change counter.
 */
#include "platform/render/gl/gpu_cache.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/render/image.h"

namespace plat::gl {

// Runs until both sides are 1, so the chain is complete: a 4x4 image gets 2x2 as level 1 and 1x1
// as level 2. Single-channel rows can have any length, so the caller must have set
// GL_UNPACK_ALIGNMENT to 1.
void upload_mip_levels(const std::uint8_t* pixels, int w, int h, bool single_channel) {
    const int channels = single_channel ? 1 : 4;
    const GLint internal = single_channel ? GL_R8 : GL_RGBA8;
    const GLenum format = single_channel ? GL_RED : GL_RGBA;
    // The two buffers take turns, so a level is never read from the vector it is being written to.
    std::vector<std::uint8_t> a, b;
    const std::uint8_t* src = pixels;
    for (int level = 1; w > 1 || h > 1; ++level) {
        int nw = 0, nh = 0;
        half_size(src, w, h, channels, a, nw, nh);
        glTexImage2D(GL_TEXTURE_2D, level, internal, nw, nh, 0, format, GL_UNSIGNED_BYTE, a.data());
        std::swap(a, b);  // the new level is the next one's source
        src = b.data();
        w = nw;
        h = nh;
    }
}

GpuCache::~GpuCache() {
    if (functions_loaded()) clear();
}

void GpuCache::release(MeshEntry& e) {
    ++changes_;
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    GLuint bufs[2] = {e.vbo, e.ibo};
    glDeleteBuffers(2, bufs);
    // The reset also clears last_used, so a caller that goes on using the entry has to stamp it
    // again.
    e = {};
}

void GpuCache::release(TextureEntry& e) {
    ++changes_;
    if (e.id) glDeleteTextures(1, &e.id);
    e = {};
}

// The pointer returned stays good until the entry is erased, as an unordered_map does not move its
// elements when it grows. An empty mesh gives nullptr but keeps its entry, with no vao, so the
// next call looks at it afresh.
const GpuCache::MeshEntry* GpuCache::mesh(const Mesh& m, long frame) {
    MeshEntry& e = meshes_[&m];
    const bool same = e.vao && e.vertex_data == m.vertices.data() && e.index_data == m.indices.data() &&
                      e.vertex_count == m.vertices.size() && e.index_count == m.indices.size();
    e.last_used = frame;
    // Reached only when addresses and counts are unchanged, so the new vertices fit the old buffer
    // exactly and the indices stay as they are.
    if (same && e.revision != m.revision) {
        // Moving geometry: the same buffer, new vertices.
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data());
        e.revision = m.revision;
        ++vertex_updates_;
    }
    if (same) return &e;
    if (e.vao) release(e);
    e.last_used = frame;
    if (m.vertices.empty() || m.indices.empty()) return nullptr;

    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    // A nonzero revision suggests that the vertices will change again. The usage is only a hint: a
    // static buffer takes later updates too.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 m.revision ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // The vertex array records this binding, so it must be made while e.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    // Small meshes (nearly all of them) take 16-bit indices: half the index
    // bandwidth on phone GPUs.
    if (m.vertices.size() <= 0xFFFF) {
        // At most 65535 vertices means a highest index of 65534, which fits 16 bits. An index past
        // the vertices becomes 0; merely cut to 16 bits, 70000 would turn into 4464 and could pick
        // an unrelated vertex.
        std::vector<std::uint16_t> small(m.indices.size());
        for (std::size_t i = 0; i < small.size(); ++i)
            small[i] = m.indices[i] < m.vertices.size() ? std::uint16_t(m.indices[i]) : 0;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(small.size() * 2), small.data(), GL_STATIC_DRAW);
        e.index_type = GL_UNSIGNED_SHORT;
        e.index_size = 2;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
        e.index_type = GL_UNSIGNED_INT;
        e.index_size = 4;
    }
    glBindVertexArray(0);
    e.vertex_data = m.vertices.data();
    e.index_data = m.indices.data();
    e.vertex_count = m.vertices.size();
    e.index_count = m.indices.size();
    e.revision = m.revision;
    ++mesh_uploads_;
    ++changes_;
    return &e;
}

// A match is judged by address, size and sampling flags, not by the pixels' contents.
GLuint GpuCache::texture(const Texture& t, long frame) {
    TextureEntry& e = textures_[&t];
    e.last_used = frame;
    const std::vector<std::uint8_t>& pixels = t.pixels();
    // The signs are tested first, so the cast never sees a negative width, and the product is then
    // worked out in size_t. A 2x2 texture needs 16 bytes.
    const bool valid = t.width > 0 && t.height > 0 && pixels.size() >= std::size_t(t.width) * t.height * 4;
    const bool same = e.id && e.width == t.width && e.height == t.height && e.data == pixels.data() &&
                      e.mipmaps == t.mipmaps && e.repeat == t.repeat;
    if (same) return e.id;
    if (e.id) release(e);
    e.last_used = frame;
    if (!valid) return 0;

    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t.mipmaps) {
        upload_mip_levels(pixels.data(), t.width, t.height, false);
        // One mip level a pixel: blending two levels costs about a third of
        // a software-rasterised frame and shows nowhere in the dark tunnel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    e.width = t.width;
    e.height = t.height;
    e.data = pixels.data();
    e.mipmaps = t.mipmaps;
    e.repeat = t.repeat;
    ++texture_uploads_;
    ++changes_;
    return e.id;
}

void GpuCache::forget(const Mesh* m) {
    auto it = meshes_.find(m);
    if (it == meshes_.end()) return;
    release(it->second);
    meshes_.erase(it);
}

void GpuCache::forget(const Texture* t) {
    // Done before the lookup, since a texture can be kept without ever having been uploaded. The
    // pointer serves only as a key and is not followed.
    kept_.erase(t);
    auto it = textures_.find(t);
    if (it == textures_.end()) return;
    release(it->second);
    textures_.erase(it);
}

void GpuCache::evict_unused(long frame, long max_age) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // With max_age 300 at frame 1000, an entry last used at 700 stays and one from 699 goes.
        if (frame - it->second.last_used > max_age) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame - it->second.last_used > max_age && !kept_.count(it->first)) {
            release(it->second);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuCache::clear() {
    for (auto& [k, e] : meshes_) release(e);
    for (auto& [k, e] : textures_) release(e);
    meshes_.clear();
    textures_.clear();
    kept_.clear();
}

}  // namespace plat::gl
