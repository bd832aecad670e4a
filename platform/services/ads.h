#pragma once
// The ad service behind the game's ad bridge: banner, interstitial and
// rewarded video. Results come back through AdEvents, never from inside a
// load call, the way a real ad network answers later from its own thread.
#include <functional>
#include <string>

namespace plat {

// Set by the listener; each may be left empty. A *_show_failed event answers
// a show for which the service had nothing loaded (never loaded, lost with
// the network, or expired): the ad is not there any more.
struct AdEvents {
    std::function<void()> banner_loaded, interstitial_loaded, interstitial_closed, rewarded_loaded, rewarded_closed;
    std::function<void()> interstitial_show_failed, rewarded_show_failed;
    std::function<void(int code)> interstitial_failed, rewarded_failed;
    std::function<void(const std::string& currency, int amount)> rewarded;
};

struct AdSettings {
    std::string banner_id, interstitial_id, rewarded_id;
    bool test_ads = true;
    std::string banner_size = "BANNER";
    bool banner_on_top = false;
    std::string content_rating = "G";
};

class AdService {
public:
    virtual ~AdService();
    virtual void configure(const AdSettings&) {}
    virtual void load_banner() = 0;
    virtual void load_interstitial() = 0;
    virtual void load_rewarded() = 0;
    virtual void show_interstitial() = 0;
    virtual void show_rewarded() = 0;
    virtual void show_banner() = 0;
    virtual void hide_banner() = 0;
    // Advances the service by real seconds (pending loads, a video on screen).
    virtual void update(double real_dt) = 0;
    void set_events(AdEvents e);

protected:
    AdEvents events_;
};

// No ad network at all: nothing loads and nothing is ever reported.
class NoAdService : public AdService {
public:
    void load_banner() override {}
    void load_interstitial() override {}
    void load_rewarded() override {}
    void show_interstitial() override {}
    void show_rewarded() override {}
    void show_banner() override {}
    void hide_banner() override {}
    void update(double) override {}
};

}  // namespace plat
