// The background loop: 24 seconds (8 bars at 80 bpm) in A minor. A low
// drone and a soft pad carry Am - F - Dm - E, a sparse echoing arpeggio
// plays over them, with a quiet kick and hats. Every note is rendered into
// a circular buffer, tails wrapping round to the start, so the loop has no
// seam.
#include <cmath>

#include "jobs.h"
#include "synth.h"

namespace art {
namespace {

constexpr float kBeat = 0.75f;
constexpr float kBar = 4 * kBeat;
constexpr float kLoop = 8 * kBar;

class Loop {
public:
    Loop() : s_(samples_for(kLoop), 0.f) {}
    // Adds f(t) for t in [0, length) starting at `start` seconds, wrapping.
    template <class F>
    void add(float start, float length, F&& f) {
        int first = samples_for(start), n = samples_for(length);
        int size = static_cast<int>(s_.size());
        for (int i = 0; i < n; ++i) s_[((first + i) % size + size) % size] += f(float(i) / kRate);
    }
    Samples& samples() { return s_; }

private:
    Samples s_;
};

float midi(int note) { return 440.f * std::pow(2.f, (note - 69) / 12.f); }

struct Chord {
    int bass;
    int tones[3];
};
// Am, F, Dm, E: two bars each
const Chord kChords[4] = {{45, {57, 60, 64}}, {41, {57, 60, 65}}, {38, {57, 62, 65}}, {40, {56, 59, 64}}};

void drone_and_pad(Loop& loop) {
    for (int c = 0; c < 4; ++c) {
        const Chord& ch = kChords[c];
        const float start = c * 2 * kBar, hold = 2 * kBar, release = 1.6f, attack = 1.0f;
        auto env = [=](float t) {
            if (t < attack) return t / attack;
            if (t < hold) return 1.f;
            return std::exp(-(t - hold) / (release / 4));
        };
        // bass: two detuned saws through a slowly breathing low-pass, and a sine under them
        loop.add(start, hold + release, [=, lp = OnePole{}, a = Phase{}, b = Phase{}](float t) mutable {
            float hz = midi(ch.bass);
            float cutoff = 260 + 120 * std::sin(kTau * t / (2 * kBar));
            float v = lp.lp(0.5f * saw(a.step(hz)) + 0.5f * saw(b.step(hz * 1.004f)), cutoff);
            return env(t) * (0.45f * v + 0.3f * sine(hz * t));
        });
        for (int k = 0; k < 3; ++k) {
            loop.add(start, hold + release, [=, lp = OnePole{}, a = Phase{}, b = Phase{}](float t) mutable {
                float hz = midi(ch.tones[k]);
                float v = lp.lp(0.5f * saw(a.step(hz * 0.997f)) + 0.5f * tri(b.step(hz * 1.003f)), 700);
                return env(t) * 0.11f * v * (0.8f + 0.2f * sine(0.25f * t + k * 0.3f));
            });
        }
    }
}

void arpeggio(Loop& loop) {
    // eighth-note steps in a bar that sound (sparse on purpose), and which chord tone
    const int steps[2][5] = {{0, 3, 5, 6, -1}, {0, 2, 4, 7, -1}};
    const int pick[2][4] = {{0, 2, 1, 2}, {2, 1, 0, 1}};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& ch = kChords[bar / 2];
        for (int k = 0; k < 4; ++k) {
            int step = steps[bar % 2][k];
            int note = ch.tones[pick[bar % 2][k]] + 12 + ((bar == 7 && k == 3) ? 12 : 0);
            float hz = midi(note), at = bar * kBar + step * kBeat / 2;
            // the dry note, then two dotted-eighth echoes that fade and darken
            const float gains[3] = {0.45f, 0.17f, 0.06f};
            for (int e = 0; e < 3; ++e) {
                float g = gains[e];
                loop.add(at + e * 0.75f * kBeat, 1.2f, [=, lp = OnePole{}](float t) mutable {
                    float v = ad(t, 0.004f, 0.28f) * (0.75f * sine(hz * t) + 0.25f * tri(hz * t));
                    return g * lp.lp(v, 5000.f / (1 + e * 2));
                });
            }
        }
    }
}

void percussion(Loop& loop) {
    Rng rng(301);
    for (int bar = 0; bar < 8; ++bar) {
        for (int beat : {0, 2}) {
            float gain = beat == 0 ? 0.5f : 0.32f;
            loop.add(bar * kBar + beat * kBeat, 0.4f, [=, p = Phase{}](float t) mutable {
                return gain * ad(t, 0.002f, 0.12f) * sine(p.step(45 + 70 * std::exp(-t * 30)));
            });
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            if (eighth % 2 == 0) continue;  // hats on the off-beats
            float gain = eighth == 7 ? 0.06f : 0.04f;
            std::uint64_t seed = rng.next();
            loop.add(bar * kBar + eighth * kBeat / 2, 0.12f, [=, r = Rng(seed), lp = OnePole{}](float t) mutable {
                float n = r.signed_unit();
                return gain * ad(t, 0.001f, 0.025f) * (n - lp.lp(n, 6000));
            });
        }
    }
}

// Wind in the tunnel: noise filtered twice round the loop so the filter's
// state where the loop ends is the state where it starts.
void wind(Loop& loop) {
    Samples& s = loop.samples();
    Rng rng(302);
    Samples noise(s.size());
    for (float& v : noise) v = rng.signed_unit();
    OnePole a, b;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < s.size(); ++i) {
            float t = float(i) / kRate;
            float v = b.lp(a.lp(noise[i], 500), 500);
            float swell = 0.5f + 0.5f * std::sin(kTau * t / kLoop * 2);
            if (pass == 1) s[i] += 0.35f * v * (0.4f + 0.6f * swell);
        }
}

Samples music() {
    Loop loop;
    drone_and_pad(loop);
    arpeggio(loop);
    percussion(loop);
    wind(loop);
    Samples& s = loop.samples();
    for (float& v : s) v = std::tanh(1.3f * v);
    normalize(s, 0.8f);
    return s;
}

}  // namespace

void add_music(Jobs& jobs) {
    jobs.push_back({"sounds/music.wav", [](const std::string& out) { return write_wav(out, music()); }});
}

}  // namespace art
