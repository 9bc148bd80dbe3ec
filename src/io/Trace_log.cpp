#include "io/Trace_log.h"

#include <algorithm>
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

// One log state per thread: the designs of a batch each have their own.
thread_local bool said = false;       // this command's failure is already reported
thread_local bool unstarted = false;  // the header could not be written: the old log is not ours
thread_local bool just_started = false;   // no command since, whose failure the start said
thread_local std::string unstarted_why;

// The open command: its depth, the log opened at its first line (or the
// failure said then) and the lines not yet written. The lines live in a
// buffer that a signal handler may read at any instruction: its bytes are
// in place before `held` counts them, and a larger buffer holds them all
// before it is published.
thread_local int depth = 0;
thread_local bool opened = false;
thread_local bool pending = false;   // lines of this command logged and not yet written
thread_local volatile sig_atomic_t fd = closed;
thread_local char *volatile buffer = nullptr;
thread_local volatile std::size_t held = 0;
thread_local std::size_t capacity = 0;

void say_once(const std::string &why) {
    if (said) return;
    said = true;
    report_unwritable(trace_log_path, why, just_started);
}

// O_NONBLOCK: a FIFO of that name must not stop the design.
int open_log() {
    const int f = ::open(trace_log_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (f < 0) {
        say_once(errno == ELOOP ? "Is a symbolic link" : std::strerror(errno));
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
    say_once(why);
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

void write_and_close(int f, const char *bytes, std::size_t size) {
    if (f == closed) return;
    int error = 0;
    if (!append_whole(f, bytes, size, error)) say_once(std::strerror(error));
    ::close(f);
}

// A batch's worker thread frees its buffer when it ends; the main thread's
// stays for a signal handler to the last.
struct buffer_release {
    ~buffer_release() {
        char *old = buffer;
        buffer = nullptr;
        held = 0;
        capacity = 0;
        std::free(old);
    }
};

void hold(const std::string &line) {
    if (held + line.size() > capacity) {
        if (gettid() != getpid()) {
            static thread_local buffer_release release;
            (void)release;
        }
        const std::size_t grown = std::max({2 * capacity, held + line.size(), std::size_t{4096}});
        char *bigger = static_cast<char *>(std::malloc(grown));
        if (bigger == nullptr) return;
        if (held > 0) std::memcpy(bigger, buffer, held);
        char *old = buffer;
        buffer = bigger;
        capacity = grown;
        std::free(old);
    }
    std::memcpy(buffer + held, line.data(), line.size());
    held = held + line.size();
}

// The lines of the command that ends, or of one still open when the process
// exits; a log that could not be started is tried whole again.
void flush_lines() {
    if (!pending) return;
    pending = false;
    const int f = fd;
    opened = false;
    if (unstarted && just_started) {
        say_once(unstarted_why);
    } else if (unstarted) {
        const std::string why = write_whole(trace_log_path, header + std::string(buffer, held));
        if (why.empty()) unstarted = false;
        else say_once(unstarted_why = why);
    } else {
        signals_held signals;
        fd = closed;
        write_and_close(f, buffer, held);
        held = 0;
    }
    just_started = false;
}

void flush_at_exit() {
    if (depth > 0) flush_lines();
}

}  // namespace

std::string start_trace_log() {
    output_new_command();
    const std::string why = write_whole(trace_log_path, header);
    unstarted = !why.empty();
    unstarted_why = why;
    just_started = true;
    if (why.empty()) return "";
    report_unwritable(trace_log_path, why);
    return "Could not write " + std::string(trace_log_path) + ": " + why + "\n";
}

void trace_log_new_command() { said = false; }

void append_log(std::string line) {
    if (files_dropped::active()) return;
    line += '\n';
    if (depth == 0) {
        if (unstarted) return say_once(unstarted_why);
        return write_and_close(open_log(), line.data(), line.size());
    }
    pending = true;
    if (!opened && !unstarted) {
        opened = true;
        fd = open_log();
    }
    if (fd != closed || unstarted) hold(line);
}

void write_held_log_lines() {
    const int f = fd;
    if (f == closed || held == 0) return;
    int error = 0;
    append_whole(f, buffer, held, error);
}

trace_log_command::trace_log_command() {
    static const bool registered = std::atexit(flush_at_exit) == 0;
    (void)registered;
    depth++;
}

void trace_log_command::write_now() {
    if (depth == 1) flush_lines();
}

trace_log_command::~trace_log_command() {
    if (--depth == 0) flush_lines();
}
