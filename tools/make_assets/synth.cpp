/*
 * Adjusts sample buffers in place and stores them as WAV files. write_wav leaves its input
 * unchanged and works out the sizes first, because the header precedes the data.
 */
#include "synth.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace art {

void normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // An empty or silent buffer is left alone, which avoids dividing by zero.
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

void declick(Samples& s, float seconds) {
    // Capping at half the length keeps the two fades from overlapping in very short sounds.
    int n = std::min<int>(samples_for(seconds), static_cast<int>(s.size()) / 2);
    for (int i = 0; i < n; ++i) {
        float g = float(i) / n;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

namespace {
void put16(std::FILE* f, std::uint16_t v) { std::fputc(v & 255, f), std::fputc(v >> 8, f); }
void put32(std::FILE* f, std::uint32_t v) { put16(f, v & 0xffff), put16(f, v >> 16); }
}  // namespace

bool write_wav(const std::string& path, const Samples& s) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(s.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    std::vector<unsigned char> pcm(bytes);
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Clamping first keeps loud samples from wrapping round; -1 becomes -32767, stored as
        // bytes 01 80.
        auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s[i], -1.f, 1.f) * 32767)));
        pcm[2 * i] = v & 255;  // little-endian
        pcm[2 * i + 1] = v >> 8;
    }
    bool ok = std::fwrite(pcm.data(), 1, pcm.size(), f) == pcm.size();
    // fclose stands first so the file is closed even after a failed write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace art
