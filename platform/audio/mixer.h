#pragma once
// A small software mixer: named sounds kept as float mono or stereo (as
// their files are), played by voices
// with a volume in dB, a pitch (playback rate), looping and reverse play, and
// a soft clipper on the sum so many loud sounds never crack.
//
// With a device, SDL's audio thread pulls samples through mix(). Without one
// (headless runs, tests) voices still exist and move on only when the caller
// drives them: mix() to get samples, or advance(seconds) once per frame so
// sounds end on time and playing() stays truthful.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

class Mixer {
public:
    static constexpr int kRate = 44100;     // frames per second of the mix
    static constexpr int kMaxVoices = 48;   // past this a new voice replaces the oldest one-shot
    static constexpr float kSilentDb = -80.f;  // at or below: silence

    Mixer() = default;
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Opens the default output at 44100 Hz float stereo; false when there is
    // no device (headless). SDL converts if the hardware wants another format.
    bool open_device();
    void close();
    bool device_open() const { return device_ != 0; }

    // Reads a WAV file, converted to floats at the mix rate; a mono file stays
    // mono (half the memory, played on both sides). A missing or broken file
    // returns false, and playing that name later is silent (voice -1).
    // Without a device nothing is heard: a 16-bit file at the mix rate is
    // then only measured, and its samples are read when first mixed (or when
    // a device opens), so a headless start reads no sound data.
    bool load(const std::string& name, const std::string& wav_path);
    // A sound made in code (and in tests): mono samples at `rate` frames/s.
    bool load_pcm(const std::string& name, std::vector<float> mono, int rate);
    bool has(const std::string& name) const;

    // Returns a voice id, or -1 when the sound is unknown or empty. Pitch 2
    // plays twice as fast (an octave up); reverse starts at the end.
    int play(const std::string& name, float volume_db, float pitch, bool loop, bool reverse = false);
    // Fades the voice out over a few milliseconds (no click); playing() turns
    // false at once.
    void stop(int voice);
    void stop_all();
    void set_volume_db(int voice, float db);
    void set_pitch(int voice, float pitch);
    bool playing(int voice) const;
    // Scales the whole mix at once, voices already playing included.
    void set_master_db(float db);
    float master_db() const;

    // Writes `frames` interleaved stereo frames (the audio callback's work).
    void mix(float* out_stereo, int frames);
    // Moves every voice on by real seconds without producing sound; for
    // running without a device. Does nothing while a device is open.
    void advance(double seconds);

private:
    struct Sound {
        int channels = 2;  // 1 or 2
        int rate = kRate;
        size_t frame_count = 0;
        size_t frames() const { return frame_count; }
        // Interleaved when stereo; read from the file first if still waiting.
        const float* data() const;
        mutable std::vector<float> samples;
        // The file's 16-bit samples not read yet: where they are.
        mutable std::string waiting_file;
        mutable long waiting_offset = 0;
    };
    struct Voice {
        int id = 0;
        std::shared_ptr<const Sound> sound;
        double pos = 0;    // in the sound's frames
        double step = 1;   // sound frames per mix frame, always > 0
        float gain = 1, target_gain = 1;
        bool loop = false, reverse = false;
        bool stopping = false;
        int fade_left = 0;  // frames of fade-out still to play once stopping
        bool done = false;
    };

    static void callback(void* self, unsigned char* stream, int len);
    static float gain_of(float db);
    static double step_of(const Sound& s, float pitch);
    void add_voice(Voice& v, float* out, int frames);
    static void move_voice(Voice& v, double mix_frames);
    Voice* find(int voice);
    const Voice* find(int voice) const;
    void insert_sound(const std::string& name, std::shared_ptr<const Sound> s);
    static bool read_pcm16(const std::string& path, long offset, const Sound& s);

    mutable std::mutex mutex_;  // voices_, sounds_, master_: shared with the audio thread
    std::unordered_map<std::string, std::shared_ptr<const Sound>> sounds_;
    std::vector<Voice> voices_;
    int next_id_ = 1;
    float master_ = 1;
    float master_db_ = 0;
    double advance_carry_ = 0;
    uint32_t device_ = 0;  // SDL_AudioDeviceID
    bool inited_audio_ = false;
};

}  // namespace plat
