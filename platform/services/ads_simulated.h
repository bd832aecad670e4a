#pragma once
// A stand-in ad network for desktop builds and tests. Loads answer after a
// short delay; a rewarded video runs for a fixed time, during which the game
// draws its own full-screen panel from showing(). Modes let a tester see every
// path: ok, none (no network), skip (videos close unpaid), fail (loads fail).
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/ads.h"

namespace plat {

class SimulatedAdService : public AdService {
public:
    enum class Mode { Ok, None, Skip, Fail };

    struct Options {
        double banner_load = 0.5, interstitial_load = 0.5, rewarded_load = 1.0;  // seconds until loaded
        double rewarded_length = 5.0;      // how long a rewarded video shows
        double interstitial_length = 0.0;  // 0: stays until close_interstitial()
        std::string reward_currency = "coins";
        int reward_amount = 1;
        int fail_code = 3;
    };

    struct Showing {
        enum Kind { None, Interstitial, Rewarded } kind = None;
        double remaining = 0;  // seconds left; 0 for an interstitial that waits for the player
    };

    explicit SimulatedAdService(Mode mode = Mode::Ok);
    SimulatedAdService(Mode mode, Options options);

    // "ok", "none", "skip", "fail"
    static std::optional<Mode> parse_mode(std::string_view text);
    // Switching to none forgets pending and loaded ads; an ad on screen still
    // closes normally so the game is never left waiting.
    void set_mode(Mode m);
    Mode mode() const { return mode_; }
    void set_options(const Options& o) { options_ = o; }
    const Options& options() const { return options_; }

    void configure(const AdSettings& s) override { settings_ = s; }
    const AdSettings& settings() const { return settings_; }

    // A load while one is pending or already loaded is ignored (one report).
    void load_banner() override;
    void load_interstitial() override;
    void load_rewarded() override;
    // Ignored while another ad is on screen; with nothing loaded the show
    // fails, reported at the next update; showing consumes the loaded ad.
    void show_interstitial() override;
    void show_rewarded() override;
    // The banner is visible while it is both wanted and loaded, so showing it
    // before it has loaded makes it appear once it arrives.
    void show_banner() override;
    void hide_banner() override;
    void update(double real_dt) override;

    Showing showing() const { return showing_; }
    // The player closes the interstitial; reported at once.
    void close_interstitial();
    // The player closes the video early: closed without reward, reported at once.
    void skip_rewarded();

    bool banner_visible() const { return banner_.loaded && banner_wanted_; }
    bool banner_loaded() const { return banner_.loaded; }
    bool interstitial_loaded() const { return interstitial_.loaded; }
    bool rewarded_loaded() const { return rewarded_.loaded; }
    // Rewards reported so far: the most the game may ever have paid.
    long rewards_given() const { return rewards_given_; }

private:
    struct Slot {
        bool loaded = false;
        bool pending = false;
        double left = 0;
    };
    enum class Outcome { Loaded, Failed, Nothing };
    void start_load(Slot& slot, double delay);
    Outcome resolve(Slot& slot);
    void finish_showing();

    Mode mode_;
    Options options_;
    AdSettings settings_;
    Slot banner_, interstitial_, rewarded_;
    bool banner_wanted_ = false;
    Showing showing_;
    bool interstitial_show_failed_ = false, rewarded_show_failed_ = false;
    long rewards_given_ = 0;
};

}  // namespace plat
