// The software mixer, driven without a device: loudness in dB, pitch as rate,
// looping, reverse play, stopping, and a sum that never leaves full scale.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

using plat::Mixer;

namespace {

// Plays Mixer by hand: a test loads generated samples, starts voices and pulls frames through mix
// on its own thread, so results depend on frame counts and not on the clock. Helpers make the
// input, collect the interleaved stereo output and reduce it to a peak or a length in frames.
// Voices are addressed by the id that play returns, and -1 stands for no voice. Volume changes and
// stops fade out over a short stretch, which is why several tests render one buffer and judge the
// next. Later tests cover WAV files, a second thread and the optional device.
constexpr int kRate = Mixer::kRate;

// At a rate of 44100 the default 441 Hz repeats every 100 frames and has a sample right on its
// crest, so the peak of the output can be compared directly with the amplitude.
std::vector<float> sine(int frames, float amplitude, double hz = 441.0, int rate = kRate) {
    std::vector<float> s(size_t(frames), 0.f);
    for (int i = 0; i < frames; ++i) s[size_t(i)] = amplitude * float(std::sin(2 * M_PI * hz * i / rate));
    return s;
}

// No two samples are equal, so an output value tells which sample was read. It starts above zero:
// ramp(100, 0.5) runs from 0.005 to 0.5, and a zero in the output can't be mistaken for sound.
std::vector<float> ramp(int frames, float top) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[size_t(i)] = top * float(i + 1) / float(frames);
    return s;
}

// A frame is a left and a right value side by side, so frame i is found at 2 * i and 2 * i + 1.
std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(size_t(frames) * 2, 99.f);  // garbage the mixer must overwrite
    m.mix(out.data(), frames);
    return out;
}

float peak(const std::vector<float>& stereo) {
    float p = 0;
    for (float v : stereo) p = std::max(p, std::fabs(v));
    return p;
}

// Frames mixed until the voice stops playing, in steps of one frame.
int frames_until_done(Mixer& m, int voice, int limit) {
    float out[2];
    for (int n = 0; n < limit; ++n) {
        // Asking before mixing makes n the number of frames the voice really lasted.
        if (!m.playing(voice)) return n;
        m.mix(out, 1);
    }
    // Still playing, or ended with the very last step, so the limit must be larger than the length
    // a test expects.
    return -1;
}

TEST(Mixer, VolumeInDecibels) {
    struct Case {
        float db;
        float ratio;  // of the 0 dB peak
    } cases[] = {{0.f, 1.f}, {-6.f, 0.501187f}, {-20.f, 0.1f}, {-40.f, 0.01f}, {-80.f, 0.f}, {-120.f, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        Mixer m;
        ASSERT_TRUE(m.load_pcm("tone", sine(4410, 0.5f), kRate));
        int v = m.play("tone", c.db, 1.f, false);
        ASSERT_GE(v, 0);
        auto out = render(m, 4410);
        // The gain is 10^(db / 20), so -20 dB turns 0.5 into 0.05. The tolerance is too wide to
        // show that -80 dB is exact silence; SetVolumeChangesLaterOutput checks that.
        EXPECT_NEAR(peak(out), 0.5f * c.ratio, 0.002f);
    }
}

TEST(Mixer, BothChannelsCarryAMonoSound) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("tone", sine(1000, 0.4f), kRate));
    m.play("tone", 0.f, 1.f, false);
    auto out = render(m, 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[size_t(2 * i)], out[size_t(2 * i + 1)]) << i;
    // Two silent channels would be equal too, so the sound has to be there.
    EXPECT_GT(peak(out), 0.39f);
}

TEST(Mixer, SetVolumeChangesLaterOutput) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("tone", sine(44100, 0.5f), kRate));
    int v = m.play("tone", 0.f, 1.f, true);
    render(m, 1000);
    m.set_volume_db(v, -20.f);
    auto fading = render(m, 1000);  // the change is spread over this buffer
    auto after = render(m, 1000);
    EXPECT_NEAR(peak(after), 0.05f, 0.002f);
    // The fade starts from the old level, so its buffer must still be louder than the one after
    // it.
    EXPECT_GT(peak(fading), peak(after));
    m.set_volume_db(v, -80.f);
    // Takes up the fade to silence; the next buffer must then be exactly zero.
    render(m, 1000);
    EXPECT_EQ(peak(render(m, 1000)), 0.f);
    EXPECT_TRUE(m.playing(v)) << "silent is not stopped";
}

TEST(Mixer, PitchIsPlaybackRate) {
    // 1000 frames at its own rate: pitch p lasts ceil(1000 / p) frames.
    struct Case {
        float pitch;
        bool reverse;
        int frames;
    } cases[] = {{1.f, false, 1000}, {2.f, false, 500}, {0.5f, false, 2000}, {3.f, false, 334},
                 {1.f, true, 1000},  {2.f, true, 500}};
    // The length rounds up: at pitch 3 the position passes 1000 after 333.3 steps, so frame 334 is
    // the last with sound. The constant level of 0.3 would show up in any frame read beyond the
    // end.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pitch) + (c.reverse ? " reverse" : ""));
        Mixer m;
        ASSERT_TRUE(m.load_pcm("s", std::vector<float>(1000, 0.3f), kRate));
        int v = m.play("s", 0.f, c.pitch, false, c.reverse);
        EXPECT_EQ(frames_until_done(m, v, 5000), c.frames);
        // Starts at 1, so a zero afterwards shows that mix wrote silence and didn't just leave the
        // buffer alone.
        float out[2] = {1, 1};
        m.mix(out, 1);
        EXPECT_EQ(out[0], 0.f) << "sound after the end";
    }
}

TEST(Mixer, SoundRateIsHonoured) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("half", std::vector<float>(1000, 0.3f), kRate / 2));
    int v = m.play("half", 0.f, 1.f, false);
    // At half the mix rate a sample lasts two output frames, so 1000 samples take 2000 frames at
    // pitch 1.
    EXPECT_EQ(frames_until_done(m, v, 5000), 2000);
}

TEST(Mixer, PitchInterpolatesBetweenSamples) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("steps", {0.f, 0.4f, 0.2f, 0.6f}, kRate));
    m.play("steps", 0.f, 0.5f, false);
    auto out = render(m, 8);
    // Positions advance by 0.5: frame 1 lies between 0 and 0.4 and gives 0.2, frame 3 between 0.4
    // and 0.2 and gives 0.3. Frame 7 is past the last sample with nothing to follow, so it holds
    // 0.6.
    const float expected[] = {0.f, 0.2f, 0.4f, 0.3f, 0.2f, 0.4f, 0.6f, 0.6f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[size_t(2 * i)], expected[i], 1e-6f) << i;
}

TEST(Mixer, LoopInterpolatesAcrossTheSeam) {
    // Halfway between the last sample and the first, a loop reads their mean.
    Mixer m;
    ASSERT_TRUE(m.load_pcm("two", {0.f, 0.4f}, kRate));
    m.play("two", 0.f, 0.5f, true);
    auto out = render(m, 8);
    // Frame 3 is at position 1.5, where the next sample is the first one again: (0.4 + 0) / 2 =
    // 0.2. A one-shot would hold 0.4 there.
    const float expected[] = {0.f, 0.2f, 0.4f, 0.2f, 0.f, 0.2f, 0.4f, 0.2f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[size_t(2 * i)], expected[i], 1e-6f) << i;
}

TEST(Mixer, SetPitchTakesEffect) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("s", std::vector<float>(1000, 0.3f), kRate));
    int v = m.play("s", 0.f, 1.f, false);
    render(m, 500);
    m.set_pitch(v, 2.f);
    // Half of the 1000 samples are left, and at double rate they take 250 frames.
    EXPECT_EQ(frames_until_done(m, v, 5000), 250);
}

TEST(Mixer, LoopKeepsPlaying) {
    Mixer m;
    auto data = ramp(100, 0.5f);
    ASSERT_TRUE(m.load_pcm("r", data, kRate));
    int v = m.play("r", 0.f, 1.f, true);
    auto out = render(m, 1050);
    EXPECT_TRUE(m.playing(v));
    // 1050 frames are ten and a half passes, so this covers ten seams; a sample lost or doubled at
    // one would shift the frames after it.
    for (int i = 0; i < 1050; ++i) ASSERT_FLOAT_EQ(out[size_t(2 * i)], data[size_t(i % 100)]) << i;
    m.advance(60.0);
    EXPECT_TRUE(m.playing(v));
}

TEST(Mixer, ReversePlaysSamplesBackwards) {
    Mixer m;
    auto data = ramp(300, 0.6f);
    ASSERT_TRUE(m.load_pcm("r", data, kRate));
    int v = m.play("r", 0.f, 1.f, false, true);
    auto out = render(m, 320);
    for (int i = 0; i < 300; ++i) ASSERT_FLOAT_EQ(out[size_t(2 * i)], data[size_t(299 - i)]) << i;
    // The buffer is 20 frames longer than the sound, and the rest must be overwritten with
    // silence.
    for (int i = 300; i < 320; ++i) ASSERT_EQ(out[size_t(2 * i)], 0.f) << i;
    EXPECT_FALSE(m.playing(v));
}

TEST(Mixer, ReverseLoopWrapsToTheEnd) {
    Mixer m;
    auto data = ramp(50, 0.5f);
    ASSERT_TRUE(m.load_pcm("r", data, kRate));
    m.play("r", 0.f, 1.f, true, true);
    auto out = render(m, 175);
    // Frame 49 reads sample 0 and frame 50 starts again at sample 49. The 175 frames hold three
    // full passes and half of another.
    for (int i = 0; i < 175; ++i) ASSERT_FLOAT_EQ(out[size_t(2 * i)], data[size_t(49 - i % 50)]) << i;
}

TEST(Mixer, StopSilences) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("tone", sine(44100, 0.5f), kRate));
    int a = m.play("tone", 0.f, 1.f, true);
    int b = m.play("tone", 0.f, 1.f, true);
    render(m, 100);
    m.stop(a);
    // The voice counts as stopped at once, although its fade is still to be mixed.
    EXPECT_FALSE(m.playing(a));
    EXPECT_TRUE(m.playing(b));
    m.stop(b);
    auto tail = render(m, 1000);  // a short fade, then nothing
    EXPECT_GT(peak(tail), 0.f);
    // The fade may take up to 300 frames; the index is doubled because the buffer holds two values
    // a frame.
    for (size_t i = 2 * 300; i < tail.size(); ++i) ASSERT_EQ(tail[i], 0.f) << i;
    EXPECT_EQ(peak(render(m, 1000)), 0.f);
    m.stop(a);  // twice, and unknown ids, are harmless
    m.stop(-1);
    m.stop(12345);
}

TEST(Mixer, StopAll) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("tone", sine(44100, 0.5f), kRate));
    std::vector<int> voices;
    for (int i = 0; i < 5; ++i) voices.push_back(m.play("tone", -6.f, 1.f + 0.1f * float(i), true));
    m.stop_all();
    for (int v : voices) EXPECT_FALSE(m.playing(v));
    // This buffer takes up the fades of the stopped voices, so the next one must be exactly
    // silent.
    render(m, 1000);
    EXPECT_EQ(peak(render(m, 1000)), 0.f);
}

TEST(Mixer, LoudSumNeverClips) {
    Mixer m;
    const auto tone = sine(4410, 1.f);
    ASSERT_TRUE(m.load_pcm("tone", tone, kRate));
    // 6 dB is a gain of about 2, so eight voices in step add up to nearly 16 times full scale.
    for (int i = 0; i < 8; ++i) m.play("tone", 6.f, 1.f, false);
    auto out = render(m, 4410);
    EXPECT_LE(peak(out), 1.f);
    // The peak must also stay near full scale, so the limit can't be met by turning everything
    // down.
    EXPECT_GT(peak(out), 0.95f);
    // Louder in stays louder out: the clipper bends, it doesn't fold back.
    std::vector<std::pair<float, float>> in_out;
    for (int i = 0; i < 4410; ++i) in_out.push_back({tone[size_t(i)], out[size_t(2 * i)]});
    // Sorting by input level puts the outputs in the order they should rise. Pairs with equal
    // input are sorted by output, so ties can't fail, and the small margin below allows for
    // rounding.
    std::sort(in_out.begin(), in_out.end());
    for (size_t i = 1; i < in_out.size(); ++i) ASSERT_GE(in_out[i].second, in_out[i - 1].second - 1e-6f);
}

TEST(Mixer, MasterVolume) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("tone", sine(4410, 0.5f), kRate));
    m.set_master_db(-20.f);
    m.play("tone", 0.f, 1.f, false);
    EXPECT_NEAR(peak(render(m, 4410)), 0.05f, 0.002f);
    m.set_master_db(-80.f);
    // The first voice ended with the 4410 frames before, so this one sounds alone. No buffer is
    // thrown away here: the new master level has to apply from the first frame.
    m.play("tone", 0.f, 1.f, false);
    EXPECT_EQ(peak(render(m, 4410)), 0.f);
}

TEST(Mixer, UnknownSoundsAreSilent) {
    Mixer m;
    EXPECT_EQ(m.play("nothing", 0.f, 1.f, true), -1);
    EXPECT_FALSE(m.playing(-1));
    // Calls with the id of a failed play must do nothing, so callers can pass it on unchecked.
    m.set_volume_db(-1, 0.f);
    m.set_pitch(-1, 2.f);
    // Empty data and a rate of 0 are refused, and a refused name stays unknown: playing it returns
    // -1 like any other missing sound.
    EXPECT_FALSE(m.load_pcm("empty", {}, kRate));
    EXPECT_FALSE(m.load_pcm("bad", {0.1f}, 0));
    EXPECT_EQ(m.play("empty", 0.f, 1.f, false), -1);
    EXPECT_FALSE(m.load("missing", "/nonexistent/missing.wav"));
    EXPECT_FALSE(m.has("missing"));
    EXPECT_EQ(m.play("missing", 0.f, 1.f, false), -1);
    EXPECT_EQ(peak(render(m, 100)), 0.f);
}

TEST(Mixer, OddPitchesStayUsable) {
    // Zero, negative or NaN pitch from a script must neither hang nor crash.
    for (float p : {0.f, -2.f, NAN, INFINITY}) {
        SCOPED_TRACE(p);
        Mixer m;
        ASSERT_TRUE(m.load_pcm("s", std::vector<float>(100, 0.3f), kRate));
        int v = m.play("s", 0.f, p, false);
        // The limit leaves room for a pitch as low as 1/64, at which 100 samples last 6400 frames.
        // A voice that hangs gives -1 and one that never started gives 0, and both fail.
        EXPECT_GE(frames_until_done(m, v, 100 * 64 + 10), 1);
    }
}

TEST(Mixer, VoiceIdsAreNotReused) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("s", std::vector<float>(10, 0.3f), kRate));
    int first = m.play("s", 0.f, 1.f, false);
    // Runs past the 10 samples, so the first voice is over and its place is free before the second
    // starts.
    render(m, 20);
    int second = m.play("s", 0.f, 1.f, false);
    EXPECT_NE(first, second);
    // An old id must not reach the newer voice, or a late stop or volume change would hit the
    // wrong sound.
    EXPECT_FALSE(m.playing(first));
    EXPECT_TRUE(m.playing(second));
}

TEST(Mixer, TooManyVoicesReplaceTheOldestOneShot) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("s", std::vector<float>(44100, 0.01f), kRate));
    const int music = m.play("s", 0.f, 1.f, true);
    std::vector<int> shots;
    // The loop takes one place and leaves kMaxVoices - 1 for effects. Two more than kMaxVoices are
    // started, three too many, so the first three have to go.
    for (int i = 0; i < Mixer::kMaxVoices + 2; ++i) shots.push_back(m.play("s", 0.f, 1.f, false));
    EXPECT_TRUE(m.playing(music)) << "the loop was dropped for an effect";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.playing(shots[size_t(i)])) << i;
    for (size_t i = 3; i < shots.size(); ++i) EXPECT_TRUE(m.playing(shots[i])) << i;

    // With only loops left, the oldest loop makes room.
    Mixer loops;
    ASSERT_TRUE(loops.load_pcm("s", std::vector<float>(100, 0.01f), kRate));
    std::vector<int> all;
    // One loop more than there are places, so just the first is pushed out.
    for (int i = 0; i < Mixer::kMaxVoices + 1; ++i) all.push_back(loops.play("s", 0.f, 1.f, true));
    EXPECT_FALSE(loops.playing(all[0]));
    EXPECT_TRUE(loops.playing(all[1]));
    EXPECT_TRUE(loops.playing(all.back()));
}

TEST(Mixer, ReloadKeepsPlayingVoicesSafe) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("s", std::vector<float>(1000, 0.3f), kRate));
    int v = m.play("s", 0.f, 1.f, false);
    // Replaces the sound under the same name with one of 10 samples while the voice still has 1000
    // to play. The voice must keep hold of the old data, or it would read past the end of the new.
    ASSERT_TRUE(m.load_pcm("s", std::vector<float>(10, 0.1f), kRate));
    auto out = render(m, 1000);
    EXPECT_FLOAT_EQ(out[2 * 999], 0.3f);  // the old sound plays out whole
    EXPECT_FALSE(m.playing(v));
}

TEST(Mixer, AdvanceMovesVoicesWithoutADevice) {
    Mixer m;
    ASSERT_TRUE(m.load_pcm("half", sine(kRate / 2, 0.5f), kRate));  // 0.5 s
    int v = m.play("half", 0.f, 1.f, false);
    int fast = m.play("half", 0.f, 2.f, false);
    // The sound lasts 0.5 s at pitch 1 but 0.25 s at pitch 2, so 0.3 s ends just the fast voice.
    m.advance(0.3);
    EXPECT_TRUE(m.playing(v));
    EXPECT_FALSE(m.playing(fast));
    // Twelve steps make the missing 0.2 s and reach the end exactly. Dropping a fraction of a
    // frame at each step would leave the voice still playing.
    for (int i = 0; i < 12; ++i) m.advance(1.0 / 60);  // frame-sized steps add up
    EXPECT_FALSE(m.playing(v));
    int stopped = m.play("half", 0.f, 1.f, true);
    m.stop(stopped);
    // Time passed this way also uses up the fade of a stopped voice, so the render afterwards
    // finds nothing left.
    m.advance(0.01);
    EXPECT_EQ(peak(render(m, 100)), 0.f);
}

// Writes a plain 44-byte header and then the samples, with stereo ones in left, right order. The
// numbers go out in the machine's byte order, which matches WAV's little-endian layout on
// little-endian machines. The stream closes on return, so the file is complete when a test loads
// it.
void write_wav_s16(const std::string& path, int rate, int channels, const std::vector<int16_t>& samples) {
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    uint32_t data_bytes = uint32_t(samples.size() * 2);
    o.write("RIFF", 4);
    // The size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's head, 36 in total, plus the samples.
    u32(o, 36 + data_bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);  // PCM
    u16(o, uint16_t(channels));
    u32(o, uint32_t(rate));
    // Bytes per second; the next field is the size of one frame, 2 bytes for each channel.
    u32(o, uint32_t(rate * 2 * channels));
    u16(o, uint16_t(2 * channels));
    u16(o, 16);
    o.write("data", 4);
    u32(o, data_bytes);
    o.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(data_bytes));
}

void write_wav_s16_mono(const std::string& path, int rate, const std::vector<int16_t>& samples) {
    write_wav_s16(path, rate, 1, samples);
}

// Files already at the mix rate (all of the game's own) play sample for
// sample: a mono file on both sides, a stereo one side by side.
TEST(Mixer, WavAtTheMixRatePlaysSampleForSample) {
    struct Case {
        int channels;
        std::vector<int16_t> samples;
        std::vector<float> left, right;
    };
    // A 16-bit sample is divided by 32768, so 16384 becomes 0.5 and -8192 becomes -0.25. The six
    // stereo values are three frames, taken alternately for left and right.
    const Case cases[] = {
        {1, {16384, -8192, 0, 12000}, {0.5f, -0.25f, 0.f, 12000 / 32768.f}, {0.5f, -0.25f, 0.f, 12000 / 32768.f}},
        {2, {16384, -8192, 4096, 0, -16384, 20000}, {0.5f, 0.125f, -0.5f}, {-0.25f, 0.f, 20000 / 32768.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        // The process id keeps test runs going on at the same time from sharing a file.
        std::string path = "/tmp/mixer_test_rate_" + std::to_string(getpid()) + ".wav";
        write_wav_s16(path, kRate, c.channels, c.samples);
        Mixer m;
        const bool loaded = m.load("s", path);
        ASSERT_TRUE(loaded);
        m.play("s", 0.f, 1.f, false);
        auto out = render(m, int(c.left.size()) + 1);  // without a device the samples are read here
        // Removed only after the render, which still needs the file here.
        std::remove(path.c_str());
        for (size_t f = 0; f < c.left.size(); ++f) {
            EXPECT_FLOAT_EQ(out[2 * f], c.left[f]) << f;
            EXPECT_FLOAT_EQ(out[2 * f + 1], c.right[f]) << f;
        }
        EXPECT_EQ(out[2 * c.left.size()], 0.f) << "the sound ends with its last frame";
    }
}

TEST(Mixer, LoadsAWavFileIntoTheMixFormat) {
    // 0.1 s of a steady half-scale level at 22050 Hz: after conversion it
    // lasts 0.1 s at the mix rate and keeps its level on both channels.
    std::string path = "/tmp/mixer_test_" + std::to_string(getpid()) + ".wav";
    write_wav_s16_mono(path, 22050, std::vector<int16_t>(2205, 16384));
    Mixer m;
    bool loaded = m.load("level", path);
    std::remove(path.c_str());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(m.has("level"));
    int v = m.play("level", 0.f, 1.f, false);
    // 2205 frames are half of the 0.1 s at 44100, so the voice is still in the middle of its
    // sound.
    auto out = render(m, 2205);
    // 2 * 2205 / 2 is index 2205, the right value of frame 1102, and the index after it is the
    // left value of frame 1103. Both lie near the middle of the buffer, away from any edge effects
    // of the conversion.
    EXPECT_NEAR(out[2 * 2205 / 2], 0.5f, 0.01f);
    EXPECT_NEAR(out[2 * 2205 / 2 + 1], 0.5f, 0.01f);
    int left = frames_until_done(m, v, 10000);
    // Doubling the rate turns 2205 samples into about 4410 frames; the margin of 50 leaves room
    // for the resampler at the ends.
    EXPECT_NEAR(2205 + left, 4410, 50);
}

TEST(Mixer, BrokenWavIsRefused) {
    std::string path = "/tmp/mixer_test_bad_" + std::to_string(getpid()) + ".wav";
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before load opens it.
    std::ofstream(path, std::ios::binary) << "RIFF not really a wave file";
    Mixer m;
    EXPECT_FALSE(m.load("bad", path));
    std::remove(path.c_str());
    EXPECT_EQ(m.play("bad", 0.f, 1.f, false), -1);
}

TEST(Mixer, ControlFromAnotherThreadWhileMixing) {
    // The audio thread mixes while the game starts and stops voices.
    Mixer m;
    ASSERT_TRUE(m.load_pcm("s", sine(2000, 0.2f), kRate));
    std::atomic<bool> run{true};
    std::atomic<int> buffers{0};
    std::thread audio([&] {
        std::vector<float> out(512 * 2);
        while (run) {
            m.mix(out.data(), 512);
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is caught as well as a value above full scale.
            for (float v : out)
                if (!(std::fabs(v) <= 1.f)) std::abort();
            ++buffers;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // The remainders mix loops with one-shots, both directions and pitches from 0.5 to 2, so
        // the thread meets many combinations.
        int v = m.play("s", -6.f, 0.5f + float(i % 7) * 0.25f, i % 3 == 0, i % 2 == 0);
        m.set_volume_db(v, -12.f);
        m.set_pitch(v, 1.5f);
        if (i % 5 == 0) m.stop(v);
        // Swaps the samples for a different length while voices may still be reading the old ones.
        if (i % 97 == 0) m.load_pcm("s", sine(1000 + i, 0.2f), kRate);
        (void)m.playing(v);
    }
    m.stop_all();
    while (buffers < 50) std::this_thread::yield();
    // The thread must have ended before the renders below, so that mix is again called from one
    // thread at a time.
    run = false;
    audio.join();
    render(m, 1000);
    EXPECT_EQ(peak(render(m, 1000)), 0.f);
}

TEST(Mixer, DeviceIsOptional) {
    // Headless machines have no sound card: either outcome must leave a
    // working mixer.
    Mixer m;
    bool opened = m.open_device();
    EXPECT_EQ(m.device_open(), opened);
    ASSERT_TRUE(m.load_pcm("s", std::vector<float>(100, 0.3f), kRate));
    // Holds with or without a device: playing a loaded sound doesn't depend on an open one.
    EXPECT_GE(m.play("s", 0.f, 1.f, false), 0);
    m.close();
    EXPECT_FALSE(m.device_open());
    // Closing a second time must do no harm.
    m.close();
}

}  // namespace
