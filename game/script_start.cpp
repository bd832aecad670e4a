/*
 * Lays a script's start over the parsed command line, then prepares the user-data folder the game
 * will save in. The plain settings are settled first, and only a start with a start-save goes on
 * to the disk. The source save is read before a folder is made, so a bad one leaves nothing
 * behind. A temporary folder lives as long as its ScriptStartFolder, so that object must outlast
 * the use of cli.user_data.
 */
#include "game/script_start.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "game/options.h"
#include "platform/services/storage.h"
#include "scripts/global.h"

namespace game {

namespace fs = std::filesystem;

// A folder that was already named in cli.user_data never gets into made_, so it is kept. The
// error_code overload keeps a failed removal from throwing out of the destructor.
ScriptStartFolder::~ScriptStartFolder() {
    if (made_.empty()) return;
    std::error_code ec;
    fs::remove_all(made_, ec);
}

// Reads the start save: a regular file (not a link that could point
// anywhere), of a save's size.
static bool read_start_save(const fs::path& p, std::string& out, std::string& error) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (ec || !fs::is_regular_file(st)) {
        error = "start-save: " + p.string() + (fs::exists(st) ? " is not a plain file" : " is missing");
        return false;
    }
    const auto size = fs::file_size(p, ec);
    // With the limit at 1 << 20, a file of 1048576 bytes passes and one of 1048577 is refused.
    if (ec || size > std::uintmax_t(kMaxStartSaveBytes)) {
        error = "start-save: " + p.string() + " is larger than a save file can be";
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        error = "start-save: cannot read " + p.string();
        return false;
    }
    out = text.str();
    return true;
}

static bool make_temp_folder(std::string& out, std::string& error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "catrun-replay-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the six X's, so pattern is the
    // finished path afterwards.
    if (ec || !mkdtemp(pattern.data())) {
        error = "cannot make a folder for the replay's save";
        return false;
    }
    out = pattern;
    return true;
}

// cli_set is worked out by the caller before cli_value is overwritten. With "en" on the command
// line and "fr" in the script, the notice is written and "fr" stays.
template <typename T>
static void take(const std::optional<T>& from_script, T& cli_value, bool cli_set, const char* option,
                 std::ostream& err) {
    if (!from_script) return;
    if (cli_set && cli_value != *from_script) err << "catrun: the script's start sets " << option << " (the command line's is not used)\n";
    cli_value = *from_script;
}

bool ScriptStartFolder::apply(const ScriptStart& start, const std::string& script_file, CliOptions& cli,
                              std::ostream& err, std::string& error) {
    if (start.seed) {
        if (cli.seed && *cli.seed != *start.seed) err << "catrun: the script's start sets --seed (the command line's is not used)\n";
        cli.seed = start.seed;
    }
    if (start.width && start.height) {
        const bool differs = cli.width != *start.width || cli.height != *start.height;
        // 1280 by 720 counts as no size given, so it is replaced without a notice.
        if (differs && !(cli.width == 1280 && cli.height == 720))
            err << "catrun: the script's start sets --size (the command line's is not used)\n";
        cli.width = *start.width;
        cli.height = *start.height;
    }
    take(start.lang, cli.lang, !cli.lang.empty(), "--lang", err);
    take(start.quality, cli.quality, !cli.quality.empty(), "--quality", err);
    take(start.ads, cli.ads, cli.ads != "simulated", "--ads", err);
    if (!start.start_save) return true;

    std::string save;
    // An empty name means a start with no save: nothing is read or written, but the folder must
    // still hold none.
    if (!start.start_save->empty()) {
        // A relative name is looked up beside the script; an absolute one replaces that folder
        // altogether.
        const fs::path p = fs::path(script_file).parent_path() / *start.start_save;
        if (!read_start_save(p, save, error)) return false;
    }
    if (cli.user_data.empty()) {
        if (!make_temp_folder(made_, error)) return false;
        cli.user_data = made_;
    }
    plat::Storage::ensure_dir(cli.user_data);
    plat::Storage storage(cli.user_data);
    if (storage.in_use_elsewhere()) {
        error = "start-save: the user-data folder " + cli.user_data + " is in use by another catrun";
        return false;
    }
    if (storage.exists(Global::kSaveFile)) {
        // The very save the recording starts from (copied there by hand) is
        // no one else's: nothing is replaced.
        const std::optional<std::string> there = storage.read(Global::kSaveFile);
        if (!start.start_save->empty() && there && *there == save) return true;
        error = "start-save: " + cli.user_data + " already holds a save; a replay starts in a folder of its own, "
                "so that no player's save is replaced";
        return false;
    }
    if (!start.start_save->empty() && !storage.write_atomic(Global::kSaveFile, save)) {
        error = "start-save: cannot write the save into " + cli.user_data;
        return false;
    }
    return true;
}

}  // namespace game
