/*
 * Reads image files into memory and decodes them with stb_image into four-channel pixels, at once
 * or on first use. The deferred path checks a PNG's chunks, reads its dimensions and parks the
 * file's bytes in the texture; Texture::pixels decodes them later and drops them. Input that does
 * not pass those checks is decoded straight away, so its failure is reported by the load.
 * half_size stands apart and averages raw bytes into the next smaller level.
 */
#include "platform/render/image.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO  // files are read here; stb only decodes memory
#include <stb_image.h>

namespace plat {

namespace {

std::uint32_t big_endian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// A PNG whose chunks run from its header to its end marker, each whole. It
// catches the usual damage (a file cut short) without decoding anything.
bool whole_png(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || !std::equal(kSignature, kSignature + 8, b.begin())) return false;
    std::size_t at = 8;
    bool first = true;
    // A chunk has 12 bytes around its data: length, type and checksum, four each. The length test
    // below keeps at within the buffer, so this subtraction cannot wrap.
    while (b.size() - at >= 12) {
        const std::uint64_t length = big_endian32(&b[at]);
        const std::uint8_t* type = &b[at + 4];
        // Compared with what is left after the chunk's own 12 bytes: in a 100 byte file the chunk
        // at 8 may hold at most 80.
        if (length > b.size() - at - 12) return false;
        if (first && std::string_view(reinterpret_cast<const char*>(type), 4) != "IHDR") return false;
        first = false;
        if (std::string_view(reinterpret_cast<const char*>(type), 4) == "IEND") return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

bool read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;  // a folder opens but cannot be read
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is just a hint that saves regrowing the buffer; the loop below takes as many bytes
    // as fread delivers.
    if (!ec) bytes.reserve(std::size_t(size));
    std::uint8_t chunk[64 * 1024];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

}  // namespace

bool decode_image(const std::uint8_t* data, std::size_t size, Texture& out) {
    // stb takes the length as an int, so anything above the largest 32-bit int is refused before
    // the cast.
    if (!data || size == 0 || size > 0x7fffffff) return false;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file stores, which is why channels plays no part in
    // the copy's size.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) return false;
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

bool load_image_file(const std::string& path, Texture& out) {
    std::vector<std::uint8_t> bytes;
    return read_file(path, bytes) && decode_image(bytes.data(), bytes.size(), out);
}

bool load_image_file_deferred(const std::string& path, Texture& out) {
    std::vector<std::uint8_t> bytes;
    if (!read_file(path, bytes)) return false;
    int w = 0, h = 0, channels = 0;
    if (!whole_png(bytes) || bytes.size() > 0x7fffffff ||
        !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0)
        return decode_image(bytes.data(), bytes.size(), out);
    out.width = w;
    out.height = h;
    out.rgba.clear();
    // A non-empty encoded marks the texture as still waiting to be decoded; pixels() and
    // complete() both test for it.
    out.encoded = std::move(bytes);
    return true;
}

// Though const, the first call after a deferred load rewrites rgba and encoded without a lock, so
// it must not run on two threads at once for the same texture.
const std::vector<std::uint8_t>& Texture::pixels() const {
    if (encoded.empty()) return rgba;
    Texture decoded;
    const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
    // The decoded size must match the one measured at load, because callers may already rely on
    // width and height. Otherwise the texture is filled with opaque magenta at that size, so the
    // result still holds width x height x 4 bytes.
    if (decode_image(encoded.data(), encoded.size(), decoded) && decoded.width == width && decoded.height == height) {
        rgba = std::move(decoded.rgba);
    } else {
        rgba.resize(size);
        for (std::size_t i = 0; i < size; i += 4) {
            rgba[i] = 255;
            rgba[i + 1] = 0;
            rgba[i + 2] = 255;
            rgba[i + 3] = 255;
        }
    }
    encoded.clear();
    // clear() keeps the capacity; this asks for the compressed file's memory to be given back.
    encoded.shrink_to_fit();
    return rgba;
}

bool Texture::complete() const {
    if (width <= 0 || height <= 0) return false;
    return !encoded.empty() || rgba.size() == std::size_t(width) * std::size_t(height) * 4;
}

void half_size(const std::uint8_t* pixels, int width, int height, int channels, std::vector<std::uint8_t>& out,
               int& out_width, int& out_height) {
    out_width = std::max(width / 2, 1);
    out_height = std::max(height / 2, 1);
    const int n_ch = std::clamp(channels, 1, 4);
    out.resize(std::size_t(out_width) * out_height * n_ch);
    for (int y = 0; y < out_height; ++y) {
        // Source rows and columns this texel covers: two, or three where an
        // odd last one folds in, or one where the side is already 1.
        const int y0 = std::min(2 * y, height - 1);
        // For a width or height of 5 the output has 2 texels: the first covers source 0 to 1, the
        // last 2 to 4.
        const int y1 = (y == out_height - 1) ? height - 1 : 2 * y + 1;
        for (int x = 0; x < out_width; ++x) {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = (x == out_width - 1) ? width - 1 : 2 * x + 1;
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy <= y1; ++sy)
                for (int sx = x0; sx <= x1; ++sx)
                    for (int c = 0; c < n_ch; ++c) sum[c] += pixels[(std::size_t(sy) * width + sx) * n_ch + c];
            // The count is 1 to 9 texels, and adding half of it rounds to nearest: a sum of 10
            // over 4 texels gives 3, not 2.
            const unsigned n = unsigned((y1 - y0 + 1) * (x1 - x0 + 1));
            for (int c = 0; c < n_ch; ++c)
                out[(std::size_t(y) * out_width + x) * n_ch + c] = std::uint8_t((sum[c] + n / 2) / n);
        }
    }
}

}  // namespace plat
