#pragma once
// The user-data folder: where everything the player owns is kept. A save is
// written to a temporary file, flushed to disk and renamed over the old one,
// so a crash or a killed process leaves either the old or the new file whole.
// Files are addressed by plain names inside the folder, never by paths.
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class Storage {
public:
    explicit Storage(std::string dir);

    const std::string& dir() const { return dir_; }
    // Full path of a file in the folder; empty when the name is not a plain name.
    std::string path(std::string_view file) const;

    std::optional<std::string> read(std::string_view file) const;
    bool exists(std::string_view file) const;
    // Replaces the file whole, or leaves the old one untouched and returns false.
    bool write_atomic(std::string_view file, std::string_view data);
    // Moves the file out of the way under a new name that tells why and when,
    // e.g. "save.json.unreadable-20261230-034512" (a "-2", "-3"... is added when
    // taken); an earlier kept file is never overwritten. `kept_as` receives the
    // new plain name. False when the file is missing or cannot be renamed.
    bool keep_aside(std::string_view file, std::string_view reason, std::string* kept_as = nullptr);

    // The per-user preferences folder for this app (created); empty when the
    // system offers none.
    static std::string default_dir(const char* org, const char* app);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool ensure_dir(const std::string& dir);
    // A plain file name: not empty, no path separator, no "..", not ".".
    static bool valid_name(std::string_view file);

private:
    std::string dir_;
};

}  // namespace plat
