#include "platform/services/folder_lock.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#define CATRUN_FOLDER_LOCK 1
#endif

namespace plat {

FolderLock::~FolderLock() { release(); }

#ifdef CATRUN_FOLDER_LOCK
// flock() on the folder itself: no lock file to leave behind, and the lock
// belongs to this open folder, so two holders in one process exclude each
// other too.
FolderLock::Result FolderLock::acquire(const std::string& dir) {
    if (held()) return Result::Held;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Result::Unsupported;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return taken ? Result::Taken : Result::Unsupported;
    }
    handle_ = fd;
    return Result::Held;
}

void FolderLock::release() {
    if (handle_ < 0) return;
    ::close(handle_);  // drops the lock
    handle_ = -1;
}
#else
// A browser page's folder belongs to the page; elsewhere no lock is offered yet.
FolderLock::Result FolderLock::acquire(const std::string&) { return Result::Unsupported; }
void FolderLock::release() {}
#endif

}  // namespace plat
