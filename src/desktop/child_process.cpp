/*
 * Starts a program with posix_spawn, waits for it under a time limit and returns its exit code
 * with the beginning of each output stream. The calling thread polls for the exit while a Drain
 * thread empties both pipes, so a talkative child cannot block on a full pipe and look like a hung
 * one. The two threads share the texts and flags under the Drain's mutex, and an eventfd wakes the
 * reader when the caller has waited long enough. The parent has to close its write ends before
 * reading, or the pipes would never report their end.
 */
#include "desktop/child_process.hpp"

#include "core/framework/diagnostics/failure_hooks.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vinesnap::Desktop {

namespace {

using Clock = std::chrono::steady_clock;

// Owns one file descriptor. Close may be called early and again by the destructor, because the -1
// it leaves marks the descriptor as already closed.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    void Close() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

[[noreturn]] void ThrowErrno(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Both pipes read in one background thread until both end or the cancel descriptor fires.
class Drain {
public:
    Drain(int out, int err, const ChildLimits& limits) : limits_(limits), cancel_(eventfd(0, EFD_CLOEXEC)) {
        if (cancel_.Get() < 0) {
            ThrowErrno(errno, "eventfd");
        }
        // Started in the body, not the initializer list: the thread uses the mutex, the condition
        // and the texts, which are declared after thread_ and so constructed later.
        thread_ = std::thread([this, out, err] {
            try {
                Run(out, err);
            } catch (...) {
                Framework::Diagnostics::FailureHooks::ReportUnhandled(std::current_exception());
            }
        });
    }
    // Run polls without a timeout, so the join could hang if the cancel descriptor were not
    // signalled first.
    ~Drain() {
        Cancel();
        thread_.join();
    }

    // Whether the reading ended by itself within the limit.
    bool WaitFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return finished_.wait_for(lock, limit, [this] { return done_; });
    }
    // Nothing reads the eventfd, so it stays readable once written: a cancel is not lost if it
    // comes before the poll, and a second one changes nothing.
    void Cancel() {
        const std::uint64_t one = 1;
        (void)!write(cancel_.Get(), &one, sizeof one);
    }

    // The lock allows this while the thread still runs. The text is moved out, so take each stream
    // once; complete is true only if its end had been read by then.
    std::string Take(int stream, bool& complete) {
        std::lock_guard lock(mutex_);
        complete = complete_[stream];
        return std::move(text_[stream]);
    }

private:
    void Run(int out, int err) {
        std::array<int, 2> fds{out, err};
        std::array<bool, 2> open{true, true};
        std::vector<char> chunk(limits_.ChunkSize);
        while (open[0] || open[1]) {
            // poll ignores a negative descriptor, so a finished stream keeps its slot and its
            // index without waking the loop.
            pollfd polled[3] = {
                {open[0] ? fds[0] : -1, POLLIN, 0}, {open[1] ? fds[1] : -1, POLLIN, 0}, {cancel_.Get(), POLLIN, 0}};
            if (poll(polled, 3, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (polled[2].revents != 0) {
                break;
            }
            for (int s = 0; s < 2; ++s) {
                if (!open[s] || polled[s].revents == 0) {
                    continue;
                }
                // Read on any event, since a hang-up without data must also be seen: read then
                // returns 0. The lock is taken only afterwards, to store the result.
                const ssize_t got = read(fds[s], chunk.data(), chunk.size());
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                    continue;
                }
                std::lock_guard lock(mutex_);
                if (got <= 0) {
                    open[s] = false;
                    // An error closes the stream just as its end does, but only a return of 0
                    // counts as complete.
                    complete_[s] = got == 0;
                    continue;
                }
                std::string& text = text_[s];
                // With a cap of 2048, 2000 characters stored and 512 read, room is 48: 48 are
                // appended and 464 dropped. At the cap room is 0, yet reading goes on so that the
                // child can keep writing.
                const std::size_t room = limits_.Cap - std::min(limits_.Cap, text.size());
                text.append(chunk.data(), std::min(room, static_cast<std::size_t>(got)));
            }
        }
        std::lock_guard lock(mutex_);
        done_ = true;
        finished_.notify_all();
    }

    const ChildLimits& limits_;
    Descriptor cancel_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::array<std::string, 2> text_;
    std::array<bool, 2> complete_{false, false};
};

// Exit status 3 gives 3; a child ended by SIGKILL (9) gives 137.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

// Reaps the child within the limit; whether it ended, with its status.
bool WaitForExit(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto end = Clock::now() + limit;
    for (;;) {
        // WNOHANG returns 0 while the child runs. The check comes before the deadline test, so
        // even a zero limit looks once; an error other than EINTR ends the wait as not reaped.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return done == pid;
        }
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

ChildResult ChildProcess::Run(const ChildCommand& command, const ChildLimits& limits) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        ThrowErrno(errno, "pipe");
    }
    Descriptor outRead(out[0]), outWrite(out[1]);
    if (pipe2(err, O_CLOEXEC) != 0) {
        ThrowErrno(errno, "pipe");
    }
    Descriptor errRead(err[0]), errWrite(err[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copies must be made before everything from 3 up is closed, or the write ends could be
    // gone already. dup2 leaves the copies without close-on-exec, so they survive into the
    // program.
    posix_spawn_file_actions_adddup2(&actions, outWrite.Get(), 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.Get(), 2);
    // Whatever this process holds open without close-on-exec (SDL's, the driver's) stays here.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals are inherited through exec; an empty mask and the default
    // SIGPIPE keep this process's settings out of the child.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.Path.c_str()));
    for (const std::string& argument : command.Arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // An empty list still counts as given and starts the child with no variables at all.
    if (command.Environment) {
        for (const std::string& entry : *command.Environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
    }
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, command.Path.c_str(), &actions, &attributes, argv.data(),
                                    command.Environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number, so that is passed on instead of errno.
    if (spawned != 0) {
        ThrowErrno(spawned, "posix_spawn");
    }
    outWrite.Close();
    errWrite.Close();

    ChildResult result;
    {
        // Declared after the read descriptors, so the thread is joined before they are closed.
        Drain drain(outRead.Get(), errRead.Get(), limits);
        int status = 0;
        if (WaitForExit(pid, limits.Finish, status)) {
            result.ExitCode = ExitCodeOf(status);
            // A process the child started can hold the pipes open after the child has ended, so
            // this wait is limited too; the stream is then left marked incomplete.
            drain.WaitFor(limits.Readers);
        } else {
            // ExitCode stays 0 on this path, so TimedOut has to be checked before it.
            result.TimedOut = true;
            kill(pid, SIGKILL); // ESRCH: it ended on its own just now
            WaitForExit(pid, limits.AfterKill, status);
        }
        drain.Cancel();
        result.Output = drain.Take(0, result.OutputComplete);
        result.Error = drain.Take(1, result.ErrorComplete);
    }
    return result;
}

} // namespace Vinesnap::Desktop
