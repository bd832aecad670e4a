// The settings panel's folding and its sound switch: what the player hears,
// what is saved, and the two buttons that switch the sound singleton alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/sound_player.h"
#include "tests/game/game_fixture.h"

namespace {

// Boots the headless game for each test, drives the sound setting by button presses or direct
// script calls, and compares three things: the mixed samples, the volumes of the sound nodes and
// the text of the save file. The audio helper pulls samples straight from the game's mixer, so
// silence is measured rather than inferred from a flag. The save helper compares the file with the
// text kept from its last call, so a test must seed that text before the first press it counts.
class SettingsTest : public GameFixture {
protected:
    // The loudest sample of the next few milliseconds of the mix.
    float loudest() {
        std::vector<float> out(2 * 512);
        game->mixer().mix(out.data(), 512);
        float peak = 0;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        return peak;
    }
    int saves_seen = 0;
    std::string last_save;
    // Counts the file's rewrites by its text changing (the switch flips Ssound).
    void note_save() {
        std::string now = read_save();
        if (now != last_save) ++saves_seen;
        last_save = now;
    }
    float volume(const std::string& path) {
        plat::Value v;
        EXPECT_TRUE(node(path)->get("volume_db", v)) << path;
        return float(plat::as_number(v));
    }
};

TEST_F(SettingsTest, SwitchSilencesSoundsAlreadyPlayingAtOnceAndBringsThemBack) {
    boot();
    frames(1);
    // One second of a constant 0.5 gives a steady peak wherever the mix is sampled, so the 0.1
    // threshold leaves room for gain while silence can be compared with exactly 0.
    game->mixer().load_pcm("tone", std::vector<float>(44100, 0.5f), 44100);
    game->mixer().play("tone", 0.f, 1.f, true);
    ASSERT_GT(loudest(), 0.1f);
    press("Menu/SettingsButton");
    seconds(0.5);
    press("Menu/SettingsButton/Panel/sound");
    EXPECT_FALSE(G().Ssound);
    EXPECT_EQ(loudest(), 0.f) << "a voice that was playing must fall silent with the switch";
    EXPECT_EQ(volume("Sound"), -80.f);
    EXPECT_EQ(volume("/root/S/Music"), -80.f);
    press("Menu/SettingsButton/Panel/sound");
    EXPECT_TRUE(G().Ssound);
    EXPECT_GT(loudest(), 0.1f);
    // The two nodes come back to different levels, 5 dB and 0 dB, so unmuting cannot use one
    // common value.
    EXPECT_EQ(volume("Sound"), 5.f);
    EXPECT_EQ(volume("/root/S/Music"), 0.f);
}

TEST_F(SettingsTest, EachPressOfTheSwitchSavesAndTheIconFollows) {
    boot();
    frames(1);
    // Without this seed the first comparison would be against an empty string, and a press that
    // saved nothing would still count as a save.
    last_save = read_save();
    press("Menu/SettingsButton");
    seconds(0.5);
    auto* icon = dynamic_cast<plat::TextureButton*>(node("Menu/SettingsButton/Panel/sound"));
    // Sound starts on, so the three presses give off, on, off; each text differs from the one
    // before and the count reaches 3.
    for (bool expect_on : {false, true, false}) {
        press("Menu/SettingsButton/Panel/sound");
        note_save();
        EXPECT_EQ(G().Ssound, expect_on);
        EXPECT_NE(last_save.find(expect_on ? "\"Ssound\":true" : "\"Ssound\":false"), std::string::npos);
        const char* img = expect_on ? "sprites/Menu_Ico/sound_on.png" : "sprites/Menu_Ico/sound_off.png";
        EXPECT_EQ(icon->normal, img);
        EXPECT_EQ(icon->pressed_img, img);
        EXPECT_EQ(icon->hover, img);
        EXPECT_EQ(icon->disabled_img, img);
        EXPECT_EQ(icon->focused, img);
    }
    EXPECT_EQ(saves_seen, 3);
}

TEST_F(SettingsTest, SoundOffButtonSilencesTheMusicButKeepsTheWarningAudible) {
    boot();
    frames(1);
    // Calling the singleton directly bypasses the panel's switch: the flag and the music change,
    // while the scene's Sound node and the master level stay put.
    game->S()->call("audiooff");
    EXPECT_FALSE(G().Ssound);
    EXPECT_EQ(volume("/root/S/Music"), -80.f);
    EXPECT_EQ(volume("Sound"), 5.f);
    EXPECT_EQ(game->mixer().master_db(), 0.f);
    game->S()->call("audiofull");
    EXPECT_TRUE(G().Ssound);
    EXPECT_EQ(volume("/root/S/Music"), 0.f);
}

TEST_F(SettingsTest, StartWithSoundSavedOffIsSilentFromTheFirstFrame) {
    boot();
    frames(1);
    G().Ssound = false;
    G().save_main();
    // The old game must go before the second boot, so that the setting can only come from the
    // file.
    game.reset();
    boot();
    // No frame is run after this boot, so the mute must already be in place when it returns.
    EXPECT_EQ(volume("/root/S/Music"), -80.f);
    EXPECT_EQ(game->mixer().master_db(), plat::Mixer::kSilentDb);
    EXPECT_EQ(volume("Sound"), -80.f);
    EXPECT_NE(read_save().find("\"Ssound\":false"), std::string::npos);
}

TEST_F(SettingsTest, BackWhileFoldedInDoesNothing) {
    boot();
    frames(1);
    plat::Node* settings = node("Menu/SettingsButton");
    settings->call("_on_back_pressed");
    frames(1);
    auto* clips = dynamic_cast<plat::ClipPlayer*>(node("Menu/SettingsButton/Clips"));
    plat::Value playing, opened;
    clips->get("playing", playing);
    settings->get("opened", opened);
    EXPECT_FALSE(plat::as_bool(playing));
    EXPECT_FALSE(plat::as_bool(opened));
    EXPECT_FALSE(node("Menu/SettingsButton/Panel")->visible);
}

}  // namespace
