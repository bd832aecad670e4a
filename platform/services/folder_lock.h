#pragma once
// An advisory lock on a folder, so that one process at a time owns it: a
// second process asking for a folder already held is told so. The lock is
// held from a successful acquire() until the object goes, and the system
// drops it whenever the process ends (a crash or a kill never leaves the
// folder locked). It binds only processes that ask for it.
#include <string>

namespace plat {

class FolderLock {
public:
    enum class Result {
        Held,        // this object holds the folder now
        Taken,       // another holder has it
        Unsupported  // the folder or the system offers no lock; nobody can tell
    };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    Result acquire(const std::string& dir);
    bool held() const { return handle_ >= 0; }
    void release();

private:
    int handle_ = -1;
};

}  // namespace plat
