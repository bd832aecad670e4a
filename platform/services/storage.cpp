#include "platform/services/storage.h"

#include "platform/services/file_read.h"
#include "platform/services/folder_lock.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __EMSCRIPTEN__
#include "platform/services/web_folders.h"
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
constexpr std::string_view kTempMark = ".tmp";

std::string temp_name(std::string_view file) {
    static std::atomic<unsigned> counter{0};
    return std::string(file) + std::string(kTempMark) + std::to_string(process_id()) + "-" +
           std::to_string(counter++);
}

// The process id in a name made by temp_name(file); -1 when it is not one.
long temp_owner(std::string_view name, std::string_view file) {
    const std::string prefix = std::string(file) + std::string(kTempMark);
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
    std::string_view rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return -1;
    long pid = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i == dash) continue;
        if (rest[i] < '0' || rest[i] > '9') return -1;
        if (i < dash && pid < 100000000) pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

bool process_alive(long pid) {
#ifdef _WIN32
    return pid == process_id();
#else
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// Where a write of `p` really goes: a symbolic link is followed to its target.
std::string write_target(const std::string& p) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    fs::path real = fs::weakly_canonical(p, ec);
    return ec ? std::string() : real.string();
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

// Only a plain file is read: a FIFO or a device in its place is unreadable,
// never waited on.
Storage::ReadStatus read_whole(const std::string& p, std::string& out) {
    switch (read_regular_file(p, out)) {
        case FileRead::Ok: return Storage::ReadStatus::Ok;
        case FileRead::Missing: return Storage::ReadStatus::Missing;
        default: return Storage::ReadStatus::Failed;
    }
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
#ifdef __EMSCRIPTEN__
    // A browser page's folders live in memory: the browser's own storage
    // takes the changed ones, in the background.
    persist_folders();
    return;
#endif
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

// Every Storage alive, for flush_all().
namespace {
std::mutex live_lock;
std::vector<Storage*>& live_storages() {
    static std::vector<Storage*> all;
    return all;
}
}  // namespace

Storage::Storage(std::string dir, bool writer_thread) : dir_(std::move(dir)), writer_thread_(writer_thread) {
    std::lock_guard<std::mutex> lock(live_lock);
    live_storages().push_back(this);
    while (dir_.size() > 1 && (dir_.back() == '/' || dir_.back() == '\\')) dir_.pop_back();
    start_writer();
}

bool Storage::claim_folder() {
    if (!lock_) lock_ = std::make_unique<FolderLock>();
    in_use_elsewhere_ = lock_->acquire(dir_) == FolderLock::Result::Taken;
    return !in_use_elsewhere_;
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

// The writer thread and what it has not written yet, per file.
struct Storage::Writer {
    std::mutex m;
    std::condition_variable wake, idle;
    std::deque<std::string> order;               // files waiting, in the order asked
    std::map<std::string, std::string> waiting;  // the newest text waiting, per file
    std::map<std::string, std::string> unsaved;  // newest text not on disk: waiting, being written or failed
    bool busy = false, stop = false;
    bool flush_folder = false;  // a rename of keep_aside() to make durable
    std::thread thread;
};

void Storage::flush_all() {
    std::lock_guard<std::mutex> lock(live_lock);
    for (Storage* s : live_storages()) s->flush();
}

Storage::~Storage() {
    {
        std::lock_guard<std::mutex> lock(live_lock);
        auto& all = live_storages();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    if (!writer_) return;
    flush();
    {
        std::lock_guard<std::mutex> lock(writer_->m);
        writer_->stop = true;
    }
    writer_->wake.notify_all();
    if (writer_->thread.joinable()) writer_->thread.join();
}

Storage::ReadStatus Storage::load(std::string_view file, std::string& out) const {
    std::string p = path(file);
    if (p.empty()) return ReadStatus::Missing;
    if (writer_) {
        std::lock_guard<std::mutex> lock(writer_->m);
        auto it = writer_->unsaved.find(std::string(file));
        if (it != writer_->unsaved.end()) {
            out = it->second;
            return ReadStatus::Ok;
        }
    }
    return read_whole(p, out);
}

std::optional<std::string> Storage::read(std::string_view file) const {
    std::string data;
    if (load(file, data) != ReadStatus::Ok) return std::nullopt;
    return data;
}

// Started with the storage, so that no save, not even the first, waits for
// a thread to be made.
void Storage::start_writer() {
    writer_ = std::make_unique<Writer>();
    if (!writer_thread_) return;
    writer_->thread = std::thread([this] {
        std::unique_lock<std::mutex> lock(writer_->m);
        run_writer(lock, true);
    });
}

void Storage::run_writer(std::unique_lock<std::mutex>& lock, bool wait) {
    Writer& w = *writer_;
    for (;;) {
        if (wait) w.wake.wait(lock, [&] { return w.stop || !w.order.empty() || w.flush_folder; });
        if (w.flush_folder) {
            w.flush_folder = false;
            w.busy = true;
            lock.unlock();
            sync_dir(dir_);
            lock.lock();
            w.busy = false;
            w.idle.notify_all();
            continue;
        }
        if (w.order.empty()) return;  // stopping (or, done at once, done), nothing left
        std::string name = std::move(w.order.front());
        w.order.pop_front();
        std::string text = std::move(w.waiting[name]);
        w.waiting.erase(name);
        w.busy = true;
        lock.unlock();
        const bool ok = write_atomic(name, text);
        lock.lock();
        w.busy = false;
        finish_write(name, text, ok);
        w.idle.notify_all();
    }
}

void Storage::wake_writer() {
    if (writer_thread_) {
        writer_->wake.notify_one();
        return;
    }
    std::unique_lock<std::mutex> lock(writer_->m);
    run_writer(lock, false);
}

void Storage::write_later(std::string_view file, std::string data) {
    if (in_use_elsewhere_) return;
    ++requested_;
    std::string name(file);
    {
        std::lock_guard<std::mutex> lock(writer_->m);
        writer_->unsaved[name] = data;
        auto it = writer_->waiting.find(name);
        if (it != writer_->waiting.end()) it->second = std::move(data);  // the newest wins, in its place
        else {
            writer_->waiting.emplace(name, std::move(data));
            writer_->order.push_back(name);
        }
    }
    wake_writer();
}

// Called with the writer's lock held.
void Storage::finish_write(const std::string& file, const std::string& data, bool ok) {
    if (!ok) {
        ++failures_;
        return;  // the text stays unsaved, for the next write or flush()
    }
    auto it = writer_->unsaved.find(file);
    if (it != writer_->unsaved.end() && it->second == data && !writer_->waiting.count(file)) writer_->unsaved.erase(it);
}

bool Storage::flush() {
    if (!writer_) return true;
    std::unique_lock<std::mutex> lock(writer_->m);
    writer_->idle.wait(lock, [&] { return writer_->order.empty() && !writer_->busy && !writer_->flush_folder; });
    // What is still unsaved failed: one more try, now.
    for (auto it = writer_->unsaved.begin(); it != writer_->unsaved.end();) {
        if (write_atomic(it->first, it->second)) {
            it = writer_->unsaved.erase(it);
        } else {
            ++failures_;
            ++it;
        }
    }
    return writer_->unsaved.empty();
}

bool Storage::unsaved(std::string_view file) const {
    if (!writer_) return false;
    std::lock_guard<std::mutex> lock(writer_->m);
    return writer_->unsaved.count(std::string(file)) > 0;
}

int Storage::remove_leftovers(std::string_view file) {
    if (in_use_elsewhere_) return 0;  // they may be the owner's writes under way
    std::string p = path(file);
    if (p.empty()) return 0;
    // Beside the file, and beside the target when the file is a link.
    std::vector<fs::path> targets = {fs::path(p)};
    if (std::string real = write_target(p); !real.empty() && real != p) targets.push_back(fs::path(real));
    // This process's own temporary file is a leftover too unless the writer
    // is busy with it; holding its lock, no other write can start meanwhile.
    std::unique_lock<std::mutex> hold;
    bool own_in_flight = false;
    if (writer_) {
        hold = std::unique_lock<std::mutex>(writer_->m);
        own_in_flight = writer_->busy;
    }
    int removed = 0;
    for (const fs::path& t : targets) {
        std::error_code ec;
        const std::string name = t.filename().string();
        for (fs::directory_iterator it(t.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            const long owner = temp_owner(entry, name);
            if (owner < 0 || (owner != process_id() && process_alive(owner))) continue;
            if (owner == process_id() && own_in_flight) continue;
            std::error_code rm;
            if (fs::remove(it->path(), rm)) ++removed;
        }
    }
    return removed;
}

bool Storage::exists(std::string_view file) const {
    std::string p = path(file);
    return !p.empty() && entry_exists(p);
}

bool Storage::write_atomic(std::string_view file, std::string_view data) {
    if (in_use_elsewhere_) return false;
    std::string p = path(file);
    if (p.empty()) return false;
    // Through a symbolic link to its target, so the link stays a link.
    const fs::path target = write_target(p);
    if (target.empty()) return false;
    const std::string folder = target.parent_path().string();
    const std::string tmp = (target.parent_path() / temp_name(target.filename().string())).string();
    if (!write_file_synced(tmp, data) || !replace_file(tmp, target.string())) {
        std::error_code ec;
        fs::remove(tmp, ec);
        return false;
    }
    sync_dir(folder);
    return true;
}

bool Storage::keep_aside(std::string_view file, std::string_view reason, std::string* kept_as) {
    if (in_use_elsewhere_) return false;
    std::string from = path(file);
    if (from.empty() || !entry_exists(from)) return false;
    const std::string base = std::string(file) + "." + clean_reason(reason) + "-" + timestamp();
    for (int n = 1; n < 10000; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        switch (move_no_replace(from, path(name))) {
            case Move::Done: {
                // Made durable by the writer: the game starting with a broken
                // file does not wait for the disk either.
                {
                    std::lock_guard<std::mutex> lock(writer_->m);
                    writer_->flush_folder = true;
                }
                wake_writer();
                if (kept_as) *kept_as = name;
                return true;
            }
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
