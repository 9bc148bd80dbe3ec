/*
 * Keeps a text log whose lines are written at once or, while a trace_log_command exists, gathered
 * in memory. A depth counter lets nested commands share one descriptor and one buffer, which the
 * outermost destructor or the exit handler writes and closes. Failures to append are reported
 * once, until trace_log_new_command clears the flag.
 */
#include "Trace_log.h"

#include <cerrno>
#include <complex>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Calcs.h"
#include "Number_format.h"
#include "Output_file.h"

namespace {

constexpr const char *header = "tarnwick log file.\n******************\n";
constexpr int closed = -1;

bool said = false;   // this command's failure is already reported

// The open command: its depth, the log opened at its first line (or the
// failure said then) and the lines not yet written.
int depth = 0;
bool opened = false;
int fd = closed;
std::string lines;

void say_once(const std::string &why) {
    if (said) return;
    said = true;
    report_unwritable(trace_log_path, why);
}

// O_NONBLOCK: a FIFO of that name must not stop the design.
int open_log() {
    const int f = ::open(trace_log_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (f < 0) {
        say_once(errno == ELOOP ? "Is a symbolic link" : std::strerror(errno));
        return closed;
    }
    // The type is checked on the open descriptor, so the name cannot come to mean another file
    // between check and write.
    struct stat s;
    if (::fstat(f, &s) != 0 || !S_ISREG(s.st_mode)) {
        ::close(f);
        say_once(S_ISDIR(s.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
        return closed;
    }
    return f;
}

void write_and_close(int f, const std::string &bytes) {
    if (f == closed) return;
    // write may take fewer bytes than asked, so the loop goes on from done; an interrupted call is
    // retried.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(f, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            say_once(n == 0 ? std::strerror(EIO) : std::strerror(errno));
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(f);
}

// The lines of a command still open when the process exits.
void flush_lines() {
    const int f = fd;
    fd = closed;
    opened = false;
    write_and_close(f, lines);
    lines.clear();
}

// std::exit does not destroy automatic objects, so a command alive then still has depth above 0
// and its lines go out here.
void flush_at_exit() {
    if (depth > 0) flush_lines();
}

}  // namespace

std::string start_trace_log() {
    const std::string why = write_whole(trace_log_path, header);
    if (why.empty()) return "";
    report_unwritable(trace_log_path, why);
    return "Could not write " + std::string(trace_log_path) + ": " + why + "\n";
}

void trace_log_new_command() { said = false; }

void append_log(std::string line) {
    line += '\n';
    if (depth == 0) return write_and_close(open_log(), line);
    if (!opened) {
        // Set even when the open fails: the command's later lines are then dropped without another
        // try.
        opened = true;
        fd = open_log();
    }
    if (fd != closed) lines += line;
}

trace_log_command::trace_log_command() {
    // The static registers the handler once, however many commands are made.
    static const bool registered = std::atexit(flush_at_exit) == 0;
    (void)registered;
    depth++;
}

trace_log_command::~trace_log_command() {
    if (--depth == 0) flush_lines();
}

void TFilter::log(const std::string &s) { append_log(s); }
void TFilter::log(const std::string &s, double d) { append_log(s + general(d)); }
void TFilter::log(const std::string &s, std::complex<double> c) { append_log(s + complex_form(c)); }
