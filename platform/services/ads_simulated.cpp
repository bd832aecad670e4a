#include "platform/services/ads_simulated.h"

#include <utility>

namespace plat {

namespace {

// Frame times summed in floating point fall a hair short (ten 0.1 s frames
// make 0.99999...); without this slack a 1 s load would answer a frame late.
constexpr double kSlack = 1e-6;

// A listener may be missing; the copy keeps the callable alive even if it
// replaces the events while running.
void fire(const std::function<void()>& f) {
    if (auto copy = f) copy();
}
void fire(const std::function<void(int)>& f, int code) {
    if (auto copy = f) copy(code);
}

}  // namespace

SimulatedAdService::SimulatedAdService(Mode mode) : mode_(mode) {}

SimulatedAdService::SimulatedAdService(Mode mode, Options options) : mode_(mode), options_(std::move(options)) {}

std::optional<SimulatedAdService::Mode> SimulatedAdService::parse_mode(std::string_view text) {
    if (text == "ok") return Mode::Ok;
    if (text == "none") return Mode::None;
    if (text == "skip") return Mode::Skip;
    if (text == "fail") return Mode::Fail;
    return std::nullopt;
}

void SimulatedAdService::set_mode(Mode m) {
    mode_ = m;
    if (m == Mode::None) banner_ = interstitial_ = rewarded_ = Slot{};
}

void SimulatedAdService::start_load(Slot& slot, double delay) {
    if (mode_ == Mode::None || slot.pending || slot.loaded) return;
    slot.pending = true;
    slot.left = delay;
}

void SimulatedAdService::load_banner() { start_load(banner_, options_.banner_load); }
void SimulatedAdService::load_interstitial() { start_load(interstitial_, options_.interstitial_load); }
void SimulatedAdService::load_rewarded() { start_load(rewarded_, options_.rewarded_load); }

void SimulatedAdService::show_interstitial() {
    if (showing_.kind != Showing::None) return;
    if (!interstitial_.loaded) {
        interstitial_show_failed_ = true;
        return;
    }
    interstitial_.loaded = false;
    showing_ = {Showing::Interstitial, options_.interstitial_length > 0 ? options_.interstitial_length : 0.0};
}

void SimulatedAdService::show_rewarded() {
    if (showing_.kind != Showing::None) return;
    if (!rewarded_.loaded) {
        rewarded_show_failed_ = true;
        return;
    }
    rewarded_.loaded = false;
    showing_ = {Showing::Rewarded, options_.rewarded_length};
}

void SimulatedAdService::show_banner() { banner_wanted_ = true; }
void SimulatedAdService::hide_banner() { banner_wanted_ = false; }

void SimulatedAdService::close_interstitial() {
    if (showing_.kind != Showing::Interstitial) return;
    showing_ = {};
    fire(events_.interstitial_closed);
}

void SimulatedAdService::skip_rewarded() {
    if (showing_.kind != Showing::Rewarded) return;
    showing_ = {};
    fire(events_.rewarded_closed);
}

SimulatedAdService::Outcome SimulatedAdService::resolve(Slot& slot) {
    if (!slot.pending || slot.left > kSlack) return Outcome::Nothing;
    slot.pending = false;
    if (mode_ == Mode::None) return Outcome::Nothing;
    if (mode_ == Mode::Fail) return Outcome::Failed;
    slot.loaded = true;
    return Outcome::Loaded;
}

// The state is settled before any listener runs, so a listener that shows,
// loads or closes again sees a consistent service and can never be paid twice.
void SimulatedAdService::finish_showing() {
    if (showing_.kind == Showing::Rewarded) {
        showing_ = {};
        if (mode_ == Mode::Ok) {
            ++rewards_given_;
            if (auto pay = events_.rewarded) pay(options_.reward_currency, options_.reward_amount);
        }
        fire(events_.rewarded_closed);
    } else if (showing_.kind == Showing::Interstitial) {
        showing_ = {};
        fire(events_.interstitial_closed);
    }
}

void SimulatedAdService::update(double real_dt) {
    if (!(real_dt > 0)) return;  // also refuses NaN
    // First advance only what was running before this update; anything a
    // listener starts below gets its full delay from the next update on.
    for (Slot* s : {&banner_, &interstitial_, &rewarded_}) {
        if (s->pending) s->left -= real_dt;
    }
    bool timed_show = showing_.kind != Showing::None && showing_.remaining > 0;
    if (timed_show) showing_.remaining -= real_dt;

    if (timed_show && showing_.remaining <= kSlack) finish_showing();
    if (std::exchange(interstitial_show_failed_, false)) fire(events_.interstitial_show_failed);
    if (std::exchange(rewarded_show_failed_, false)) fire(events_.rewarded_show_failed);

    if (resolve(banner_) == Outcome::Loaded) fire(events_.banner_loaded);
    switch (resolve(interstitial_)) {
        case Outcome::Loaded: fire(events_.interstitial_loaded); break;
        case Outcome::Failed: fire(events_.interstitial_failed, options_.fail_code); break;
        case Outcome::Nothing: break;
    }
    switch (resolve(rewarded_)) {
        case Outcome::Loaded: fire(events_.rewarded_loaded); break;
        case Outcome::Failed: fire(events_.rewarded_failed, options_.fail_code); break;
        case Outcome::Nothing: break;
    }
}

}  // namespace plat
