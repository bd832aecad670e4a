#include "platform/services/file_read.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plat {

namespace {

bool entry_exists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace

#ifndef _WIN32
FileRead read_regular_file(const std::string& path, std::string& out, std::size_t max_bytes) {
    // Non-blocking, so that opening a FIFO with no writer returns at once;
    // a plain file reads the same either way.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if ((errno == ENOENT || errno == ENOTDIR) && !entry_exists(path)) return FileRead::Missing;
        // A FIFO or device that refuses to open is still not a plain file.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileRead::NotRegular;
        return FileRead::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileRead::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::NotRegular;
    }
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) {
        ::close(fd);
        return FileRead::TooLarge;
    }
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return FileRead::Failed;
        }
        if (n == 0) break;
        // The size can change while reading: the limit holds for what is read.
        if (data.size() + static_cast<std::size_t>(n) > max_bytes) {
            ::close(fd);
            return FileRead::TooLarge;
        }
        data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out = std::move(data);
    return FileRead::Ok;
}
#else
FileRead read_regular_file(const std::string& path, std::string& out, std::size_t max_bytes) {
    std::error_code ec;
    if (!entry_exists(path)) return FileRead::Missing;
    if (!std::filesystem::is_regular_file(path, ec)) return FileRead::NotRegular;
    if (std::filesystem::file_size(path, ec) > max_bytes) return FileRead::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::Failed;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return FileRead::Failed;
    if (data.size() > max_bytes) return FileRead::TooLarge;
    out = std::move(data);
    return FileRead::Ok;
}
#endif

}  // namespace plat
