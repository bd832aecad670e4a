#pragma once
// A script's start (seed, size, language, quality, ad service, the save file
// it starts from) laid over the command line before the game boots, so that
// a recorded game starts as it did when it was played.
#include <iosfwd>
#include <string>

#include "game/script_parser.h"

namespace game {

struct CliOptions;

class ScriptStartFolder {
public:
    ScriptStartFolder() = default;
    ~ScriptStartFolder();  // removes a folder made for the replay
    ScriptStartFolder(const ScriptStartFolder&) = delete;
    ScriptStartFolder& operator=(const ScriptStartFolder&) = delete;

    // Sets `cli` from `start` (the script's own choice wins; a different
    // one on the command line is named on `err`) and, for a start-save,
    // writes that file as the save of the user-data folder: the folder given
    // (which must hold no save yet, so a player's own save is never replaced)
    // or, with none given, a fresh temporary one removed afterwards. False
    // with a message when it cannot (the script's exit code is then 2).
    bool apply(const ScriptStart& start, const std::string& script_file, CliOptions& cli, std::ostream& err,
               std::string& error);

private:
    std::string made_;  // a temporary folder of ours
};

// The largest start save a script may bring (a save is a few kilobytes).
inline constexpr long long kMaxStartSaveBytes = 1 << 20;

}  // namespace game
