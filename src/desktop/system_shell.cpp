/*
 * Starts other programs without a shell and without waiting for them. OpenUrl puts an address
 * through IsOpenableUrl and passes it to Launch as a single argument. Launch sets up the child's
 * descriptors and signals, spawns it, and leaves a detached thread to collect its exit status.
 */
#include "desktop/system_shell.hpp"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Vinesnap::Desktop {

bool SystemShell::IsOpenableUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.substr(0, scheme.size()) != scheme) {
        return false;
    }
    for (const char c : url) {
        // Unsigned, so that bytes from 0x80 up are not negative and mistaken for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

void SystemShell::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        throw std::invalid_argument("Only https addresses without white space or control characters are opened.");
    }
    Launch(Opener, {std::string(url)});
}

void SystemShell::Launch(const std::string& program, const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Standard output and error stay shared with the game; descriptors from 3 up are closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // Without this the child would inherit the signals blocked in the calling thread.
    posix_spawnattr_setsigmask(&attributes, &none);
    // The game ignores SIGPIPE; the program it starts gets the usual behaviour back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        // posix_spawnp returns its error number instead of setting errno.
        throw std::system_error(spawned, std::generic_category(), "Could not start " + program);
    }
    // Without a wait the finished child would remain a zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace Vinesnap::Desktop
