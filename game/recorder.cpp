/*
 * Writes a played game as script lines, in the order things happened. Reports wait in a list until
 * frame_ran joins them into one line; frames without reports are only counted, and that count is
 * written before the next line of reports. The calls must come in order: open, write_start, then
 * for each frame its reports followed by frame_ran, and app_closed if the window closes.
 */
#include "game/recorder.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/key_names.h"
#include "platform/core/number_text.h"

namespace game {

namespace fs = std::filesystem;

Recorder::~Recorder() {
    if (file_) std::fclose(file_);
}

// The recording is opened, and emptied, before the save is looked at, so a failure to copy the
// save still leaves an empty FILE behind.
bool Recorder::open(const std::string& file, const std::string& save_file, std::string& error) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        error = "cannot write the recording " + file;
        return false;
    }
    // A buffer no line outgrows: each line leaves in one write, so a kill
    // never cuts one in two.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    std::error_code ec;
    if (!fs::exists(save_file, ec)) return true;  // a new game: "start-save none"
    // Binary on both sides, so the copy matches the save byte for byte.
    std::ifstream in(save_file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Inserting rdbuf() bypasses the flags of `in`, so this catches a save that could not be
    // opened. An empty save passes and gives an empty copy.
    if (!in && !in.eof()) {
        error = "cannot read the save " + save_file;
        return false;
    }
    // Only the name is kept, for the start-save line: recording to "runs/a.txt" stores
    // "a.txt.start.json" and puts the copy in "runs".
    start_save_ = fs::path(file).filename().string() + ".start.json";
    const fs::path copy_path = fs::path(file).parent_path() / start_save_;
    std::ofstream copy(copy_path, std::ios::binary | std::ios::trunc);
    copy << text.str();
    // Closed before the check, since a failed write may show only when the buffer is flushed.
    copy.close();
    if (!copy) {
        error = "cannot write " + copy_path.string();
        return false;
    }
    return true;
}

void Recorder::line(const std::string& text) {
    if (!file_) return;
    const std::string l = text + "\n";
    std::fwrite(l.data(), 1, l.size(), file_);
    std::fflush(file_);  // a killed game keeps every line written so far
}

// Needs open to have run, as the last line uses the name it stored. An empty language or quality
// gets no line at all.
void Recorder::write_start(const Start& s) {
    line("# Recorded by catrun --record. Replay: catrun --script FILE [--headless] [--user-data NEW_FOLDER]");
    line("seed " + std::to_string(s.seed));
    line("size " + std::to_string(s.width) + "x" + std::to_string(s.height));
    if (!s.lang.empty()) line("lang " + s.lang);
    if (!s.quality.empty()) line("quality " + s.quality);
    line("ad-service " + s.ads);
    line("start-save " + (start_save_.empty() ? std::string("none") : start_save_));
}

static std::string number(float v) { return plat::shortest_text(v); }  // the shortest text that reads back as v

// A key name as it may stand unquoted: letters, digits and single inner spaces.
static bool plain_key(const std::string& k) {
    // With a space at the front ruled out here, k[i - 1] below never reaches before the start.
    // "Page Up" is plain; a name with two spaces in a row or with a ';', which also separates
    // reports, has to be quoted.
    if (k.empty() || k.front() == ' ' || k.back() == ' ') return false;
    for (size_t i = 0; i < k.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(k[i]);
        if (c == ' ' ? k[i - 1] == ' ' : !std::isalnum(c)) return false;
    }
    return true;
}

// The finger number comes last and is left out for finger 0. A drag gives its movement first, then
// the position.
std::string Recorder::report_text(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    const std::string finger = e.finger == 0 ? "" : " " + std::to_string(e.finger);
    const std::string at = number(e.pos.x) + " " + number(e.pos.y);
    switch (e.type) {
        case T::TouchDown: return "touch " + at + finger;
        case T::TouchUp: return "lift " + at + finger;
        case T::Drag: return "drag " + number(e.relative.x) + " " + number(e.relative.y) + " " + at + finger;
        case T::Key:
            // A name a script could not read back (none of the keys the game
            // acts on) stays in the file as a comment.
            if (!plat::is_key_name(e.key)) return "";
            // The replace handler puts a substitute for broken UTF-8, where dump would otherwise
            // throw.
            return "key " + (plain_key(e.key) ? e.key
                                              : nlohmann::json(e.key).dump(-1, ' ', false,
                                                                           nlohmann::json::error_handler_t::replace));
    }
    return {};
}

void Recorder::app_event(plat::AppEvent e) {
    // Indexed by the enum's value, so the names must stay in the order of AppEvent and cover each
    // of its values.
    static const char* names[] = {"background", "foreground", "focus-lost", "focus-gained"};
    reports_.push_back(std::string("app ") + names[static_cast<int>(e)]);
}

void Recorder::resize(int width, int height) {
    reports_.push_back("resize " + std::to_string(width) + " " + std::to_string(height));
}

void Recorder::input(const plat::InputEvent& e) {
    std::string text = report_text(e);
    if (text.empty()) {
        // Escaping to ASCII keeps the comment on one line. It is written at once, ahead of any
        // counted idle frames, and adds no report, so the frame may still count as idle.
        line("# a key SDL names " + nlohmann::json(e.key).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) +
             ", which no script can name, was pressed here");
        return;
    }
    reports_.push_back(std::move(text));
}

void Recorder::flush_idle() {
    if (idle_ > 0) line("frames " + std::to_string(idle_));
    idle_ = 0;
}

// Two quiet frames and then one with a touch give "frames 2" followed by the touch line. After 60
// quiet frames in a row the count is written and starts again from 0.
void Recorder::frame_ran() {
    if (closed_) return;
    if (reports_.empty()) {
        if (++idle_ >= kRecordIdleFrames) flush_idle();
        return;
    }
    flush_idle();
    write_reports();  // the line runs its frame
}

// Both callers make sure at least one report is waiting; an empty list would write a blank line.
void Recorder::write_reports() {
    std::string joined;
    for (const std::string& r : reports_) joined += (joined.empty() ? "" : " ; ") + r;
    reports_.clear();
    line(joined);
}

void Recorder::app_closed() {
    if (closed_) return;
    // From here on frame_ran does nothing and a second call returns at once, so "app close" is the
    // last line of reports.
    closed_ = true;
    flush_idle();
    reports_.push_back("app close");
    write_reports();
}

}  // namespace game
