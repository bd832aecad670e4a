#pragma once
// G: the one game state of the app. It outlives every reload of the game
// scene and is read and written by field name by every other game object.
// It also owns the save file, the distance record and the prostheses'
// level functions.
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/script.h"
#include "scripts/loot.h"

namespace game {

// Counts (coins, materials, charges) are stored as the count plus this
// constant, in memory and in the save file. It must never change once files
// have been saved with it.
inline constexpr double kCountOffset = 7353.0;

class Global : public plat::Script {
public:
    Global();
    static constexpr const char* kSaveFile = "cat_released.json";
    static constexpr const char* kSaveKey = "/root/G";

    // The G of the tree that `any` belongs to.
    static Global& of(const plat::Node* any);

    void ready() override;
    void physics(double step) override;

    // --- run flags and phases ---
    bool in_game = false, readytween = true, restart = false, continuerun = false, first_play = true;
    bool first_control_access = false, super = false, slow = false, boost = false, armored = false;
    bool collidecat = true, collidecat_deactive = false, chance = false, TMCDbool = false;
    double chance_time = 5;

    // --- motion and score ---
    double speed = 0, speedScore = 0, speedMax = 800, speedMin = 250;
    // The cap the last boost found: a run left while its boost ran gives it
    // back, since that boost never ended.
    double speedMaxOutsideBoost = 800;
    double score = 3, DistanceRecord = 0;
    glm::vec3 Floor{0, 0, 0};

    // --- counts, each with the count offset ---
    double coins_timeless = kCountOffset, coins = kCountOffset, iron = kCountOffset, plastic = kCountOffset;
    double rubber = kCountOffset, gold = kCountOffset, armor = kCountOffset, scoreboost = kCountOffset;

    // --- prostheses: level, bought, equipped ---
    double TweenspeedLVL = 1, SlowmoLVL = 1, TMLVL = 1, ChanceLVL = 1, EchoLVL = 1, ScoreXLVL = 1;
    bool TweenspeedBuy = false, SlowmoBuy = false, TMBuy = false, ChanceBuy = false, EchoBuy = false,
         ScoreXBuy = false;
    bool TweenspeedActive = false, SlowmoActive = false, TMActive = false, ChanceActive = false,
         EchoActive = false, ScoreXActive = false;
    double ScoreXLVLmax = 10;

    // Level tables (fixed).
    double TweenspeedTimeLVL[4] = {1, 0.8, 0.6, 0.4};
    double SlowmoTimeLVL[4] = {5, 8, 12, 15};
    double SlowmoCDLVL[4] = {60, 45, 30, 15};
    double TMTimeLVL[4] = {10, 20, 30, 60};
    double TMCDLVL[4] = {120, 90, 60, 30};
    double ChancePercentLVL[4] = {5, 10, 15, 20};
    double ChanceTimeLVL[4] = {5, 8, 12, 15};
    double EchoLVLtable[4] = {5, 10, 15, 20};

    // Effective values (not saved).
    double TweenspeedTime = 1, SlowmoTime = 5, SlowmoCD = 60, TMTime = 10, TMCD = 120;
    double ChancePercent = 0, EchoLoc = 5, ScoreX = 1;

    // --- chip slots ---
    double ChipLVL = 0, chipset = 0;
    std::string CHID0bool = "Chip", CHID1bool, CHID2bool, CHID3bool;

    // --- the market's loot not yet taken: rolled and paid for, saved with
    //     the purchase, added by the take (or at the next run start) ---
    Loot lotsPending;

    // --- a run under way whose coins and distance are not banked yet: set at
    //     the run start, cleared when the run is left (`die`). Every save
    //     meanwhile holds them, so that a run the system ends while the app
    //     waits in the background is banked at the next start ---
    bool run_unbanked = false;
    struct RunSoFar {
        double coins = 0, score = 0;  // whole run coins; the run's score
    };

    // --- settings and one-time flags ---
    std::string quality = "high";
    bool Ssound = true, Control_swipe_type = false, rated = false;

    // --- operations ---
    void reset();
    void reloadActiveSet();
    void Tweenboost(bool check);
    void Slowboost(bool check);
    void TMboost(bool check);
    void Chanceboost(bool check);
    void Echoboost(bool check);
    void ScoreXboost(bool check);
    bool level_function(const std::string& prosthesis, bool check);  // by name + "boost"
    // Equips (on) or unequips a prosthesis by name: its flag is set, never
    // flipped, then its in-run values follow. False for an unknown name.
    bool set_equipped(std::string_view prosthesis, bool on);
    // The equipped flag of a prosthesis by name, nullptr for an unknown name.
    bool* equipped_flag(std::string_view prosthesis);
    // The four chip slots' contents, slot 0 first.
    std::string* chip_slot(int index);

    // Save file (global_save.cpp).
    std::string save() const;  // the compact one-line JSON text, with its line break
    void save_main();
    void load_game();
    void die();
    enum class LoadResult { Missing, Loaded, Unreadable };
    // Applies a save text to the fields; unreadable text changes nothing.
    LoadResult load_text(std::string_view text);

    // At the app's start: a run the last save held unbanked (the app was
    // ended during it) is banked as if it had been left then, and saved.
    void bank_run_left_behind();

    // The app goes to the background or ends: save now and wait for the disk.
    void save_and_wait();

    // Count helpers: the whole count behind a stored value. Every test of a
    // count uses the whole count the displays show.
    static long long count(double stored);
    static bool has_one(double stored) { return count(stored) >= 1; }
    static bool affords(double stored, double price) { return double(count(stored)) >= price; }
    // No real play comes near this many of anything.
    static constexpr double kMaxCount = 1e12;

    // A short notice for the player, shown once per app start and key.
    void tell_player(const std::string& key);
    // The frame-rate label is written every step but drawn only when asked for
    // (--stats); not a saved setting.
    bool show_frame_rate = false;

private:
    // The file read at start was unreadable and is still where the next save
    // would go (keeping it aside failed).
    bool unreadable_in_place_ = false;
    // The save file exists but cannot be read (permissions, an I/O error, a
    // folder in its place): nothing may be saved over it.
    bool file_unreadable_ = false;
    bool told_save_failed_ = false;
    // The unbanked run the last loaded file held.
    std::optional<RunSoFar> run_in_file_;
    std::vector<std::string> told_;
    std::string notice_key_;
    double notice_left_ = 0;
    static constexpr double kNoticeSeconds = 6;
    void show_notice(double step);
    void note_failed_writes();
    void clamp_counts();
    void register_fields();
    // Mends of a loaded file (global_mend.cpp): levels become whole numbers
    // within their tables; the slots, `chipset` and the equipped flags agree.
    void clamp_levels();
    void make_slots_agree();
    double shown_fps_ = -1;

public:
    // The reveal trigger's z by the sonar's reach: EchoLoc + 13 with "Echo", else 5.
    void place_reveal_trigger();
};

}  // namespace game
