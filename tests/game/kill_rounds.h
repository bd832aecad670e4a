// What the kill tests share: a folder of their own, reading a file whole, and
// one round of "start a child that saves, kill it at some moment, reap it".
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

// A fresh folder under /tmp, removed with everything in it when the test ends.
struct KillFolder {
    std::string path;
    explicit KillFolder(const std::string& prefix) {
        std::string tmpl = "/tmp/" + prefix + "_XXXXXX";
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~KillFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    KillFolder(const KillFolder&) = delete;
    KillFolder& operator=(const KillFolder&) = delete;
};

inline std::optional<std::string> read_whole(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// How a killed child ended: whether it said it was ready (or was not waited
// for), and its wait status.
struct KillOutcome {
    bool started = false;  // fork and pipe worked
    bool ready = false;
    int status = 0;
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

// Forks a child that runs `child(ready_fd)` (which never returns: it ends with
// _exit), waits for its ready byte when `wait_ready`, lets `delay` pass, then
// kills it with SIGKILL and reaps it.
inline KillOutcome kill_child(const std::function<void(int)>& child, bool wait_ready,
                              std::chrono::microseconds delay) {
    KillOutcome out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return out;
    }
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
        _exit(5);
    }
    out.started = true;
    close(fds[1]);
    out.ready = true;
    if (wait_ready) {
        char c;
        out.ready = read(fds[0], &c, 1) == 1;
    }
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    if (waitpid(pid, &out.status, 0) != pid) out.started = false;
    close(fds[0]);
    return out;
}
