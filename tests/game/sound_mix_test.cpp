// The effects against the music, measured on the game's own mixer: two games
// started alike play the same music in step; one of them also plays an
// effect, so the difference of their outputs is the effect as mixed, and the
// other's output is the music at that very moment.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "platform/audio/mixer.h"
#include "scripts/sfx.h"

namespace {

constexpr int kWindow = plat::Mixer::kRate / 100;  // 10 ms

double db(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-9)); }

// Left channel of `seconds` of the mix.
std::vector<float> mix_left(plat::Mixer& m, double seconds) {
    const int frames = int(seconds * plat::Mixer::kRate);
    std::vector<float> stereo(static_cast<std::size_t>(frames) * 2);
    std::vector<float> channel(static_cast<std::size_t>(frames));
    m.mix(stereo.data(), frames);
    for (int i = 0; i < frames; ++i) channel[std::size_t(i)] = stereo[std::size_t(i) * 2];
    return channel;
}

// RMS of each 10-ms window.
std::vector<double> window_rms(const std::vector<float>& s) {
    std::vector<double> out;
    for (std::size_t at = 0; at + kWindow <= s.size(); at += kWindow) {
        double sum = 0;
        for (std::size_t i = at; i < at + kWindow; ++i) sum += double(s[i]) * s[i];
        out.push_back(std::sqrt(sum / kWindow));
    }
    return out;
}

// With CATRUN_MIX_WAV set, the mix heard is also written there (16-bit mono)
// for a person to listen to or measure (sox FILE -n stats).
void write_wav(const char* path, const std::vector<float>& s) {
    std::ofstream f(path, std::ios::binary);
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xff));
    };
    const std::uint32_t data = std::uint32_t(s.size() * 2);
    f.write("RIFF", 4), put(36 + data, 4), f.write("WAVEfmt ", 8), put(16, 4), put(1, 2), put(1, 2);
    put(plat::Mixer::kRate, 4), put(plat::Mixer::kRate * 2, 4), put(2, 2), put(16, 2), f.write("data", 4), put(data, 4);
    for (float v : s) put(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767))), 2);
}

struct Heard {
    double effect_peak_db, music_rms_db, music_peak_db;
};

// The effect is what `with` holds beyond `without`; the music is measured
// over the windows where the effect sounds (within 20 dB of its peak).
Heard measure(const std::vector<float>& with, const std::vector<float>& without) {
    std::vector<float> effect(with.size());
    for (std::size_t i = 0; i < with.size(); ++i) effect[i] = with[i] - without[i];
    const std::vector<double> e = window_rms(effect), m = window_rms(without);
    const double peak = *std::max_element(e.begin(), e.end());
    double sum = 0, music_peak = 0;
    int n = 0;
    for (std::size_t w = 0; w < e.size(); ++w) {
        if (e[w] < peak * 0.1) continue;
        sum += m[w] * m[w];
        music_peak = std::max(music_peak, m[w]);
        ++n;
    }
    return {db(peak), db(std::sqrt(sum / std::max(n, 1))), db(music_peak)};
}

class SoundMix : public GameFixture {
protected:
    std::filesystem::path other_dir;
    std::unique_ptr<game::Game> other;

    void TearDown() override {
        other.reset();
        std::error_code ec;
        std::filesystem::remove_all(other_dir, ec);
        GameFixture::TearDown();
    }
    // Both games on the menu with the music up to its pitch.
    void boot_both() {
        boot();
        other_dir = dir.string() + "-quiet";
        std::filesystem::create_directories(other_dir);
        game::GameOptions o;
        o.headless = true;
        o.user_data = other_dir.string();
        o.seed = 7;
        o.lang = "en";
        other = std::make_unique<game::Game>(o);
        std::string err;
        ASSERT_TRUE(other->boot(&err)) << err;
        for (int i = 0; i < 150; ++i) {
            game->frame(1.0 / 60);
            other->frame(1.0 / 60);
        }
    }
};

// Every effect, at moments spread over more than the whole music, stands
// well above the music: its loudest 10 ms at least 12 dB over the music's
// level while it sounds, and above the music's own loudest 10 ms then.
TEST_F(SoundMix, EveryEffectIsHeardWellAboveTheMusicAtEveryMoment) {
    ASSERT_NO_FATAL_FAILURE(boot_both());
    ASSERT_TRUE(game->mixer().has("music"));
    const double kSlot = 1.7;  // the longest effect and a little silence
    double weakest_margin = 1e9;
    std::string weakest;
    double played = 0;
    std::vector<float> heard;
    for (int round = 0; played < 80; ++round)
        for (const game::SfxSound& s : game::sfx_sounds()) {
            ASSERT_TRUE(game->mixer().has(s.sound)) << s.sound;
            game::play_sfx(game->main(), s.sfx);
            const std::vector<float> with = mix_left(game->mixer(), kSlot);
            heard.insert(heard.end(), with.begin(), with.end());
            const Heard h = measure(with, mix_left(other->mixer(), kSlot));
            played += kSlot;
            const std::string at = std::string(s.sound) + " at " + std::to_string(played) + " s";
            EXPECT_GE(h.effect_peak_db - h.music_rms_db, 12) << at << ": effect " << h.effect_peak_db
                                                             << " dB, music " << h.music_rms_db << " dB RMS";
            EXPECT_GE(h.effect_peak_db - h.music_peak_db, 3) << at << ": effect " << h.effect_peak_db
                                                             << " dB, music's loudest " << h.music_peak_db << " dB";
            if (h.effect_peak_db - h.music_rms_db < weakest_margin) {
                weakest_margin = h.effect_peak_db - h.music_rms_db;
                weakest = at;
            }
        }
    if (const char* path = std::getenv("CATRUN_MIX_WAV")) write_wav(path, heard);
    RecordProperty("weakest", weakest + ": " + std::to_string(weakest_margin) + " dB");
    std::printf("weakest effect over the music: %s, %.1f dB\n", weakest.c_str(), weakest_margin);
}

}  // namespace
