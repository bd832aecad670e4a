/*
 * Keeps the game's shared values in one node, G, which sits beside the game scene under the root
 * and outlives its reloads. Scripts reach it through of(), or by name through the fields and ops
 * registered in the constructor. At the start ready loads the save, banks a run left behind and
 * only then sets up the scene's quality; from then on physics keeps the notice and the frame rate
 * label current. The level functions turn each prosthesis's level and equipped flag into the
 * values in force, so they must run again whenever either changes.
 */
#include "scripts/global.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/storage.h"
#include "scripts/prostheses.h"

namespace game {

using plat::Value;

Global::Global() { register_fields(); }

// The node must be in a tree whose root has a child G carrying this script; neither is checked
// here.
Global& Global::of(const plat::Node* any) {
    plat::Node* g = any->tree()->root()->find_child("G");
    return *static_cast<Global*>(g->script());
}

// Stored counts carry kCountOffset, which is taken off here: the offset plus 2.6 gives 3. A value
// that isn't finite counts as 0. The limit of 9e15 keeps the result within the range where a
// double still holds every whole number, and well inside long long.
long long Global::count(double stored) {
    double c = stored - kCountOffset;
    if (!std::isfinite(c)) return 0;
    if (c > 9e15) c = 9e15;
    if (c < -9e15) c = -9e15;
    return std::llround(c);
}

void Global::register_fields() {
    // The pending loot is exposed as text and converted on each read and write.
    field(
        "lotsPending", [this] { return plat::Value(loot_text(lotsPending)); },
        [this](const plat::Value& v) {
            lotsPending = loot_from_text(plat::as_string(v));
            return true;
        });
    field("in_game", in_game);
    field("readytween", readytween);
    field("restart", restart);
    field("continuerun", continuerun);
    field("first_play", first_play);
    field("first_control_access", first_control_access);
    field("super", super);
    field("slow", slow);
    field("boost", boost);
    field("armored", armored);
    field("collidecat", collidecat);
    field("collidecat_deactive", collidecat_deactive);
    field("chance", chance);
    field("chance_time", chance_time);
    field("TMCDbool", TMCDbool);
    field("speed", speed);
    field("speedScore", speedScore);
    field("speedMax", speedMax);
    field("speedMin", speedMin);
    field("score", score);
    field("DistanceRecord", DistanceRecord);
    field("Floor", Floor);
    field("coins_timeless", coins_timeless);
    field("coins", coins);
    field("iron", iron);
    field("plastic", plastic);
    field("rubber", rubber);
    field("gold", gold);
    field("armor", armor);
    field("scoreboost", scoreboost);
    // The names are built from the table, stem plus LVL, Buy or Active, so a prosthesis added to
    // kProstheses gets its fields here without another line.
    for (const Prosthesis& p : kProstheses) {
        const std::string stem = p.field_stem;
        field(stem + "LVL", this->*p.level);
        field(stem + "Buy", this->*p.bought);
        field(stem + "Active", this->*p.equipped);
    }
    // The setter refuses every write: the highest level can be read by name but not changed.
    field("ScoreXLVLmax", [this] { return Value(ScoreXLVLmax); }, [](const Value&) { return false; });
    // Names count from 1 and the array from 0: TMCDLVL1 reads TMCDLVL[0], TMCDLVL4 reads
    // TMCDLVL[3]. These are read-only too.
    auto table = [this](const std::string& base, double* t) {
        for (int i = 0; i < 4; ++i)
            field(base + std::to_string(i + 1), [t, i] { return Value(t[i]); }, [](const Value&) { return false; });
    };
    table("TweenspeedTimeLVL", TweenspeedTimeLVL);
    table("SlowmoTimeLVL", SlowmoTimeLVL);
    table("SlowmoCDLVL", SlowmoCDLVL);
    table("TMTimeLVL", TMTimeLVL);
    table("TMCDLVL", TMCDLVL);
    table("ChancePercentLVL", ChancePercentLVL);
    table("ChanceTimeLVL", ChanceTimeLVL);
    table("EchoLVL", EchoLVLtable);
    field("TweenspeedTime", TweenspeedTime);
    field("SlowmoTime", SlowmoTime);
    field("SlowmoCD", SlowmoCD);
    field("TMTime", TMTime);
    field("TMCD", TMCD);
    field("ChancePercent", ChancePercent);
    field("EchoLoc", EchoLoc);
    field("ScoreX", ScoreX);
    field("ChipLVL", ChipLVL);
    field("chipset", chipset);
    field("CHID0bool", CHID0bool);
    field("CHID1bool", CHID1bool);
    field("CHID2bool", CHID2bool);
    field("CHID3bool", CHID3bool);
    field("quality", quality);
    field("Ssound", Ssound);
    field("Control_swipe_type", Control_swipe_type);
    field("rated", rated);

    op("reset", [this] { reset(); });
    op("reloadActiveSet", [this] { reloadActiveSet(); });
    op("save_main", [this] { save_main(); });
    op("load_game", [this] { load_game(); });
    op("die", [this] { die(); });
    // Called without an argument, a boost op only recomputes its values; a true argument also
    // flips the equipped flag first.
    for (const Prosthesis& p : kProstheses) {
        op(std::string(p.name) + "boost", [this, f = p.level_function](const plat::Args& a) {
            (this->*f)(!a.empty() && plat::as_bool(a[0]));
            return Value{};
        });
    }
}

// The game scene: built before G starts, replaced at every reload.
static plat::Node* game_scene(const Global& g) {
    return g.node && g.node->tree() ? g.node->tree()->root()->find_child("main") : nullptr;
}

void Global::ready() {
    // The app sizes the view to the screen before anything starts.
    if (plat::Storage* st = node->tree()->services().storage) st->remove_leftovers(kSaveFile);
    // The save is loaded before the run is banked and before the quality is read below, so both
    // work on loaded values rather than the defaults.
    load_game();
    bank_run_left_behind();
    plat::Node* main = game_scene(*this);
    if (main) {
        // Any value other than high or medium, an unknown one included, gets the low setting.
        if (quality == "high") main->call("high_quality");
        else if (quality == "medium") main->call("medium_quality");
        else main->call("low_quality");
    }
    node->physics_processing = true;
}

void Global::physics(double step) {
    note_failed_writes();
    plat::Node* main = game_scene(*this);
    if (!main) return;
    // This comes before the label code, whose early return would otherwise skip the notice on most
    // steps.
    show_notice(step);
    auto* label = dynamic_cast<plat::Label*>(main->find_child("FPS"));
    if (label) label->visible = show_frame_rate;
    double fps = std::round(node->tree()->fps());
    // The rate changes once a second; write the label only when it does
    // (or when a fresh scene brought an empty one).
    if (!label || (fps == shown_fps_ && !label->text.empty())) return;
    char buf[32];
    std::snprintf(buf, sizeof buf, "FPS: %.0f", fps);
    label->text = buf;
    shown_fps_ = fps;
}

// A key already told is ignored, so repeated calls don't bring the notice back. A new key takes
// the place of the notice on show and starts the time afresh.
void Global::tell_player(const std::string& key) {
    if (std::find(told_.begin(), told_.end(), key) != told_.end()) return;
    told_.push_back(key);
    notice_key_ = key;
    notice_left_ = kNoticeSeconds;
}

// The notice stays for a few seconds, across a reload of the scene too.
void Global::show_notice(double step) {
    // The label is looked up on every step because a reload replaces the scene, and a kept pointer
    // would dangle.
    plat::Node* main = game_scene(*this);
    auto* label = main ? dynamic_cast<plat::Label*>(main->find_child("Notice")) : nullptr;
    if (!label) return;
    if (notice_left_ <= 0) {
        label->visible = false;
        return;
    }
    label->text = node->tree()->services().translate(notice_key_);
    label->visible = true;
    // Time runs down only when there was a label to show the text in, so a notice raised without a
    // scene waits for one.
    notice_left_ -= step;
}

// Only the score is set here; the other values in G stay as they are across the reload.
void Global::reset() {
    score = 3;
    node->tree()->reload_scene("main", "main");
}

// Passing false recomputes the values from the current levels and flags without flipping any flag.
void Global::reloadActiveSet() {
    for (const Prosthesis& p : kProstheses) (this->*p.level_function)(false);
}

// Index into a level table; -1 for a level outside it (compared by value,
// since levels come back from the save file as reals).
static int level_index(double level) {
    // The match is exact: 2.0 gives index 1, while 0, 2.5 and 5 give -1.
    for (int i = 0; i < 4; ++i)
        if (level == i + 1) return i;
    return -1;
}

// With `check` the equipped flag flips first, and the time then follows the new state. Equipped at
// level 3 it takes the third entry, unequipped the first. A level outside the table leaves the
// time unchanged.
void Global::Tweenboost(bool check) {
    if (check) TweenspeedActive = !TweenspeedActive;
    if (TweenspeedActive) {
        if (int i = level_index(TweenspeedLVL); i >= 0) TweenspeedTime = TweenspeedTimeLVL[i];
    } else {
        TweenspeedTime = TweenspeedTimeLVL[0];
    }
}

void Global::Slowboost(bool check) {
    if (check) SlowmoActive = !SlowmoActive;
    // Unequipped uses index 0, so the values match those of level 1. At -1 the old pair is kept,
    // and duration and cooldown always come from the same level.
    int i = SlowmoActive ? level_index(SlowmoLVL) : 0;
    if (i >= 0) {
        SlowmoTime = SlowmoTimeLVL[i];
        SlowmoCD = SlowmoCDLVL[i];
    }
}

void Global::TMboost(bool check) {
    if (check) TMActive = !TMActive;
    int i = TMActive ? level_index(TMLVL) : 0;
    if (i >= 0) {
        TMTime = TMTimeLVL[i];
        TMCD = TMCDLVL[i];
    }
}

void Global::Chanceboost(bool check) {
    if (check) ChanceActive = !ChanceActive;
    int i = ChanceActive ? level_index(ChanceLVL) : 0;
    // Only the percentage is set here; the entries of ChanceTimeLVL are not applied.
    if (i >= 0) ChancePercent = ChancePercentLVL[i];
}

void Global::Echoboost(bool check) {
    if (check) EchoActive = !EchoActive;
    int i = EchoActive ? level_index(EchoLVL) : 0;
    if (i >= 0) EchoLoc = EchoLVLtable[i];
    // The trigger depends on both the flag and EchoLoc, so it is moved after both are settled.
    place_reveal_trigger();
}

// With EchoLoc at 10 an active echo puts the trigger at z 23; otherwise it stands at 5. A reloaded
// scene brings its own trigger node, which has to be placed again.
void Global::place_reveal_trigger() {
    plat::Node* main = game_scene(*this);
    if (!main) return;
    if (auto* t = dynamic_cast<plat::Node3D*>(main->find_child("trigger_xray")))
        t->position.z = static_cast<float>(EchoActive ? EchoLoc + 13 : 5);
}

// The multiplier is the level itself, so no table is needed: level 3 gives 3. A level that is
// fractional or out of range leaves ScoreX as it was, and unequipped it is 1.
void Global::ScoreXboost(bool check) {
    if (check) ScoreXActive = !ScoreXActive;
    if (!ScoreXActive) {
        ScoreX = 1;
    } else if (ScoreXLVL >= 1 && ScoreXLVL <= ScoreXLVLmax && ScoreXLVL == std::floor(ScoreXLVL)) {
        ScoreX = ScoreXLVL;
    }
}

// The pointer leads to the live flag. Writing through it doesn't update the values that depend on
// it; set_equipped does both.
bool* Global::equipped_flag(std::string_view name) {
    const Prosthesis* p = prosthesis_named(name);
    return p ? &(this->*p->equipped) : nullptr;
}

// An index outside 0 to 3 gives null, which callers must check.
std::string* Global::chip_slot(int index) {
    switch (index) {
        case 0: return &CHID0bool;
        case 1: return &CHID1bool;
        case 2: return &CHID2bool;
        case 3: return &CHID3bool;
        default: return nullptr;
    }
}

bool Global::set_equipped(std::string_view p, bool on) {
    bool* flag = equipped_flag(p);
    if (!flag) return false;
    *flag = on;
    // The flag is already set, so the level function gets false; true would flip it straight back.
    return level_function(std::string(p), false);
}

// Returns false for an unknown name, with nothing changed.
bool Global::level_function(const std::string& name, bool check) {
    const Prosthesis* p = prosthesis_named(name);
    if (!p) return false;
    (this->*p->level_function)(check);
    return true;
}

}  // namespace game
