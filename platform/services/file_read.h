#pragma once
// Reading a whole file that must be a plain file. Whatever else stands under
// the name (a FIFO, a device, a folder, a socket) is refused at once, without
// blocking on it or reading without end.
#include <cstddef>
#include <limits>
#include <string>

namespace plat {

enum class FileRead {
    Ok,
    Missing,     // no entry under that name (nor its folder)
    NotRegular,  // something stands there that is not a plain file
    TooLarge,    // more than the limit asked for
    Failed,      // there, but it cannot be opened or read
};

// Reads the file whole into `out` (left untouched unless Ok).
FileRead read_regular_file(const std::string& path, std::string& out,
                           std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

}  // namespace plat
