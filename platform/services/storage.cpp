#include "platform/services/storage.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace plat {

namespace {

int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// Several saves may be in flight at once (threads, or two Storage objects on
// one folder), so every temporary name is unique within the process too.
std::string temp_name(std::string_view file) {
    static std::atomic<unsigned> counter{0};
    return std::string(file) + ".tmp" + std::to_string(process_id()) + "-" + std::to_string(counter++);
}

bool entry_exists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The reason becomes part of a file name: keep it to harmless characters.
std::string clean_reason(std::string_view reason) {
    std::string out;
    for (char c : reason) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += ok ? c : '_';
    }
    return out.empty() ? "kept" : out;
}

#ifndef _WIN32
bool write_all(int fd, std::string_view data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool write_file_synced(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = write_all(fd, data);
    while (ok && ::fsync(fd) != 0) {
        if (errno != EINTR) ok = false;
    }
    // A failing close can be the first report of a lost write (network folders).
    if (::close(fd) != 0 && errno != EINTR) ok = false;
    return ok;
}

// Makes the rename itself durable; some filesystems refuse, which is fine.
void sync_dir(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool replace_file(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

// Renames without ever replacing an existing entry: a hard link fails with
// EEXIST when the name is taken. Filesystems without hard links fall back to
// a check followed by a rename.
enum class Move { Done, Taken, Failed };
Move move_no_replace(const std::string& from, const std::string& to) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Move::Done;
    }
    if (errno == EEXIST) return Move::Taken;
    if (errno == ENOENT) return Move::Failed;
    if (entry_exists(to)) return Move::Taken;
    return ::rename(from.c_str(), to.c_str()) == 0 ? Move::Done : Move::Failed;
}
#else
bool write_file_synced(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    return static_cast<bool>(out);
}

void sync_dir(const std::string&) {}

bool replace_file(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);  // replaces the target on Windows too
    return !ec;
}

enum class Move { Done, Taken, Failed };
Move move_no_replace(const std::string& from, const std::string& to) {
    if (entry_exists(to)) return Move::Taken;
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec ? Move::Failed : Move::Done;
}
#endif

}  // namespace

Storage::Storage(std::string dir) : dir_(std::move(dir)) {
    while (dir_.size() > 1 && (dir_.back() == '/' || dir_.back() == '\\')) dir_.pop_back();
}

bool Storage::valid_name(std::string_view file) {
    if (file.empty() || file == ".") return false;
    if (file.find("..") != std::string_view::npos) return false;
    for (char c : file) {
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    return true;
}

std::string Storage::path(std::string_view file) const {
    if (!valid_name(file)) return {};
    return dir_ + "/" + std::string(file);
}

std::optional<std::string> Storage::read(std::string_view file) const {
    std::string p = path(file);
    if (p.empty()) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

bool Storage::exists(std::string_view file) const {
    std::string p = path(file);
    return !p.empty() && entry_exists(p);
}

bool Storage::write_atomic(std::string_view file, std::string_view data) {
    std::string target = path(file);
    if (target.empty()) return false;
    std::string tmp = path(temp_name(file));
    if (!write_file_synced(tmp, data) || !replace_file(tmp, target)) {
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    sync_dir(dir_);
    return true;
}

bool Storage::keep_aside(std::string_view file, std::string_view reason, std::string* kept_as) {
    std::string from = path(file);
    if (from.empty() || !entry_exists(from)) return false;
    const std::string base = std::string(file) + "." + clean_reason(reason) + "-" + timestamp();
    for (int n = 1; n < 10000; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        switch (move_no_replace(from, path(name))) {
            case Move::Done:
                sync_dir(dir_);
                if (kept_as) *kept_as = name;
                return true;
            case Move::Taken:
                continue;
            case Move::Failed:
                return false;
        }
    }
    return false;
}

std::string Storage::default_dir(const char* org, const char* app) {
    char* pref = SDL_GetPrefPath(org, app);
    if (!pref) return {};
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return ensure_dir(dir) ? dir : std::string();
}

bool Storage::ensure_dir(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return fs::is_directory(dir, ec);
}

}  // namespace plat
