#include "io/Trace_log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <complex>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/Number_format.h"
#include "io/Output_file.h"

namespace {

constexpr const char *header = "tarnwick log file.\n******************\n";
constexpr int closed = -1;

// The log's state across the commands of a thread (the designs of a batch
// each have their own): whether the last command's failure is said, and
// whether the header could be written at the start.
thread_local bool said = false;
thread_local bool unstarted = false;  // the header could not be written: the old log is not ours
thread_local bool just_started = false;   // no command since, whose failure the start said
thread_local std::string unstarted_why;
thread_local std::string unwritten;      // the lines since such a start, for the whole log
// The open command's lines, for a signal handler.
thread_local held_log_lines *volatile signalled = nullptr;

void say_once(log_failure say, const std::string &why) {
    if (said) return;
    said = true;
    say(why, just_started);
}

// O_NONBLOCK: a FIFO of that name must not stop the design.
int open_log(log_failure say) {
    const int f = ::open(trace_log_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (f < 0) {
        say_once(say, errno == ELOOP ? "Is a symbolic link" : std::strerror(errno));
        return closed;
    }
    struct stat s;
    const char *why = nullptr;
    if (::fstat(f, &s) != 0) why = std::strerror(errno);
    else if (S_ISDIR(s.st_mode)) why = std::strerror(EISDIR);
    else if (!S_ISREG(s.st_mode)) why = "Not a regular file";
    else if ((s.st_mode & 0222) == 0) why = std::strerror(EACCES);   // read-only, for root too
    if (why == nullptr) return f;
    ::close(f);
    say_once(say, why);
    return closed;
}

// One append, or none: a partial one is cut off again.
bool append_whole(int f, const char *bytes, std::size_t size, int &error) {
    const off_t end = ::lseek(f, 0, SEEK_END);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(f, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n == 0 ? EIO : errno;
            const bool cut = end >= 0 && ::ftruncate(f, end) == 0;
            (void)cut;   // cut back or not, the first error is the one said
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void write_and_close(int f, const char *bytes, std::size_t size, log_failure say) {
    if (f == closed) return;
    int error = 0;
    if (!append_whole(f, bytes, size, error)) say_once(say, std::strerror(error));
    ::close(f);
}

}  // namespace

held_log_lines::held_log_lines() : signalled_before_(signalled) { signalled = this; }

// A handler runs on this thread between two instructions: it sees these
// lines until the store, and the lines it sees are alive.
held_log_lines::~held_log_lines() {
    signalled = signalled_before_;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::free(buffer);
}

void hold_log_line(held_log_lines &lines, const std::string &line, log_failure say) {
    lines.pending = true;
    if (!lines.opened && !unstarted) {
        lines.opened = true;
        lines.fd = open_log(say);
    }
    if (lines.fd == closed && !unstarted) return;
    if (lines.held + line.size() > lines.capacity) {
        const std::size_t grown = std::max({2 * lines.capacity, lines.held + line.size(), std::size_t{4096}});
        char *bigger = static_cast<char *>(std::malloc(grown));
        if (bigger == nullptr) return;
        if (lines.held > 0) std::memcpy(bigger, lines.buffer, lines.held);
        char *old = lines.buffer;
        lines.buffer = bigger;
        lines.capacity = grown;
        std::free(old);
    }
    std::memcpy(lines.buffer + lines.held, line.data(), line.size());
    lines.held = lines.held + line.size();
}

// A log that could not be started is tried whole again.
void write_log_lines(held_log_lines &lines, log_failure say) {
    if (!lines.pending) return;
    lines.pending = false;
    const int f = lines.fd;
    lines.opened = false;
    if (unstarted) unwritten.append(lines.buffer, lines.held);
    if (unstarted && just_started) {
        say_once(say, unstarted_why);
    } else if (unstarted) {
        const std::string why = write_whole(trace_log_path, header + unwritten);
        if (why.empty()) {
            unstarted = false;
            unwritten.clear();
        } else {
            say_once(say, unstarted_why = why);
        }
    } else {
        signals_held signals;
        lines.fd = closed;
        write_and_close(f, lines.buffer, lines.held, say);
    }
    lines.held = 0;
    just_started = false;
}

std::string start_log_file() {
    const std::string why = write_whole(trace_log_path, header);
    unstarted = !why.empty();
    unstarted_why = why;
    unwritten.clear();
    just_started = true;
    return why;
}

void trace_log_new_command() { said = false; }

void write_held_log_lines() {
    const held_log_lines *lines = signalled;
    if (lines == nullptr) return;
    const int f = lines->fd;
    if (f == closed || lines->held == 0) return;
    int error = 0;
    append_whole(f, lines->buffer, lines->held, error);
}
