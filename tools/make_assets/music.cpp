// The background loop: 72 seconds (24 bars at 80 bpm) in A minor, in
// three parts so that it does not repeat audibly: A (Am - F - Dm - E, a
// sparse echoing arpeggio, a quiet kick), B (F - C - G - E, running eighths,
// a snare and a slow lead) and A' (the first progression again with the
// lead and busier hats). A low drone and a soft pad carry the chords. Every
// note is rendered into a circular buffer, tails wrapping round to the
// start, so the loop has no seam. It is mastered quiet (about -24 dB RMS)
// so that the game's effects stand well above it.
#include <cmath>

#include "jobs.h"
#include "synth.h"

namespace art {
namespace {

constexpr float kBeat = 0.75f;
constexpr float kBar = 4 * kBeat;
constexpr int kBars = 24;
constexpr float kLoop = kBars * kBar;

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
constexpr Chord kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}}, kDm{38, {57, 62, 65}}, kE{40, {56, 59, 64}},
    kC{48, {55, 60, 64}}, kG{43, {55, 59, 62}};
// One chord every two bars: A, B, A'.
const Chord kChords[kBars / 2] = {kAm, kF, kDm, kE, kF, kC, kG, kE, kAm, kF, kDm, kE};

enum class Part { A, B, A2 };
Part part_of(int bar) { return bar < 8 ? Part::A : bar < 16 ? Part::B : Part::A2; }

void drone_and_pad(Loop& loop) {
    for (int c = 0; c < kBars / 2; ++c) {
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
    // eighth-note steps in a bar that sound, and which chord tone; -1 ends a row
    const int sparse[2][9] = {{0, 3, 5, 6, -1}, {0, 2, 4, 7, -1}};
    const int running[2][9] = {{0, 1, 2, 3, 4, 5, 6, 7, -1}, {0, 1, 2, 3, 4, 5, 6, 7, -1}};
    const int lilting[2][9] = {{0, 2, 3, 5, 6, -1}, {0, 1, 3, 4, 6, 7, -1}};
    const int pick[8] = {0, 2, 1, 2, 0, 1, 2, 1};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& ch = kChords[bar / 2];
        const Part part = part_of(bar);
        const int* steps = part == Part::A ? sparse[bar % 2] : part == Part::B ? running[bar % 2] : lilting[bar % 2];
        const bool last_of_part = bar % 8 == 7;
        for (int k = 0; k < 9 && steps[k] >= 0; ++k) {
            int step = steps[k];
            int tone = ch.tones[pick[(k + (part == Part::A2 ? bar : 0)) % 8]];
            int note = tone + 12 + ((last_of_part && steps[k + 1] < 0) || (part == Part::A2 && k == 0) ? 12 : 0);
            float hz = midi(note), at = bar * kBar + step * kBeat / 2;
            // the dry note, then two dotted-eighth echoes that fade and darken
            const float dry = part == Part::B ? 0.3f : 0.45f;
            const float gains[3] = {dry, dry * 0.38f, dry * 0.13f};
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

// A slow lead over B and A': one long note every two beats, with vibrato.
void lead(Loop& loop) {
    // MIDI notes, one per half bar; 0 rests
    const int b_line[16] = {72, 69, 72, 74, 76, 0, 74, 72, 74, 71, 67, 71, 68, 71, 76, 0};
    const int a2_line[16] = {76, 72, 71, 72, 69, 0, 72, 74, 77, 76, 74, 72, 71, 68, 69, 0};
    for (int half = 0; half < 32; ++half) {
        int note = half < 16 ? b_line[half] : a2_line[half - 16];
        if (!note) continue;
        float at = 8 * kBar + half * 2 * kBeat, hz = midi(note);
        loop.add(at, 2.2f, [=, a = Phase{}, lp = OnePole{}](float t) mutable {
            float vib = 1 + 0.006f * sine(5.2f * t) * std::min(t / 0.4f, 1.f);
            float env = std::min(t / 0.08f, 1.f) * std::exp(-t / 0.9f);
            float ph = a.step(hz * vib);
            return 0.16f * env * lp.lp(0.6f * tri(ph) + 0.4f * saw(ph), 2400);
        });
    }
}

void percussion(Loop& loop) {
    Rng rng(301);
    for (int bar = 0; bar < kBars; ++bar) {
        const Part part = part_of(bar);
        for (int beat = 0; beat < 4; ++beat) {
            bool kick = beat % 2 == 0 || part == Part::B;
            if (!kick) continue;
            float gain = beat == 0 ? 0.5f : 0.32f;
            loop.add(bar * kBar + beat * kBeat, 0.4f, [=, p = Phase{}](float t) mutable {
                return gain * ad(t, 0.002f, 0.12f) * sine(p.step(45 + 70 * std::exp(-t * 30)));
            });
        }
        // a soft snare: on 2 and 4 in B, on 4 in A'
        for (int beat : {1, 3}) {
            if (part == Part::A || (part == Part::A2 && beat == 1)) continue;
            std::uint64_t seed = rng.next();
            loop.add(bar * kBar + beat * kBeat, 0.25f, [=, r = Rng(seed), lp = OnePole{}, p = Phase{}](float t) mutable {
                float n = r.signed_unit();
                return 0.14f * ad(t, 0.001f, 0.06f) * (n - lp.lp(n, 1500)) + 0.08f * ad(t, 0.001f, 0.03f) * sine(p.step(190));
            });
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            if (eighth % 2 == 0 && part == Part::A) continue;  // hats on the off-beats, every eighth later
            float gain = eighth % 2 == 0 ? 0.025f : eighth == 7 ? 0.06f : 0.04f;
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
            float swell = 0.5f + 0.5f * std::sin(kTau * t / kLoop * 6);
            if (pass == 1) s[i] += 0.35f * v * (0.4f + 0.6f * swell);
        }
}

// Where the loudest sample lands: about -24 dB RMS over the loop.
constexpr float kPeak = 0.2f;

Samples music() {
    Loop loop;
    drone_and_pad(loop);
    arpeggio(loop);
    lead(loop);
    percussion(loop);
    wind(loop);
    Samples& s = loop.samples();
    for (float& v : s) v = std::tanh(1.3f * v);
    normalize(s, kPeak);
    return s;
}

}  // namespace

void add_music(Jobs& jobs) {
    jobs.push_back({"sounds/music.wav", [](const std::string& out) { return write_wav(out, music()); }});
}

}  // namespace art
