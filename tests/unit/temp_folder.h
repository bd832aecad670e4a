#pragma once
// A folder of its own under the temporary folder for a test of the user-data
// folder, and its removal with whatever the test left in it (the owner's
// permissions given back first: some tests take them away).
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

// The new folder's path; empty when none could be made.
inline std::string make_temp_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

inline void remove_temp_folder(const std::string& path) {
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
}

}  // namespace test_support
