/*
 * Tries the candidates in order and keeps the first answer for the life of the process.
 */
#include "game/data_folder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/services/program_folder.h"

namespace game {

namespace fs = std::filesystem;

// The error code makes an unreadable path count as no data instead of throwing.
static bool holds_game_data(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "scenes" / "main.json", ec);
}

std::string find_data_folder() {
    // Returned without checking for scenes; an empty value counts as unset.
    if (const char* named = std::getenv("CATRUN_DATA"); named && *named) return named;
    const std::string program = plat::program_folder();
    if (program.empty()) return {};
    for (const fs::path& candidate : {fs::path(program) / "data", fs::path(program) / ".." / "share" / "catrun"}) {
        if (holds_game_data(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}

const std::string& data_folder() {
    static const std::string found = find_data_folder();
    return found;
}

}  // namespace game
