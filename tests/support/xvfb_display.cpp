#include "support/xvfb_display.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vinesnap::Testing {

namespace {

struct Server {
    pid_t pid = -1;
    std::string display;
    std::string error;

    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

void Start(Server& server, bool noReset) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        server.error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // The server writes its display number to descriptor 3 of its own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -noreset keeps the server from resetting each time its last client leaves, so that the runs
    // of one test never meet a resetting server (EnsureResetting leaves it out).
    const char* argv[] = {"Xvfb",      "-displayfd", "3",
                          "-screen",   "0",          XvfbDisplay::Screen,
                          "-nolisten", "tcp",        noReset ? "-noreset" : nullptr,
                          nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        server.error = std::string("Could not start Xvfb: ") + std::strerror(spawned);
        return;
    }
    server.pid = pid;
    std::string number;
    for (;;) {
        pollfd readable{fds[0], POLLIN, 0};
        if (poll(&readable, 1, 10000) <= 0) {
            server.error = "Xvfb did not report its display within 10 s";
            break;
        }
        char c = 0;
        if (read(fds[0], &c, 1) != 1) {
            server.error = "Xvfb ended before reporting its display";
            break;
        }
        if (c == '\n') {
            break;
        }
        number.push_back(c);
    }
    close(fds[0]);
    if (!server.error.empty()) {
        return;
    }
    server.display = ":" + number;
    setenv("DISPLAY", server.display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // The machines that run the tests have no sound card: windowed runs play into SDL's dummy
    // device, unless a test chose a driver of its own.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

} // namespace

namespace {

bool EnsureServer(std::string& error, bool noReset) {
    static Server server;
    static std::once_flag started;
    std::call_once(started, [noReset] { Start(server, noReset); });
    error = server.error;
    return server.error.empty();
}

} // namespace

bool XvfbDisplay::Ensure(std::string& error) {
    return EnsureServer(error, true);
}

bool XvfbDisplay::EnsureResetting(std::string& error) {
    return EnsureServer(error, false);
}

} // namespace Vinesnap::Testing
