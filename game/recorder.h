#pragma once
// `catrun --record FILE`: what a player does in the window, written as a
// script that replays it. The start comes first (the seed, the drawable
// size, the language, the quality, the ad service and the save the game
// started from, copied beside FILE), then every report the game receives,
// one line a frame (reports of one frame joined by ';'), with `frames N` for
// the frames between. Each line reaches the disk as it is written, so a
// killed game leaves a file that replays up to its last line.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_event.h"

namespace game {

class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Opens FILE (replacing it) and copies `save_file`, the save the game is
    // about to start from, beside it as FILE's name + ".start.json". Call it
    // before the game reads the save. False with a message when either fails.
    bool open(const std::string& file, const std::string& save_file, std::string& error);

    struct Start {
        std::uint64_t seed = 0;
        int width = 0, height = 0;  // drawable pixels
        std::string lang, quality, ads;  // quality: "" leaves the saved preset
    };
    // The start lines; the reports follow.
    void write_start(const Start& s);

    // The reports of the frame about to run, in the order the game gets them.
    void app_event(plat::AppEvent e);
    void resize(int width, int height);
    void input(const plat::InputEvent& e);
    // That frame ran.
    void frame_ran();
    // The app ends before the next frame (the window closed, quit asked):
    // the reports of its last poll, which the game still heard, then `app close`.
    void app_closed();

    const std::string& start_save_name() const { return start_save_; }

    // One report as a command of the script language; "" for a key whose
    // name no script can read back.
    static std::string report_text(const plat::InputEvent& e);

private:
    void line(const std::string& text);
    void flush_idle();
    void write_reports();  // the reports waiting, as one line

    std::FILE* file_ = nullptr;
    std::string start_save_;  // "" when the game started without a save
    std::vector<std::string> reports_;  // of the frame about to run
    long idle_ = 0;                     // frames run since the last line
    bool closed_ = false;
};

// Frames without a report are written every this many, so a killed game
// loses at most about a second of its end.
inline constexpr long kRecordIdleFrames = 60;

}  // namespace game
