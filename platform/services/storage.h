#pragma once
// The user-data folder: where everything the player owns is kept. A save is
// written to a temporary file, flushed to disk and renamed over the old one,
// so a crash or a killed process leaves either the old or the new file whole.
// Files are addressed by plain names inside the folder, never by paths.
//
// Saves can also be handed to the storage's writer thread (write_later,
// started with the storage, so not even the first save waits for a thread
// to be made): the caller never waits for the disk, writes happen in the order asked, and of several
// waiting for one file only the newest is written. Until it is on disk that
// newest text is what reads of the file return, so a failed write never
// brings an older file back into the game; it is tried again by the next
// write and by flush().
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class FolderLock;

class Storage {
public:
    // Saves handed over by write_later() go to a writer thread, except in a
    // web build without threads: there they are written at once, into the
    // page's memory (`writer_thread` false; tests use both).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr bool kWriterThreadByDefault = false;
#else
    static constexpr bool kWriterThreadByDefault = true;
#endif
    explicit Storage(std::string dir, bool writer_thread = kWriterThreadByDefault);
    ~Storage();  // finishes the writes still waiting
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    const std::string& dir() const { return dir_; }

    // One process at a time owns a folder: an advisory lock, held until the
    // storage goes. False when another process holds it; this storage then
    // only reads, and its writes, keep_aside() and remove_leftovers() do
    // nothing. (A folder or system without locks counts as owned.)
    bool claim_folder();
    bool in_use_elsewhere() const { return in_use_elsewhere_.load(); }
    // Full path of a file in the folder; empty when the name is not a plain name.
    std::string path(std::string_view file) const;

    // Missing: there is no such entry. Failed: something is there but cannot
    // be read (no permission, an I/O error, a folder in its place).
    enum class ReadStatus { Ok, Missing, Failed };
    // The newest content of the file: a write still waiting (or failed)
    // first, else what is on disk.
    ReadStatus load(std::string_view file, std::string& out) const;
    std::optional<std::string> read(std::string_view file) const;  // load() when Ok
    bool exists(std::string_view file) const;
    // Replaces the file whole, or leaves the old one untouched and returns
    // false. A symbolic link is written through: its target is replaced,
    // atomically, beside itself.
    bool write_atomic(std::string_view file, std::string_view data);

    // Hands a whole-file write to the writer thread and returns at once.
    void write_later(std::string_view file, std::string data);
    // Waits until every write asked for is done; writes that failed are
    // tried once more, here. True when nothing is left unwritten.
    bool flush();
    // flush() of every Storage alive in the process (before the process
    // ends, or before a check that reads the folder directly).
    static void flush_all();
    // Whether the newest content of `file` is not on disk yet (waiting or failed).
    bool unsaved(std::string_view file) const;
    // Background writes that failed since the last call.
    int take_failures() { return failures_.exchange(0); }
    long writes_requested() const { return requested_.load(); }

    // Removes temporary files that interrupted writes of `file` left behind
    // (never those of a process still running). The number removed.
    int remove_leftovers(std::string_view file);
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
    struct Writer;
    void start_writer();
    // The writer's work: waiting for more when `wait` (its thread), else
    // until nothing is left (done at once where there are no threads).
    void run_writer(std::unique_lock<std::mutex>& lock, bool wait);
    void wake_writer();
    void finish_write(const std::string& file, const std::string& data, bool ok);
    std::string dir_;
    std::unique_ptr<Writer> writer_;
    bool writer_thread_;
    std::unique_ptr<FolderLock> lock_;
    std::atomic<bool> in_use_elsewhere_{false};
    std::atomic<int> failures_{0};
    std::atomic<long> requested_{0};
};

}  // namespace plat
