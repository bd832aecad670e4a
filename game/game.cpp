/*
 * Builds the game's services, hands them to a scene tree and runs that tree frame by frame. The
 * constructor only stores the options; boot makes everything else and must succeed before the
 * frame, save and node accessors are used, since they dereference what it made. Game owns the
 * services, while the tree gets plain pointers to them, so they have to outlive it. The accessors
 * find G, S and main by the names boot gives them under the root.
 */
#include "game/game.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/audio/mixer.h"
#include "game/effects.h"
#include "platform/render/materials_loader.h"
#include "platform/render/resources.h"
#include "platform/scene/scene_loader.h"
#include "scripts/register.h"
#include "platform/scene/scene_view.h"
#include "platform/app/open_url.h"
#include "platform/services/ads.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/random.h"
#include "platform/services/storage.h"
#include "platform/services/translation.h"
#include "scripts/global.h"
#include "scripts/sfx.h"

namespace game {

Game::Game(GameOptions o) : opts_(std::move(o)) {}

// Left to the members' own order, opened_urls_ would be destroyed before tree_, whose open_url
// hook may write to it. After a failed boot either pointer may be null, and resetting it does
// nothing.
Game::~Game() {
    tree_.reset();     // nodes go before the services they use
    storage_.reset();  // finishes a save still being written
}

static std::optional<nlohmann::json> read_json(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    // The false turns parse errors into a discarded value instead of an exception, and the true
    // lets the files hold comments. Callers see a malformed file just as they see a missing one.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false, true);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Sounds the scenes name, by file under sounds/ (the effects come from their table).
static const char* kSceneSounds[] = {"warning", "diesound", "music", "wind"};

bool Game::boot(std::string* error) {
    if (opts_.data_dir.empty()) {
        if (error)
            *error = "the game's data is not found (data/ or ../share/catrun beside the program); "
                     "name its folder with --data DIR or CATRUN_DATA";
        return false;
    }
    // Must come before the registry is asked for "global" further down.
    register_scripts();
    register_effects();

    resources_ = std::make_unique<plat::ResourceLibrary>();
    resources_->asset_root = opts_.asset_dir;
    // A file that is missing or does not parse is passed over, and boot goes on without it.
    if (auto mats = read_json(opts_.data_dir + "/materials/materials.json"))
        plat::load_materials(*resources_, *mats);
    // The is_object test matters because items() on an array would yield "0", "1" and so on as
    // environment names.
    if (auto envs = read_json(opts_.data_dir + "/materials/environments.json"); envs && envs->is_object())
        for (auto& [name, props] : envs->items()) plat::apply_properties(*resources_->environment(name), props);
    if (auto styles = read_json(opts_.data_dir + "/materials/styles.json"); styles && styles->is_object())
        for (auto& [name, props] : styles->items()) plat::apply_properties(*resources_->style(name), props);

    templates_ = std::make_unique<plat::TemplateLibrary>(opts_.data_dir + "/scenes", resources_.get());

    random_ = std::make_unique<plat::Random>();
    // Seeded before any node starts, so draws made while starting repeat as well.
    if (opts_.seed) random_->force_seed(*opts_.seed);

    translation_ = std::make_unique<plat::Translation>();
    translation_->load(opts_.data_dir + "/translations");
    translation_->set_language(opts_.lang.empty() ? plat::Translation::system_language() : opts_.lang);

    mixer_ = std::make_unique<plat::Mixer>();
    if (opts_.audio_device) mixer_->open_device();
    for (const char* s : kSceneSounds) mixer_->load(s, opts_.asset_dir + "/sounds/" + s + ".wav");
    for (const SfxSound& s : sfx_sounds()) mixer_->load(s.sound, opts_.asset_dir + "/sounds/" + s.sound + ".wav");

    if (opts_.ads == "none") {
        ads_ = std::make_unique<plat::NoAdService>();
    } else {
        auto sim = std::make_unique<plat::SimulatedAdService>();
        // The plain pointer is taken before the move gives ownership to ads_. With "none" it stays
        // null, so callers of simulated_ads() must check it; any other text selects the simulated
        // service.
        simulated_ads_ = sim.get();
        ads_ = std::move(sim);
    }

    const std::string dir = user_data_dir(opts_);
    // The folder is ensured before Storage is made on it and claims it.
    plat::Storage::ensure_dir(dir);
    storage_ = std::make_unique<plat::Storage>(dir);
    // A second game on this folder plays without saving (G tells the player).
    storage_->claim_folder();

    plat::Services sv;
    sv.resources = resources_.get();
    sv.templates = templates_.get();
    sv.random = random_.get();
    sv.translation = translation_.get();
    sv.mixer = mixer_.get();
    sv.ads = ads_.get();
    sv.storage = storage_.get();
    sv.font = opts_.font;
    if (opts_.open_urls)
        sv.open_url = [](const std::string& url) { plat::open_url_in_system(url); };
    else
        sv.open_url = [this](const std::string& url) { opened_urls_.push_back(url); };
    // The lambda copies this plain pointer, which stays good because translation_ outlives the
    // tree.
    plat::Translation* tr = translation_.get();
    sv.translate = [tr](std::string_view key) { return tr->tr(key); };
    // The services are moved into the tree here, so every field of `sv` has to be set above this
    // line.
    tree_ = std::make_unique<plat::SceneTree>(std::move(sv));
    tree_->view_size = opts_.view_size;

    // G, S and the game scene all enter the tree first; then they start in
    // that order, so G has loaded the save file before anything reads it.
    auto g = std::make_unique<plat::Node>();
    g->name = "G";
    g->set_script(plat::ScriptRegistry::instance().create("global"));
    auto s = templates_->instance("singletone");
    auto m = templates_->instance("main");
    if (!s || !m) {
        if (error) *error = "cannot build the scenes: " + templates_->last_error();
        return false;
    }
    s->name = "S";
    m->name = "main";
    plat::Node* root = tree_->root();
    // The false holds back the start, which the start() calls below make explicitly. The root
    // takes ownership, and the returned pointer is only borrowed.
    plat::Node* gn = root->add_child(std::move(g), false);
    plat::Node* sn = root->add_child(std::move(s), false);
    plat::Node* mn = root->add_child(std::move(m), false);
    // Set before gn->start() so that G already has the option when it starts.
    static_cast<Global*>(gn->script())->show_frame_rate = opts_.show_frame_rate;
    gn->start();
    sn->start();
    mn->start();
    // As if picked in the settings: applied, stored, saved, and its icon shown.
    if (!opts_.quality.empty()) {
        // "high" calls _on_high_pressed on Menu; if there is no Menu or the call yields false,
        // main gets high_quality instead. This follows the starts so that it acts on a running
        // scene.
        plat::Node* menu = mn->find_child("Menu");
        if (!menu || !menu->call("_on_" + opts_.quality + "_pressed")) mn->call(opts_.quality + "_quality");
    }
    return true;
}

void Game::frame(double real_dt) {
    ads_->update(real_dt);
    tree_->frame(real_dt);
    // With no sound device open, the frame time moves the mixer on instead, so headless runs still
    // get through their sounds.
    if (!mixer_->device_open()) mixer_->advance(real_dt);
}

void Game::collect(plat::RenderFrame& out) { plat::collect_frame(*tree_, out); }

void Game::save_now() { G().save_and_wait(); }

void Game::app_event(plat::AppEvent e) {
    // Events other than these two, such as a return to the foreground, neither pause nor save.
    if (e != plat::AppEvent::Background && e != plat::AppEvent::FocusLost) return;
    if (plat::Node* m = main())
        if (plat::Node* hud = m->find_child("HUD")) hud->call("app_paused");
    // Saving comes after the HUD's call, so the save includes whatever the pause changed.
    save_now();
}

bool Game::quit_requested() const { return tree_->quit_requested(); }

std::string Game::language() const { return translation_->language(); }

std::string user_data_dir(const GameOptions& o) {
    return o.user_data.empty() ? plat::Storage::default_dir("catstudio", "catrun") : o.user_data;
}

plat::Node* Game::main() const { return tree_->root()->find_child("main"); }
// There is no null check: G and its script must exist, so this is valid only after a successful
// boot. The cast relies on "global" being the script boot gave G.
Global& Game::G() const { return *static_cast<Global*>(tree_->root()->find_child("G")->script()); }
plat::Node* Game::S() const { return tree_->root()->find_child("S"); }

}  // namespace game
