/*
 * Plays the game headless as a random player whose choices follow from a seed, and records a
 * finding wherever a rule is broken. play_for runs sequences until the simulated time is reached;
 * each one looks up the screen, draws a weighted action for it, and compares the new state with
 * the last look in observe. A sequence ends with check_invariants, which also demands that a run
 * can still be started. Input goes through the router, as touches and keys do. Any frame may end
 * in a restart that replaces the game, so nodes have to be looked up again after frames have run.
 */
#include "tests/play/random_play.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/physics_world.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/storage.h"
#include "scripts/global.h"

namespace play {

using T = plat::InputEvent::Type;

namespace {

// The fixed step of the simulation: frame counts in this code are sixtieths of a second, so 90
// frames are 1.5 seconds.
constexpr int kFps = 60;
// A run must be under way after this many moves towards one.
constexpr int kMovesToARun = 12;
// Far above what one scene holds (about a thousand nodes in a busy run).
constexpr long kMaxNodes = 6000;
constexpr size_t kMaxAreas = 2000;

// A save text without the run so far that it holds while a run is unbanked
// (that part moves on with the run), and that run, if any.
struct SplitSave {
    nlohmann::ordered_json kept;
    std::optional<nlohmann::ordered_json> run;
};
// Parsing is told not to throw. Text that is no JSON gives a value that is not an object and comes
// back without a run, so callers check is_object before they reach inside.
SplitSave split_run(const std::string& text) {
    SplitSave out;
    out.kept = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!out.kept.is_object() || !out.kept.contains(game::Global::kSaveKey)) return out;
    // A reference, so the erase below takes the run out of `kept` itself; the run is copied out
    // first.
    auto& inner = out.kept[game::Global::kSaveKey];
    if (inner.is_object() && inner.contains("runSoFar")) {
        out.run = inner["runSoFar"];
        inner.erase("runSoFar");
    }
    return out;
}

// Back keys (Escape, "AC Back") are actions of their own: on the menu they leave the app.
const char* const kKeys[] = {"Left", "Right", "Up", "Space", "End", "Down", "Return", "A"};

}  // namespace

// The multiplication spreads neighbouring seeds apart, and the added 1 keeps seed 0 from starting
// the generator at 0.
RandomPlayer::RandomPlayer(std::string user_data, std::uint64_t seed)
    : dir_(std::move(user_data)), seed_(seed), rnd_(seed * 0x9E3779B97F4A7C15ull + 1) {}

RandomPlayer::~RandomPlayer() = default;

// Serves the first start and every restart, on the same user data. On failure it records a finding
// and sets stopped_, which ends the play loops.
bool RandomPlayer::boot() {
    // The router and the overlay were built on the old game, so they go before it does.
    router_.reset();
    overlay_.reset();
    game_.reset();  // finishes its pending save first
    game::GameOptions o;
    o.headless = true;
    o.user_data = dir_;
    // Each restart gets a seed of its own that can still be repeated: seed 5 after two restarts
    // gives 5 + 2 * 7919 = 15843.
    o.seed = seed_ + std::uint64_t(stats_.app_restarts) * 7919;
    o.lang = pick(2) ? "en" : "ru";
    game_ = std::make_unique<game::Game>(o);
    std::string err;
    if (!game_->boot(&err)) {
        found("the game did not start: " + err);
        stopped_ = true;
        return false;
    }
    overlay_ = std::make_unique<game::AdOverlay>(game_->simulated_ads());
    router_ = std::make_unique<game::InputRouter>(*game_, *overlay_);
    // With no scene seen yet, the next observe skips the check of banked coins, which would
    // otherwise compare across the restart.
    seen_main_ = nullptr;
    writes_seen_ = game_->storage().writes_requested();
    // Compared with the rewards given by this game's ad service, so it starts over along with the
    // game.
    paid_ = 0;
    frames(1);
    return true;
}

// `seconds` is a total over all calls: 60 and then 90 plays 30 more. A sequence is not cut short,
// so the time may run over. False means that the first boot failed; a later stop still returns
// true.
bool RandomPlayer::play_for(double seconds) {
    if (!game_ && !boot()) return false;
    while (!stopped_ && stats_.simulated_seconds < seconds) sequence();
    return true;
}

// ---------- inputs ----------

void RandomPlayer::frames(int n) {
    for (int i = 0; i < n && game_; ++i) {
        game_->frame(1.0 / kFps);
        if (game_->quit_requested()) {
            // The game left the app (Back on the menu): a player starts it again.
            restart_app();
            // The frames still due were meant for the game that quit, so they are dropped.
            return;
        }
    }
    // The tree's clock begins again with each start; base_seconds_ carries the earlier ones. 100
    // seconds before a restart and 5 after it make 105.
    if (game_) stats_.simulated_seconds = base_seconds_ + game_->tree().real_time();
}

// Holds the finger down for one to three frames. The same event is used for the release, so finger
// and position match the touch.
void RandomPlayer::tap(glm::vec2 at, int finger) {
    plat::InputEvent e;
    e.type = T::TouchDown;
    e.finger = finger;
    e.pos = at;
    router_->deliver(e);
    frames(1 + pick(3));
    if (!game_) return;
    e.type = T::TouchUp;
    router_->deliver(e);
    frames(1);
}

// Paths start at the main scene; without a game or a main scene the answer is null.
plat::Node* RandomPlayer::node(const std::string& path) const {
    plat::Node* m = game_ ? game_->main() : nullptr;
    return m ? m->get_node(path) : nullptr;
}

// A node queued for deletion counts as gone, although it stays in the tree until the frame ends.
bool RandomPlayer::shown(const std::string& path) const {
    plat::Node* n = node(path);
    return n && n->is_visible_in_tree() && !n->is_queued_for_deletion();
}

// Asks the router what a touch at the control's centre would hit, so a visible control that lies
// under another one does not count.
bool RandomPlayer::reachable(const std::string& path) const {
    auto* c = dynamic_cast<plat::Control*>(node(path));
    if (!c || !c->is_visible_in_tree()) return false;
    const auto r = router_->reach(c->global_rect().centre());
    return r.kind == game::InputRouter::Reach::Kind::Control && r.node == c;
}

// Returns false without touching anything when the target cannot be pressed, so a caller can try
// another way, as can_start_run does with the back key.
bool RandomPlayer::press(const std::string& path) {
    // "menu/2": the item of id 2 of the popup menu at "menu".
    const auto slash = path.rfind('/');
    // The last part is read as an item id only if its parent is a popup menu; "Menu/play" falls
    // through to the ordinary control below when "Menu" is none.
    if (auto* popup = slash == std::string::npos ? nullptr
                                                 : dynamic_cast<plat::PopupMenu*>(node(path.substr(0, slash)))) {
        const int index = popup->index_of(std::atoi(path.c_str() + slash + 1));
        if (!popup->is_visible_in_tree() || index < 0) return false;
        tap(popup->item_rect(index).centre());
        return true;
    }
    auto* c = dynamic_cast<plat::Control*>(node(path));
    if (!c || !reachable(path)) return false;
    tap(c->global_rect().centre());
    return true;
}

// Sends a single drag event from the middle of a 1280x720 screen, with no touch before or after
// it.
void RandomPlayer::drag(float dx, float dy) {
    plat::InputEvent e;
    e.type = T::Drag;
    e.pos = {640, 360};
    e.relative = {dx, dy};
    router_->deliver(e);
    frames(1);
}

void RandomPlayer::key(const std::string& name) {
    plat::InputEvent e;
    e.type = T::Key;
    e.key = name;
    router_->deliver(e);
    frames(1);
}

// Any control a finger reaches now: this plays screens that have no
// actions of their own here (new shop panels, the box market...).
void RandomPlayer::tap_any_control() {
    // Points are gathered first and tapped after the walk, because a tap runs frames and these may
    // change the tree being walked.
    std::vector<glm::vec2> points;
    game_->tree().walk([&](plat::Node* n) {
        auto* c = dynamic_cast<plat::Control*>(n);
        if (!c || !c->takes_touch() || !c->is_visible_in_tree() || !c->can_process()) return;
        const glm::vec2 at = c->global_rect().centre();
        const auto r = router_->reach(at);
        if (r.kind == game::InputRouter::Reach::Kind::Control && r.node == c) points.push_back(at);
    });
    if (points.empty()) return;
    tap(points[size_t(pick(int(points.size())))]);
}

// Saves, starts the game again on the same data and compares the two states. It also runs from
// inside frames when the game asks to quit.
void RandomPlayer::restart_app() {
    // What the file holds when the app ends must come back whole.
    game_->save_now();
    // Taken before boot, which destroys this game.
    const std::string before = game_->G().save();
    base_seconds_ += game_->tree().real_time();
    ++stats_.app_restarts;
    if (!boot()) return;
    const std::string after = game_->G().save();
    // A run the app was ended in is banked at the start, as if left then.
    SplitSave expect = split_run(before);
    if (expect.run && expect.kept.is_object()) {
        // Coins add up and the record keeps the larger value: 100 coins and a record of 400, left
        // in a run with 20 coins and a score of 450, must come back as 120 and 450.
        auto& inner = expect.kept[game::Global::kSaveKey];
        inner["coins"] = inner["coins"].get<double>() + (*expect.run)["coins"].get<double>();
        inner["DistanceRecord"] =
            std::max(inner["DistanceRecord"].get<double>(), (*expect.run)["score"].get<double>());
    }
    const SplitSave found_now = split_run(after);
    // A run still unbanked after the start is a finding too, even if all the rest matches.
    if (found_now.run || found_now.kept != expect.kept) found("the state after starting the app again differs from the one it left with:\n  left  " +
                               before + "  found " + after);
}

// ---------- screens ----------

RandomPlayer::Screen RandomPlayer::screen() {
    // The first match wins, so the order matters: an ad over a death panel is an ad panel, and the
    // panels of a run are asked for before in_game, which may still be set behind them.
    if (overlay_->showing()) return Screen::AdPanel;
    if (shown("HUD/cdie")) return Screen::ContinueOffer;
    if (shown("HUD/die")) return Screen::DeathPanel;
    if (shown("HUD/pausemenu")) return Screen::PauseMenu;
    if (game_->tree().paused() && shown("HUD/cont")) return Screen::Countdown;
    game::Global& g = game_->G();
    // A paused run with neither the pause menu nor the countdown in view is taken for a lesson.
    if (g.in_game) return game_->tree().paused() ? Screen::Lesson : Screen::Run;
    if (shown("Shop")) return Screen::Shop;
    if (shown("Menu")) return Screen::Menu;
    return Screen::Other;
}

std::vector<RandomPlayer::Action> RandomPlayer::actions_for(Screen s) {
    // The length is drawn when the action runs, with both ends included: wait(30, 240) gives 30 +
    // pick(211). These helpers capture by value because the actions outlive them.
    auto wait = [this](int lo, int hi) { return [this, lo, hi] { frames(lo + pick(hi - lo + 1)); }; };
    auto pressing = [this](std::string p) { return [this, p] { press(p); }; };
    auto keying = [this](std::string k) { return [this, k] { key(k); }; };
    auto ads_mode = [this] {
        if (auto* ads = game_->simulated_ads()) {
            using M = plat::SimulatedAdService::Mode;
            // Ok is listed three times in six, so half the draws let ads work.
            const M modes[] = {M::Ok, M::Ok, M::Ok, M::None, M::Skip, M::Fail};
            ads->set_mode(modes[pick(6)]);
        }
    };
    auto app_away = [this] {
        using E = plat::AppEvent;
        const E away[] = {E::Background, E::FocusLost};
        const E back[] = {E::Foreground, E::FocusGained};
        // One draw picks both events, so Background is followed by Foreground and FocusLost by
        // FocusGained.
        const int k = pick(2);
        game_->app_event(away[k]);
        ++stats_.backgrounds;
        frames(1 + pick(120));
        if (game_) game_->app_event(back[k]);
        frames(1);
    };
    // Offered on every screen, with weights that sum to 15. A screen's own actions join them: the
    // continue offer adds 12, so its continue button is drawn 6 times in 27.
    std::vector<Action> a = {
        {3, [this] { tap({float(pick(1280)), float(pick(720))}, pick(3)); }},
        {2, [this] { drag(float(pick(200) - 100), float(pick(200) - 100)); }},
        {2, [this] { key(kKeys[pick(int(std::size(kKeys)))]); }},
        {4, [this] { tap_any_control(); }},
        {1, ads_mode},
        {1, app_away},
        {2, wait(1, 90)},
    };
    // Now and then the player ends the app and starts it again.
    if (pick(150) == 0) a.push_back({100, [this] { restart_app(); }});
    auto add = [&](std::initializer_list<Action> more) { a.insert(a.end(), more); };
    switch (s) {
        case Screen::AdPanel:
            add({{10, wait(30, 240)},
                 {3, [this] { tap(game::AdOverlay::skip_rect(game_->tree().view_size).centre()); }},
                 {3, [this] { tap(game::AdOverlay::close_rect(game_->tree().view_size).centre()); }}});
            break;
        case Screen::ContinueOffer:
            add({{6, pressing("HUD/cdie/continue")}, {4, pressing("HUD/cdie/pass")}, {2, wait(30, 300)}});
            break;
        case Screen::DeathPanel:
            add({{5, pressing("HUD/die/dooble")}, {4, pressing("HUD/die/restart")}, {3, pressing("HUD/die/menu")}});
            break;
        case Screen::PauseMenu:
            add({{5, pressing("HUD/pausemenu/0")},
                 {2, [this] { tap({float(pick(200)), float(600 + pick(100))}); }},
                 {2, pressing("HUD/pausemenu/1")},
                 {2, pressing("HUD/pausemenu/2")},
                 {1, keying("Escape")}});
            break;
        case Screen::Countdown: add({{6, wait(20, 100)}, {2, pressing("HUD/pause")}, {1, keying("AC Back")}}); break;
        case Screen::Lesson:
        case Screen::Run:
            add({{6, keying("Left")},
                 {6, keying("Right")},
                 {5, keying("Up")},
                 {3, pressing("HUD/left")},
                 {3, pressing("HUD/right")},
                 {3, [this] { drag(float(pick(2) ? -60 : 60), 0); }},
                 {2, [this] { drag(0, -60); }},
                 {2, pressing("HUD/Armor")},
                 {2, pressing("HUD/Scoreboost")},
                 {1, pressing("HUD/Slow")},
                 {1, pressing("HUD/TM")},
                 {2, pressing("HUD/pause")},
                 {1, keying("Escape")},
                 {1, keying("AC Back")},
                 {1, keying("End")},
                 {8, wait(10, 180)}});
            // Lessons want moves in a certain order, which single random keys seldom give. The
            // other weights here sum to 62, so this is about one action in three while first_play
            // is set, unless a restart is in the list.
            if (game_->G().first_play) add({{30, [this] { lesson_moves(); }}});
            break;
        case Screen::Shop:
            add({{3, pressing("Shop/back")}, {2, [this] { drag(-80, 0); }}, {2, keying("AC Back")}, {10, [this] {
                     tap_any_control();
                 }}});
            break;
        case Screen::Menu:
            // Back leaves the app from here, so it gets weight 1 in only a quarter of the lists;
            // with weight 0 it can never be drawn.
            add({{5, pressing("Menu/play")},
                 {3, pressing("Menu/shop")},
                 {2, [this] { drag(pick(2) ? -80.f : 80.f, 0); }},
                 {2, pressing("Menu/SettingsButton")},
                 {4, [this] { tap_any_control(); }},
                 {pick(4) == 0 ? 1 : 0, keying(pick(2) ? "AC Back" : "Escape")}});
            break;
        case Screen::Other: add({{5, wait(1, 30)}}); break;
    }
    return a;
}

// Draws one action by weight, walking the list and taking off each weight passed: with weights 3,
// 2, 2 a draw of 4 passes the first, leaves 1 and takes the second.
void RandomPlayer::act_once() {
    const Screen s = screen();
    if (s == Screen::Shop) ++stats_.shop_visits;
    const auto options = actions_for(s);
    int total = 0;
    for (const auto& o : options) total += o.weight;
    int r = pick(total);
    for (const auto& o : options) {
        if (r < o.weight) {
            o.act();
            break;
        }
        r -= o.weight;
    }
    ++stats_.actions;
    if (game_) observe();
}

void RandomPlayer::sequence() {
    // 5 to 44 actions, so the costlier invariants are checked only now and then.
    const int n = 5 + pick(40);
    for (int i = 0; i < n && !stopped_ && game_; ++i) act_once();
    ++stats_.sequences;
    if (!stopped_ && game_) check_invariants();
}

// What the tutorial's lessons ask for, one after the other: a mode
// button, steps each way, a jump, a tap to go on.
void RandomPlayer::lesson_moves() {
    tap_any_control();
    // Two steps each way: a step taken the other way first must be undone.
    // A step is taken only once the one before has ended (up to a second).
    for (const char* k : {"Right", "Right", "Left", "Left", "Up"}) {
        key(k);
        // 70 frames are about 1.17 seconds, longer than the second a step can take, so the next
        // key is not lost.
        frames(70);
    }
    tap({640, 400});
}

// ---------- checks ----------

bool RandomPlayer::running() {
    // The flags alone do not prove a run: the node "score" must also move forward in z within 20
    // frames, a third of a second.
    if (screen() != Screen::Run) return false;
    auto* mover = dynamic_cast<plat::Node3D*>(node("score"));
    if (!mover) return false;
    const double z0 = mover->position.z;
    frames(20);
    // Looked up again, since the frames may have replaced the scene or the whole game.
    mover = dynamic_cast<plat::Node3D*>(node("score"));
    return game_ && mover && screen() == Screen::Run && mover->position.z > z0;
}

// The moves a player makes to get back into a run from any screen.
bool RandomPlayer::can_start_run() {
    // Looks at the screen afresh before each move, as one move may lead to any other screen: from
    // the pause menu to the countdown, then to the run.
    for (int move = 0; move < kMovesToARun && game_; ++move) {
        switch (screen()) {
            case Screen::Run:
                if (running()) return true;
                // In a first run the tutorial may be holding the cat until its move is made.
                if (game_->G().first_play) lesson_moves();
                frames(30);
                break;
            case Screen::AdPanel:
                // A video ends by itself; an interstitial waits for its close button.
                if (game_->simulated_ads()->showing().kind == plat::SimulatedAdService::Showing::Interstitial)
                    tap(game::AdOverlay::close_rect(game_->tree().view_size).centre());
                else frames(60 * 6);
                break;
            case Screen::ContinueOffer: press("HUD/cdie/pass"); break;
            case Screen::DeathPanel: press("HUD/die/restart"); break;
            case Screen::PauseMenu: press("HUD/pausemenu/0"); frames(60 * 4); break;
            // Four simulated seconds for the countdown to end; if it has not, the next move waits
            // again.
            case Screen::Countdown: frames(60 * 4); break;
            case Screen::Lesson:
                // The tutorial waits for the move it teaches.
                for (const char* k : {"Left", "Right", "Up"}) key(k);
                drag(0, -60);
                frames(30);
                break;
            case Screen::Shop:
                if (!press("Shop/back")) key("AC Back");
                frames(60);
                break;
            case Screen::Menu:
                // If something covers the play button, the back key is tried instead.
                if (!press("Menu/play")) key("AC Back");
                frames(60);
                break;
            case Screen::Other: frames(30); break;
        }
    }
    // The last move may be the one that got the run going, so it is looked at once more.
    return game_ && running();
}

// Gives "-" for a missing node or property, so describe can print at any moment.
std::string RandomPlayer::value(const std::string& path, const std::string& prop) const {
    plat::Value v;
    plat::Node* n = node(path);
    if (!n || !n->get(prop, v)) return "-";
    return plat::as_string(v);
}

std::string RandomPlayer::describe() {
    // Indexed by the Screen value, so the names must keep the order of that enum.
    const char* names[] = {"ad panel", "continue offer", "death panel", "pause menu", "countdown",
                           "lesson",   "run",            "shop",        "menu",       "unknown screen"};
    std::ostringstream s;
    game::Global& g = game_->G();
    s << names[int(screen())] << " (paused " << game_->tree().paused() << ", in_game " << g.in_game
      << ", first_play " << g.first_play << ", cdie " << shown("HUD/cdie") << ", die " << shown("HUD/die")
      << ", pause menu " << shown("HUD/pausemenu") << ", cont " << shown("HUD/cont") << ", Menu " << shown("Menu")
      << ", Shop " << shown("Shop") << ", speed " << g.speed << ", cat lane " << value("cat", "napravlenie")
      << ", first_control_access " << g.first_control_access << ", swipe " << g.Control_swipe_type;
    if (node("loc/POFirst"))
        s << ", lesson " << value("loc/POFirst/Lesson/Panel/Main", "text") << " shown "
          << shown("loc/POFirst/Lesson/Panel/Main") << ", tutorial speed " << value("loc/POFirst", "speed")
          << ", control_to_tap " << value("loc/POFirst", "control_to_tap");
    s << ")";
    return s.str();
}

// Recording does not stop the play; only a failed boot and a stuck game set stopped_.
void RandomPlayer::found(const std::string& what) {
    findings_.push_back({stats_.simulated_seconds, what});
}

// Infers what happened since the last look from the seen_ fields: deaths, continues, doubles and
// new runs. It has to run after each action, or two events could merge into one difference.
void RandomPlayer::observe() {
    game::Global& g = game_->G();
    plat::Node* m = game_->main();
    const bool cdie = shown("HUD/cdie"), die = shown("HUD/die");
    const long long run_coins = game::Global::count(g.coins_timeless);
    const long long bank = game::Global::count(g.coins);
    if (m != seen_main_) {
        // A new scene: a new run may start in it. Left from the death panel,
        // the run banks what the panel showed, or its double when the double
        // was paid since the last look (it counts as a reward then).
        const long long banked = bank - seen_bank_;
        // With 30 coins on the panel the bank must grow by 30, or by 60 if the double was paid
        // since the last look and none was counted before; any other sum is a finding.
        if (seen_main_ && seen_die_ && banked != panel_coins_) {
            if (banked == 2 * panel_coins_ && doubles_this_run_ == 0) {
                ++stats_.doubles;
                ++paid_;
            } else {
                found("leaving banked " + std::to_string(banked) + " coins while the death panel showed " +
                      std::to_string(panel_coins_) + ": coins banked that the run did not show; " + describe());
            }
        }
        continues_this_run_ = doubles_this_run_ = 0;
        seen_cdie_ = seen_die_ = false;
    } else {
        // The offer has gone, no death panel came and the run goes on unpaused: that is a paid
        // continue.
        if (seen_cdie_ && !cdie && !die && g.in_game && !game_->tree().paused()) {
            ++continues_this_run_;
            ++stats_.continues;
            ++paid_;
        }
        // Coins going from 30 to 60 between two looks are a double. Zero is left out, since 0 is
        // twice 0 and would count at each look.
        if (seen_die_ && die && seen_run_coins_ > 0 && run_coins == 2 * seen_run_coins_) {
            ++doubles_this_run_;
            ++stats_.doubles;
            ++paid_;
        }
        // Counted when the first panel appears, so going from the continue offer to the death
        // panel is still one death.
        if (!seen_die_ && !seen_cdie_ && (die || cdie)) ++stats_.deaths;
        // Behind a death's panels the run's coins stand still but for a double.
        if ((seen_die_ || seen_cdie_) && (die || cdie) && run_coins != panel_coins_ &&
            run_coins != 2 * panel_coins_) {
            found("the run's coins went from " + std::to_string(panel_coins_) + " to " + std::to_string(run_coins) +
                  " behind the death panels: coins the run did not show; " + describe());
            panel_coins_ = run_coins;  // told once; the bank check then follows this sum
        }
    }
    // Takes the sum when a panel first shows, in a new scene, or after a double: 30 becomes 60,
    // and 60 is then what the bank must receive.
    if ((die || cdie) && (!(seen_die_ || seen_cdie_) || m != seen_main_ || run_coins == 2 * panel_coins_))
        panel_coins_ = run_coins;
    if (g.in_game && !seen_in_game_) ++stats_.runs;
    if (continues_this_run_ > 1) found("a second continue was paid in one run: " + describe());
    if (doubles_this_run_ > 1) found("the coins of one run were doubled twice: " + describe());
    // Fewer payments than rewarded videos are fine; only a payment without a video behind it
    // breaks the rule.
    if (auto* ads = game_->simulated_ads(); ads && paid_ > ads->rewards_given())
        found("the game paid " + std::to_string(paid_) + " rewards for " + std::to_string(ads->rewards_given()) +
              " rewarded videos (" + std::to_string(stats_.continues) + " continues: a continue offer gone and the run "
              "going on; " + std::to_string(stats_.doubles) + " doubles); " + describe());
    // Brought back to 1 once reported, so the same breach is not told again at every look, while a
    // further one still reaches 2.
    continues_this_run_ = std::min(continues_this_run_, 1);
    doubles_this_run_ = std::min(doubles_this_run_, 1);
    // Updated last, because every comparison above needs the values of the previous look.
    seen_main_ = m;
    seen_cdie_ = cdie;
    seen_die_ = die;
    seen_in_game_ = g.in_game;
    seen_run_coins_ = run_coins;
    seen_bank_ = bank;

    // After a save, the file read back holds the state in memory.
    plat::Storage& st = game_->storage();
    if (st.writes_requested() != writes_seen_) {
        writes_seen_ = st.writes_requested();
        // Finishes the pending write, so that the read below gets the new file.
        st.flush();
        ++stats_.saves_checked;
        auto text = st.read(game::Global::kSaveFile);
        // The file is loaded into a fresh state and saved again, so both sides of the comparison
        // come from the same writer. The run so far is left out of both.
        game::Global back;
        if (!text || back.load_text(*text) != game::Global::LoadResult::Loaded)
            found("the save file does not read back after a save");
        else if (split_run(back.save()).kept != split_run(g.save()).kept)
            found("the save file differs from the state in memory after a save:\n  file   " + back.save() +
                  "  memory " + g.save());
    }
}

void RandomPlayer::check_invariants() {
    game::Global& g = game_->G();
    const std::pair<const char*, double> counts[] = {
        {"coins", g.coins},    {"coins_timeless", g.coins_timeless}, {"iron", g.iron},   {"plastic", g.plastic},
        {"rubber", g.rubber},  {"gold", g.gold},                     {"armor", g.armor}, {"scoreboost", g.scoreboost}};
    for (const auto& [name, v] : counts)
        if (game::Global::count(v) < 0) found(std::string("the count ") + name + " is below zero: " + describe());
    if (!(g.ChipLVL >= 0 && g.ChipLVL <= 4)) found("ChipLVL is out of 0..4: " + std::to_string(g.ChipLVL));
    long nodes = 0;
    // Nodes that are never freed pile up over a long play and show here as a count over the limit.
    game_->tree().walk([&](plat::Node*) { ++nodes; });
    if (nodes > kMaxNodes) found("the tree holds " + std::to_string(nodes) + " nodes: " + describe());
    if (game_->tree().physics().area_count() > kMaxAreas)
        found("the physics world holds " + std::to_string(game_->tree().physics().area_count()) + " areas");
    // Comes last because it plays on: it makes real moves and, if it succeeds, leaves the game in
    // a run for the next sequence. A stuck game ends the play, as further actions would tell
    // nothing new.
    if (!can_start_run()) {
        found("stuck: no run could be started in " + std::to_string(kMovesToARun) + " moves from the " + describe());
        stopped_ = true;
    }
}

}  // namespace play
