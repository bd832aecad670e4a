/*
 * Mixes named sounds into one stereo float stream. Loading puts immutable-looking shared sounds in
 * a map, play() makes a voice that points at one, and mix() adds up the voices, drops the finished
 * ones, then applies the master gain and the clipper. With a device open SDL's audio thread calls
 * mix(), so voices, sounds and master gain are touched only under mutex_; without one, advance()
 * moves the voices by the same end and loop rules. Changes to volume and stops are only noted by
 * the caller's thread and carried out gradually while mixing.
 */
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

// 44100 / 200 gives 220 whole frames.
constexpr int kFadeFrames = Mixer::kRate / 200;  // 5 ms: long enough to hide the cut
constexpr float kKnee = 0.75f;                    // the clipper is exactly linear below this

// Linear up to the knee, then bends smoothly (same slope at the knee) towards
// but never past full scale.
float soft_clip(float x) {
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    // The quarter above the knee is squeezed through tanh, whose slope is 1 at zero, so the curve
    // has no corner. An input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94.
    float bent = kKnee + (1.f - kKnee) * std::tanh((a - kKnee) / (1.f - kKnee));
    return std::copysign(bent, x);
}

}  // namespace

Mixer::~Mixer() { close(); }

bool Mixer::open_device() {
    if (device_) return true;
    // Audio that was already running is left for its owner to end; inited_audio_ records whether
    // close() has a quit to do.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        inited_audio_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::callback;
    want.userdata = this;
    // No obtained format: SDL converts to exactly this one for us.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
        if (inited_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        inited_audio_ = false;
        return false;
    }
    {
        // The device starts out paused, so no callback competes for the lock while the files are
        // read.
        std::lock_guard lock(mutex_);
        for (auto& named : sounds_) named.second->data();  // read now, never in the audio callback
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Mixer::close() {
    // Not under mutex_: closing waits for a running callback, which takes it.
    if (device_) SDL_CloseAudioDevice(device_);
    // Sounds and voices stay, and with the device gone advance() takes over moving them.
    device_ = 0;
    if (inited_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    inited_audio_ = false;
}

void Mixer::callback(void* self, unsigned char* stream, int len) {
    // Two floats make a frame of 8 bytes, so 8192 bytes are 1024 frames.
    static_cast<Mixer*>(self)->mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

namespace {

// Built byte by byte, so it does not depend on the machine's byte order. The top byte is widened
// first because shifting it as an int could reach the sign bit.
std::uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Where the samples of a plain 16-bit PCM WAV file are, from its chunk
// headers alone. False for any other file: SDL reads those.
struct Pcm16 {
    int channels = 0, rate = 0;
    long offset = 0;
    std::size_t bytes = 0;
};
// Walks the chunks until "data" turns up, skipping those it does not know. Any doubt ends in
// false, which costs only the slower path through SDL.
bool find_pcm16(const std::string& path, Pcm16& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[12];
    bool ok = std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    bool have_format = false;
    while (ok) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, f) != 8) {
            ok = false;
            break;
        }
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || std::fread(fmt, 1, 16, f) != 16) {
                ok = false;
                break;
            }
            out.channels = le16(fmt + 2);
            out.rate = int(le32(fmt + 4));
            // Format tag 1 is plain PCM. The frame size must also agree with the channel count, 2
            // bytes for mono or 4 for stereo, because later reads assume tightly packed samples.
            have_format = le16(fmt) == 1 && (out.channels == 1 || out.channels == 2) &&
                          le16(fmt + 12) == 2 * out.channels && le16(fmt + 14) == 16;
            // A chunk of odd size is followed by a padding byte, hence size & 1. A format chunk of
            // 18 bytes has 2 left to skip after the 16 read here.
            if (!have_format) ok = false;
            else if (std::fseek(f, long(size - 16 + (size & 1)), SEEK_CUR) != 0) ok = false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Data ahead of the format cannot be interpreted, so it is refused.
            ok = have_format;
            out.offset = std::ftell(f);
            if (ok && std::fseek(f, 0, SEEK_END) == 0) {
                const long end = std::ftell(f);
                // A header may promise more than a cut-off file holds, so the size is limited to
                // what is really there.
                out.bytes = std::min<std::size_t>(size, end > out.offset ? std::size_t(end - out.offset) : 0);
            }
            break;
        } else if (std::fseek(f, long(size + (size & 1)), SEEK_CUR) != 0) {
            ok = false;
        }
    }
    std::fclose(f);
    // At least one whole frame, so a sound from here never has length zero; the wrapping of loops
    // divides by that length.
    return ok && out.bytes >= std::size_t(2 * out.channels);
}

}  // namespace

// Fills the sound's samples from its file; what the file no longer has stays silent.
bool Mixer::read_pcm16(const std::string& path, long offset, const Sound& s) {
    // The sound's frame count and channels must be set before this is called.
    const std::size_t count = s.frame_count * std::size_t(s.channels);
    std::vector<std::int16_t> pcm(count);
    std::size_t got = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fseek(f, offset, SEEK_SET) == 0) got = std::fread(pcm.data(), 2, count, f);
        std::fclose(f);
    }
    s.samples.assign(count, 0.f);
    for (std::size_t i = 0; i < got; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(&pcm[i]);
        // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5.
        s.samples[i] = float(std::int16_t(le16(b))) / 32768.f;  // as SDL converts
    }
    return got == count;
}

// A name in waiting_file means the samples are still on disk. It is cleared even after a short
// read, so the file is tried once and the gap stays silent. The callers hold mutex_, which guards
// this change to a shared const sound.
const float* Mixer::Sound::data() const {
    if (!waiting_file.empty()) {
        read_pcm16(waiting_file, waiting_offset, *this);
        waiting_file.clear();
    }
    return samples.data();
}

bool Mixer::load(const std::string& name, const std::string& wav_path) {
    auto sound = std::make_shared<Sound>();
    Pcm16 pcm;
    // Only files at the mix rate qualify, since this path does no resampling.
    if (find_pcm16(wav_path, pcm) && pcm.rate == kRate) {
        // The game's own files: straight to floats, now or when first heard.
        sound->channels = pcm.channels;
        sound->frame_count = pcm.bytes / std::size_t(2 * pcm.channels);
        // With a device open the reading is done here, so the audio thread does not have to wait
        // for the disk.
        if (device_open()) {
            if (!read_pcm16(wav_path, pcm.offset, *sound)) return false;
        } else {
            sound->waiting_file = wav_path;
            sound->waiting_offset = pcm.offset;
        }
        insert_sound(name, std::move(sound));
        return true;
    }
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(wav_path.c_str(), &wav, &buf, &len)) return false;
    // More than two channels are mixed down to stereo.
    sound->channels = wav.channels == 1 ? 1 : 2;
    SDL_AudioCVT cvt{};
    const int built =
        SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, Uint8(sound->channels), kRate);
    if (built < 0) {
        SDL_FreeWAV(buf);
        return false;
    }
    // SDL converts in place, and the data can grow on the way: len_mult says how many times its
    // size the buffer must be.
    std::vector<Uint8> work(size_t(len) * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    size_t out_len = len;
    // Zero means the file already has the wanted format, and its bytes are used as they are.
    if (built == 1) {
        cvt.buf = work.data();
        cvt.len = int(len);
        if (SDL_ConvertAudio(&cvt) != 0) return false;
        out_len = size_t(cvt.len_cvt);
    }
    sound->frame_count = out_len / (sizeof(float) * size_t(sound->channels));
    sound->samples.resize(sound->frame_count * size_t(sound->channels));
    std::memcpy(sound->samples.data(), work.data(), sound->samples.size() * sizeof(float));
    if (sound->frames() == 0) return false;
    insert_sound(name, std::move(sound));
    return true;
}

bool Mixer::load_pcm(const std::string& name, std::vector<float> mono, int rate) {
    if (mono.empty() || rate <= 0) return false;
    auto sound = std::make_shared<Sound>();
    // Not resampled: the sound keeps its own rate and step_of() makes up for it during play.
    sound->rate = rate;
    sound->channels = 1;
    // The length has to be taken before the vector is moved away.
    sound->frame_count = mono.size();
    sound->samples = std::move(mono);
    insert_sound(name, std::move(sound));
    return true;
}

// Voices already playing keep the old data alive through their own pointer.
void Mixer::insert_sound(const std::string& name, std::shared_ptr<const Sound> s) {
    std::lock_guard lock(mutex_);
    // An existing name is replaced, and later calls to play() get the new sound.
    sounds_[name] = std::move(s);
}

bool Mixer::has(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return sounds_.count(name) != 0;
}

float Mixer::gain_of(float db) {
    // Written as a negated comparison because a comparison with NaN is false.
    if (!(db > kSilentDb)) return 0.f;  // NaN is silent too
    // 20 dB is a factor of 10, so -6 dB gives about 0.5; the cap at 24 dB limits the gain to about
    // 15.8.
    return std::pow(10.f, std::min(db, 24.f) / 20.f);
}

double Mixer::step_of(const Sound& s, float pitch) {
    // The limits keep the step above zero and finite, so a voice always moves. A sound at 22050
    // frames/s with pitch 2 gets 2 * 22050 / 44100 = 1.
    double p = std::isfinite(pitch) ? std::clamp(double(pitch), 1.0 / 64, 64.0) : 1.0;
    return p * double(s.rate) / kRate;
}

int Mixer::play(const std::string& name, float volume_db, float pitch, bool loop, bool reverse) {
    std::lock_guard lock(mutex_);
    auto it = sounds_.find(name);
    if (it == sounds_.end()) return -1;
    Voice v;
    v.id = next_id_;
    // Starts again at 1 after the largest int, so ids stay positive and never look like the -1 for
    // failure.
    next_id_ = next_id_ == INT_MAX ? 1 : next_id_ + 1;
    v.sound = it->second;
    v.step = step_of(*v.sound, pitch);
    // Both gains start equal, so a new voice begins at its volume without a ramp.
    v.gain = v.target_gain = gain_of(volume_db);
    v.loop = loop;
    v.reverse = reverse;
    v.pos = reverse ? double(v.sound->frames() - 1) : 0.0;
    if (voices_.size() >= size_t(kMaxVoices)) {
        // Music and ambience loop: losing one is heard far more than a cut effect.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return !x.loop; });
        // New voices go to the back, so the first match is the oldest. When all of them loop, the
        // oldest loop goes.
        voices_.erase(victim != voices_.end() ? victim : voices_.begin());
    }
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// The caller must hold mutex_, and the pointer is good only until voices_ changes. Unknown and
// finished ids give null, which lets the public methods ignore them.
Mixer::Voice* Mixer::find(int voice) {
    for (Voice& v : voices_)
        if (v.id == voice && !v.done) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(int voice) const { return const_cast<Mixer*>(this)->find(voice); }

void Mixer::stop(int voice) {
    std::lock_guard lock(mutex_);
    // A second stop is ignored, or it would start the fade over from full volume.
    if (Voice* v = find(voice); v && !v->stopping) {
        v->stopping = true;
        v->fade_left = kFadeFrames;
    }
}

void Mixer::stop_all() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.stopping) {
            v.stopping = true;
            v.fade_left = kFadeFrames;
        }
    }
}

void Mixer::set_volume_db(int voice, float db) {
    std::lock_guard lock(mutex_);
    // Only the target changes; add_voice() moves the actual gain there over the next buffer.
    if (Voice* v = find(voice)) v->target_gain = gain_of(db);
}

void Mixer::set_pitch(int voice, float pitch) {
    std::lock_guard lock(mutex_);
    if (Voice* v = find(voice)) v->step = step_of(*v->sound, pitch);
}

bool Mixer::playing(int voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = find(voice);
    return v && !v->stopping;
}

void Mixer::set_master_db(float db) {
    std::lock_guard lock(mutex_);
    master_ = gain_of(db);
    // Kept as given, because the gain cannot be turned back into dB once it is zero or capped.
    master_db_ = db;
}

float Mixer::master_db() const {
    std::lock_guard lock(mutex_);
    return master_db_;
}

// Adds one voice into the buffer, reading between samples with linear
// interpolation. A gain change is spread over the buffer to avoid clicks.
void Mixer::add_voice(Voice& v, float* out, int frames) {
    const float* s = v.sound->data();
    const long n = long(v.sound->frames());
    const bool mono = v.sound->channels == 1;
    const double dir = v.reverse ? -v.step : v.step;
    // mix() has already turned away a frame count of zero.
    const float gain_step = (v.target_gain - v.gain) / float(frames);
    for (int f = 0; f < frames; ++f) {
        if (v.pos < 0 || v.pos >= double(n)) {
            if (!v.loop) {
                v.done = true;
                return;
            }
            // fmod keeps the sign, so a reversed loop needs the length added: -0.5 in a sound of
            // 100 frames becomes 99.5.
            v.pos = std::fmod(v.pos, double(n));
            if (v.pos < 0) v.pos += double(n);
        }
        long i = long(v.pos);
        float frac = float(v.pos - double(i));
        // The neighbour to blend with: after the last frame a loop blends into its first, while a
        // one-shot holds its last. Position 2.25 takes three quarters of frame 2 and one quarter
        // of frame 3.
        long j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
        float g = v.gain;
        if (v.stopping) {
            if (v.fade_left <= 0) {
                v.done = true;
                return;
            }
            // Runs from 220/220 down to 1/220, across buffers if need be, on top of any volume
            // change.
            g *= float(v.fade_left--) / float(kFadeFrames);
        }
        if (mono) {
            const float x = g * (s[i] + (s[j] - s[i]) * frac);
            out[2 * f] += x;
            out[2 * f + 1] += x;
        } else {
            out[2 * f] += g * (s[2 * i] + (s[2 * j] - s[2 * i]) * frac);
            out[2 * f + 1] += g * (s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * frac);
        }
        v.gain += gain_step;
        v.pos += dir;
    }
    // Sets the exact value, so rounding in the small steps cannot build up.
    v.gain = v.target_gain;
    // Ends now rather than at the next buffer, so playing() turns false with
    // the last sample.
    if ((v.stopping && v.fade_left <= 0) || (!v.loop && (v.pos < 0 || v.pos >= double(n)))) v.done = true;
}

void Mixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * size_t(frames), 0.f);
    std::lock_guard lock(mutex_);
    // Finished voices are only marked in this loop and removed after it, since erasing here would
    // upset the iteration.
    for (Voice& v : voices_) add_voice(v, out, frames);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
    // The clipper comes after the master gain, so turning the master down also takes a loud sum
    // back below the knee.
    for (int i = 0; i < 2 * frames; ++i) out[i] = soft_clip(out[i] * master_);
}

// Same end points as add_voice: a one-shot ends once its position leaves
// the sound, a loop wraps around.
void Mixer::move_voice(Voice& v, double mix_frames) {
    if (v.stopping) {
        v.done = true;  // the fade is inaudible without a device
        return;
    }
    const double n = double(v.sound->frames());
    v.pos += (v.reverse ? -v.step : v.step) * mix_frames;
    // There is no buffer to ramp over, so a volume change takes effect at once.
    v.gain = v.target_gain;
    if (v.pos >= 0 && v.pos < n) return;
    if (!v.loop) {
        v.done = true;
        return;
    }
    // A long step may pass the end several times: 90 + 225 in a loop of 100 frames lands on 15.
    v.pos = std::fmod(v.pos, n);
    if (v.pos < 0) v.pos += n;
}

void Mixer::advance(double seconds) {
    // An open device already moves the voices, and doing it here too would run them at double
    // speed. The negated test also turns away NaN.
    if (device_ || !(seconds > 0)) return;
    std::lock_guard lock(mutex_);
    // Whole frames only, carrying the rest, so many small steps add up exactly.
    double frames = seconds * kRate + advance_carry_;
    double whole = std::floor(frames);
    // A step of 1/64 s is 689.0625 frames: 689 are used now, and the rest adds one more frame
    // every 16 steps.
    advance_carry_ = frames - whole;
    if (whole <= 0) return;
    for (Voice& v : voices_) move_voice(v, whole);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.done; }), voices_.end());
}

}  // namespace plat
