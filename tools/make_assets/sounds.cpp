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

// A lane change: a short, bright whoosh past the ear, quicker and higher
// than the jump's rising tone, with a tick at its start so it reads even
// under the music.
Samples lane() {
    Rng rng(207);
    Svf f;
    const float len = 0.2f;
    return render(len, [&](float t) {
        float x = t / len;
        float band;
        f.run(rng.signed_unit(), 1200 + 4200 * x, 3.f, &band);
        float tick = ad(t, 0.0005f, 0.008f) * sine(1800 * t);
        // saturated, so the whoosh is dense rather than a thin hiss
        return std::tanh(6 * band * std::pow(std::sin(3.14159f * x), 0.8f)) + 0.5f * tick;
    });
}

// A crash into a barrel or a block: a deep body blow, a metal clang with
// inharmonic partials and a rattle of debris after it.
Samples crash() {
    Rng rng(208);
    OnePole lp, hp;
    Phase thump;
    return render(0.7f, [&](float t) {
        float body = sine(thump.step(38 + 140 * std::exp(-t * 22))) * ad(t, 0.001f, 0.2f);
        const float partials[] = {310, 537, 811, 1190};
        float clang = 0;
        for (int i = 0; i < 4; ++i) clang += sine(partials[i] * t) * std::exp(-t * (9 + 4 * i));
        float n = rng.signed_unit();
        float crunch = lp.lp(n, 1400 + 3000 * std::exp(-t * 20)) * ad(t, 0.0005f, 0.09f);
        // debris: sparse clicks thinning out
        float grain = rng.uniform() < 0.004f * std::exp(-t * 5) ? 1.f : 0.f;
        float rattle = (n - hp.lp(n, 3000)) * grain * 4;
        return std::tanh(2.4f * (1.1f * body + 0.35f * clang + 1.4f * crunch) + rattle);
    });
}

// A car hit: a horn's blast, then crumpling metal and breaking glass.
Samples car_crash() {
    Rng rng(209);
    OnePole lp, glass_hp;
    Phase horn_a, horn_b, thump;
    return render(1.0f, [&](float t) {
        float horn = gate(t, 0, 0.32f, 0.01f) * (soft_square(horn_a.step(415), 2) + soft_square(horn_b.step(523), 2)) * 0.35f;
        float ti = t - 0.08f;
        float impact = 0;
        if (ti > 0) {
            float body = sine(thump.step(45 + 90 * std::exp(-ti * 15))) * ad(ti, 0.001f, 0.25f);
            float n = rng.signed_unit();
            float crumple = lp.lp(n, 700 + 2500 * std::exp(-ti * 8)) * ad(ti, 0.001f, 0.22f);
            float shards = (n - glass_hp.lp(n, 5000)) * ad(ti, 0.002f, 0.3f) * (0.6f + 0.4f * sine(37 * ti));
            impact = 1.2f * body + 1.3f * crumple + 0.7f * shards;
        }
        return std::tanh(1.8f * (horn + impact));
    });
}

// Falling into a pit: a whistle that drops away and a dull thud far below.
Samples pit_fall() {
    Phase whistle, thud;
    OnePole lp;
    Rng rng(210);
    const float len = 1.3f;
    return render(len, [&](float t) {
        float hz = 1400 * std::pow(0.18f, std::min(t / 0.9f, 1.f));
        float fall = sine(whistle.step(hz)) * gate(t, 0, 0.9f, 0.02f) * (1 - 0.6f * t / 0.9f);
        float air = lp.lp(rng.signed_unit(), 900) * gate(t, 0, 0.9f, 0.05f) * 0.8f;
        float tt = t - 0.9f;
        float land = tt > 0 ? sine(thud.step(32 + 60 * std::exp(-tt * 20))) * ad(tt, 0.002f, 0.15f) * 1.3f : 0;
        return 0.6f * fall + air + land;
    });
}

// A pill taken: the colour comes back, a bright rising sweep into a major
// chord (unlike the coin's ping or the box's arpeggio).
Samples pill() {
    Phase sweep;
    return render(0.8f, [&](float t) {
        float hz = 300 * std::pow(4.f, std::min(t / 0.25f, 1.f));
        float rise = gate(t, 0, 0.28f, 0.01f) * (0.6f * sine(sweep.step(hz)) + 0.4f * tri(sweep.ph * 2));
        float chord = 0;
        const float notes[] = {784, 988, 1175, 1568};
        for (float n : notes) chord += sine(n * t) * ad(t - 0.22f, 0.01f, 0.25f);
        return rise + 0.4f * chord;
    });
}

// A material box opened: a hollow wooden knock, then the rising arpeggio.
Samples box_open() {
    Samples s = pickup();
    Phase knock;
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        s[i] = 0.75f * s[i] + 0.9f * sine(knock.step(180 + 120 * std::exp(-t * 40))) * ad(t, 0.001f, 0.04f);
    }
    normalize(s);
    declick(s);
    return s;
}

// The rush of air at speed: two seconds of band-passed noise that loops
// without a seam (filtered twice round the buffer, as the music's wind).
Samples wind() {
    Rng rng(211);
    const std::size_t n = samples_for(2.0f);
    Samples noise(n), s(n);
    for (float& v : noise) v = rng.signed_unit();
    Svf f;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            float t = float(i) / kRate;
            // a slow gust: the centre wanders, a whole number of times a loop
            float centre = 700 + 350 * std::sin(kTau * t / 2.0f) + 150 * std::sin(kTau * 3 * t / 2.0f);
            float band;
            f.run(noise[i], centre, 1.4f, &band);
            if (pass == 1) s[i] = band * (0.8f + 0.2f * std::sin(kTau * 2 * t / 2.0f));
        }
    normalize(s);
    return s;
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
        float sparkle = (noise - hp.lp(noise, 5000)) * ad(t, 0.01f, 0.12f) * 0.3f;
        return std::tanh(1.5f * ad(t, 0.04f, 0.3f) * v * 0.3f * shimmer) + sparkle;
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
    jobs.push_back(sound("hit", hit));
    jobs.push_back(sound("jump", jump));
    jobs.push_back(sound("click", click));
    jobs.push_back(sound("shield", shield));
    jobs.push_back(sound("timeshift", time_shift));
    jobs.push_back(sound("countdown", countdown));
    jobs.push_back(sound("warning", warning));
    jobs.push_back(sound("diesound", die_sound));
    jobs.push_back(sound("lane", lane));
    jobs.push_back(sound("crash", crash));
    jobs.push_back(sound("carcrash", car_crash));
    jobs.push_back(sound("pitfall", pit_fall));
    jobs.push_back(sound("pill", pill));
    jobs.push_back(sound("box", box_open));
    jobs.push_back(sound("wind", wind));
}

}  // namespace art
