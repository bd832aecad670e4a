#pragma once
// Small synthesiser for the game's sounds: oscillators, envelopes, noise and
// filters over mono float buffers at 44.1 kHz, and a 16-bit WAV writer.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "noise.h"

namespace art {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

using Samples = std::vector<float>;

inline int samples_for(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }

// Oscillators of a phase in cycles (any real number).
inline float sine(float ph) { return std::sin(kTau * ph); }
inline float tri(float ph) { float f = ph - std::floor(ph); return 4 * std::abs(f - 0.5f) - 1; }
inline float saw(float ph) { float f = ph - std::floor(ph); return 2 * f - 1; }
// A square with its edges rounded off so it does not alias into a buzz.
inline float soft_square(float ph, float hardness = 6) { return std::tanh(hardness * sine(ph)); }

// Accumulates phase for a changing pitch.
struct Phase {
    double ph = 0;
    float step(float hz) { ph += hz / kRate; return static_cast<float>(ph); }
};

// Attack-decay envelope: linear rise over `attack` s, exponential fall with
// time constant `decay` s.
inline float ad(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Gate with soft edges: 1 between `start` and `end`, `edge`-second ramps.
inline float gate(float t, float start, float end, float edge) {
    if (t < start || t > end) return 0;
    return std::min({1.f, (t - start) / edge, (end - t) / edge});
}

struct OnePole {  // low-pass; high-pass is the input minus this
    float y = 0;
    float lp(float x, float cutoff_hz) {
        float a = 1 - std::exp(-kTau * cutoff_hz / kRate);
        return y += a * (x - y);
    }
};

// State-variable filter for resonant low/band passes that can sweep.
struct Svf {
    float low = 0, band = 0;
    float run(float x, float cutoff_hz, float q, float* band_out = nullptr) {
        float f = 2 * std::sin(3.14159265f * std::min(cutoff_hz, kRate / 6.f) / kRate);
        low += f * band;
        float high = x - low - band / q;
        band += f * high;
        if (band_out) *band_out = band;
        return low;
    }
};

void normalize(Samples& s, float peak = 0.89f);
// Short fades at both ends so a one-shot starts and stops without a click.
void declick(Samples& s, float seconds = 0.004f);
bool write_wav(const std::string& path, const Samples& s);

}  // namespace art
