/*
 * Appends queued lines to a locked file and renames that file once it has outgrown its limit.
 * Enqueue only hands lines to the writer thread, which calls WriteBatch; that gathers them into
 * one buffer for Flush and calls RollOver between lines. Failures to open or write go through
 * Fail, which may switch the path. The descriptor, size and path have no lock: the constructor
 * sets them before the first line is queued, and after that the writer thread changes them.
 */
#include "desktop/logging/rolling_file_sink.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Vinesnap::Desktop::Logging {

namespace fs = std::filesystem;

namespace {

std::system_error ErrnoError(int error, const std::string& what) {
    return std::system_error(error, std::generic_category(), what);
}

} // namespace

RollingFileSink::RollingFileSink(fs::path path, LogFileErrorCallback onError, RollingFileSinkSettings settings)
    : path_(std::move(path)), onError_(std::move(onError)), settings_(settings),
      writer_(
          "vynx-logfile", [this](std::span<const QueuedLogLine> lines) { WriteBatch(lines); }, settings.QueueCapacity) {
    // The writer thread takes nothing before the first Enqueue, which comes after this.
    dead_ = !Open();
}

RollingFileSink::~RollingFileSink() {
    Dispose();
}

void RollingFileSink::Enqueue(std::string line) {
    writer_.Enqueue(QueuedLogLine{std::move(line), false});
}

void RollingFileSink::Dispose() {
    // The writer must finish first, since the lines still queued need the open descriptor.
    writer_.Dispose();
    Close();
}

// "run.log" with 2 gives "run2.log"; a name without the extension, such as "run", gives the same.
fs::path RollingFileSink::RolledName(const fs::path& file, int number) {
    std::string name = file.filename().string();
    constexpr std::string_view Extension = ".log";
    if (name.size() >= Extension.size() &&
        name.compare(name.size() - Extension.size(), Extension.size(), Extension) == 0) {
        name.resize(name.size() - Extension.size());
    }
    return file.parent_path() / (name + std::to_string(number) + std::string(Extension));
}

bool RollingFileSink::Open() {
    for (;;) {
        std::error_code ignored;
        if (path_.has_parent_path()) {
            fs::create_directories(path_.parent_path(), ignored);
        }
        const int fd = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        int error = fd < 0 ? errno : 0;
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // A lock held elsewhere is reported as EBUSY. The code is taken before close, which
            // may overwrite errno.
            error = errno == EWOULDBLOCK ? EBUSY : errno;
            close(fd);
        } else if (fd >= 0) {
            struct stat info {};
            // Bytes already in the file count towards the limit.
            size_ = fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
            fd_ = fd;
            return true;
        }
        if (!Fail(ErrnoError(error, "Could not open the log file " + path_.string()))) {
            return false;
        }
    }
}

void RollingFileSink::Close() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

bool RollingFileSink::Fail(const std::system_error& error) {
    // Closing also gives up the lock, before the callback runs.
    Close();
    std::optional<fs::path> next = onError_ ? onError_(path_, error) : std::nullopt;
    if (!next) {
        dead_ = true;
        return false;
    }
    path_ = std::move(*next);
    return true;
}

void RollingFileSink::WriteBatch(std::span<const QueuedLogLine> lines) {
    if (dead_) {
        return;
    }
    std::string pending;
    for (const QueuedLogLine& line : lines) {
        // Checked before a line is added, so the last line may overshoot: with a limit of 1048576,
        // a file of 1048570 bytes still takes a 20-byte line, and the one after it rolls over.
        if (size_ > settings_.SizeLimit) {
            Flush(pending);
            RollOver();
            if (dead_) {
                return;
            }
        }
        pending += line.Text;
        pending += '\n';
        size_ += static_cast<std::int64_t>(line.Text.size() + 1);
    }
    Flush(pending);
}

void RollingFileSink::Flush(std::string& pending) {
    std::size_t done = 0;
    while (!dead_ && done < pending.size()) {
        const ssize_t wrote = fd_ >= 0 ? write(fd_, pending.data() + done, pending.size() - done) : -1;
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        const int error = wrote < 0 && fd_ >= 0 ? errno : EIO;
        // What this write did not finish goes to the next file whole.
        done = 0;
        if (Fail(ErrnoError(error, "Could not write the log file " + path_.string())) && Open()) {
            // Open set the size to what the new file already held, so the pending bytes are added
            // again.
            size_ += static_cast<std::int64_t>(pending.size());
        }
    }
    pending.clear();
}

void RollingFileSink::RollOver() {
    Close();
    struct stat info {};
    // Measured afresh by path, because the Flush before may have moved the sink to another,
    // smaller file, which is then just reopened.
    if (stat(path_.c_str(), &info) == 0 && static_cast<std::int64_t>(info.st_size) >= settings_.SizeLimit) {
        // The counter is the file number less one: 0 becomes 1, which names number 2. RolledFiles
        // must be at least 1 for the modulo.
        rollingCounter_ = (rollingCounter_ + 1) % settings_.RolledFiles;
        const fs::path rolled = RolledName(path_, rollingCounter_ + 1);
        std::error_code ignored;
        fs::remove(rolled, ignored);
        fs::rename(path_, rolled, ignored);
    }
    if (!Open()) {
        dead_ = true;
    }
}

} // namespace Vinesnap::Desktop::Logging
