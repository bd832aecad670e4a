// One-shot effects and the warning loop, synthesised from oscillators,
// envelopes and filtered noise.
#include <cmath>

#include "jobs.h"
#include "synth.h"

namespace art {
namespace {

// Renders `seconds` of f(t) and tidies the ends.
template <class F>
Samples render(float seconds, F&& f, float fade = 0.004f) {
    Samples s(samples_for(seconds));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = f(float(i) / kRate);
    normalize(s);
    if (fade > 0) declick(s, fade);
    return s;
}

float semitones(float base, float st) { return base * std::pow(2.f, st / 12); }

// A bell-like ping: a sine with a touch of its octave and fifth.
float ping(float t, float hz, float decay) {
    if (t < 0) return 0;
    float e = ad(t, 0.002f, decay);
    return e * (sine(hz * t) + 0.25f * sine(2 * hz * t) * std::exp(-t * 12) + 0.1f * sine(3 * hz * t) * std::exp(-t * 20));
}

Samples coin() {
    return render(0.42f, [](float t) { return 0.6f * ping(t, 1318.5f, 0.08f) + ping(t - 0.07f, 1975.5f, 0.16f); });
}

Samples pickup() {
    const float notes[] = {0, 4, 7, 12};  // C major arpeggio, upwards
    return render(0.55f, [&](float t) {
        float v = 0;
        for (int i = 0; i < 4; ++i) {
            float hz = semitones(1046.5f, notes[i]), ti = t - i * 0.055f;
            if (ti >= 0) v += ad(ti, 0.003f, 0.12f) * (0.7f * sine(hz * ti) + 0.3f * tri(hz * ti));
        }
        return v;
    });
}

Samples hit() {
    Rng rng(201);
    OnePole lp;
    Phase thump;
    return render(0.45f, [&](float t) {
        float body = sine(thump.step(40 + 110 * std::exp(-t * 18))) * ad(t, 0.001f, 0.16f);
        float crunch = lp.lp(rng.signed_unit(), 900 + 2500 * std::exp(-t * 25)) * ad(t, 0.0005f, 0.07f);
        return std::tanh(2.2f * (body + 1.6f * crunch));
    });
}

Samples jump() {
    Phase p;
    return render(0.26f, [&](float t) {
        float hz = 260 + 520 * (1 - std::exp(-t * 14));
        float ph = p.step(hz);
        return ad(t, 0.006f, 0.08f) * (0.7f * sine(ph) + 0.3f * soft_square(ph, 2));
    });
}

// Air rushing past: band-passed noise whose centre rises then falls.
Samples swoosh() {
    Rng rng(202);
    Svf f;
    return render(0.32f, [&](float t) {
        float x = t / 0.32f;
        float centre = 500 + 2600 * std::sin(3.14159f * x);
        float band;
        f.run(rng.signed_unit(), centre, 2.5f, &band);
        return band * std::pow(std::sin(3.14159f * x), 1.5f);
    });
}

Samples click() {
    Rng rng(203);
    return render(0.05f, [&](float t) {
        return ad(t, 0.0005f, 0.006f) * (sine(2200 * t) + 0.3f * rng.signed_unit()) + 0.4f * ad(t, 0.0005f, 0.015f) * sine(900 * t);
    }, 0.0005f);
}

// A bright chord that swells with a shimmer: the armour snapping on.
Samples shield() {
    Rng rng(204);
    OnePole hp;
    return render(0.9f, [&](float t) {
        const float chord[] = {440, 659.3f, 880, 1318.5f};
        float rise = 1 + 0.04f * std::min(t / 0.3f, 1.f);
        float v = 0;
        for (float hz : chord) v += sine(hz * rise * t + 0.003f * sine(5 * t));
        float shimmer = 0.65f + 0.35f * sine(13 * t);
        float noise = rng.signed_unit();
        float sparkle = (noise - hp.lp(noise, 5000)) * ad(t, 0.01f, 0.12f) * 0.6f;
        return ad(t, 0.04f, 0.3f) * v * 0.3f * shimmer + sparkle;
    });
}

// A warp: a rising sweep through a moving comb, then a soft landing.
Samples time_shift() {
    Rng rng(205);
    Phase a, b;
    Svf f;
    const float len = 1.6f;
    Samples dry(samples_for(len));
    for (std::size_t i = 0; i < dry.size(); ++i) {
        float t = float(i) / kRate, x = t / len;
        float hz = 90 * std::pow(14.f, std::min(x / 0.7f, 1.f));
        float tone = saw(a.step(hz)) * 0.5f + saw(b.step(hz * 1.007f)) * 0.5f;
        float lowpassed = f.run(tone, 400 + 5000 * x, 1.5f);
        float air = rng.signed_unit() * 0.25f * std::sin(3.14159f * x);
        float env = std::min(x / 0.08f, 1.f) * (x < 0.75f ? 1 : std::exp(-(x - 0.75f) * 12));
        float land = x > 0.72f ? ad(t - 0.72f * len, 0.002f, 0.25f) * sine(110 * t) * 1.2f : 0;
        dry[i] = (lowpassed + air) * env + land;
    }
    Samples out(dry.size());
    for (std::size_t i = 0; i < dry.size(); ++i) {  // flanger: a copy delayed by 1..6 ms
        float t = float(i) / kRate;
        float delay = (0.0035f + 0.0025f * sine(0.9f * t)) * kRate;
        float j = float(i) - delay;
        float d = 0;
        if (j >= 0) {
            std::size_t k = static_cast<std::size_t>(j);
            float frac = j - float(k);
            d = dry[k] * (1 - frac) + dry[std::min(k + 1, dry.size() - 1)] * frac;
        }
        out[i] = dry[i] + 0.7f * d;
    }
    normalize(out);
    declick(out);
    return out;
}

Samples countdown() {
    return render(0.22f, [](float t) {
        return gate(t, 0, 0.2f, 0.008f) * (sine(880 * t) + 0.2f * sine(1760 * t)) * std::exp(-t * 4);
    });
}

// One second of two-tone alarm that loops without a seam: both beeps end
// silent well before the buffer does.
Samples warning() {
    return render(1.0f, [](float t) {
        float a = gate(t, 0.0f, 0.42f, 0.012f) * soft_square(960 * t, 3);
        float b = gate(t, 0.5f, 0.92f, 0.012f) * soft_square(720 * t, 3);
        return a + b;
    }, 0);
}

// Everything winding down: a falling sawtooth through a closing filter with
// a wash of falling noise. Its envelope rises and falls symmetrically, so it
// also works played backwards (the game reverses it when time is undone).
Samples die_sound() {
    Rng rng(206);
    Phase a, b;
    Svf tone_f, air_f;
    const float len = 1.5f;
    return render(len, [&](float t) {
        float x = t / len;
        float hz = 900 * std::pow(50.f / 900, x);
        float wobble = 1 + 0.02f * sine(6 * t);
        float tone = 0.5f * saw(a.step(hz * wobble)) + 0.5f * saw(b.step(hz * 0.995f));
        float filtered = tone_f.run(tone, 200 + 4000 * (1 - x), 2.f);
        float band;
        air_f.run(rng.signed_unit(), 300 + 3000 * (1 - x), 1.8f, &band);
        float env = std::pow(std::sin(3.14159f * x), 0.6f);
        return env * (filtered + 0.5f * band);
    });
}

Job sound(std::string name, Samples (*make)()) {
    return {"sounds/" + name + ".wav", [make](const std::string& out) { return write_wav(out, make()); }};
}

}  // namespace

void add_sounds(Jobs& jobs) {
    jobs.push_back(sound("coin", coin));
    jobs.push_back(sound("pickup", pickup));
    jobs.push_back(sound("hit", hit));
    jobs.push_back(sound("jump", jump));
    jobs.push_back(sound("swoosh", swoosh));
    jobs.push_back(sound("click", click));
    jobs.push_back(sound("shield", shield));
    jobs.push_back(sound("timeshift", time_shift));
    jobs.push_back(sound("countdown", countdown));
    jobs.push_back(sound("warning", warning));
    jobs.push_back(sound("diesound", die_sound));
}

}  // namespace art
