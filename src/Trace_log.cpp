#include "Trace_log.h"

#include <cerrno>
#include <complex>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Calcs.h"
#include "Number_format.h"
#include "Output_file.h"

namespace {

constexpr const char *header = "tarnwick log file.\n******************\n";
bool said = false;   // this command's failure is already reported

void say_once(const std::string &why) {
    if (said) return;
    said = true;
    report_unwritable(trace_log_path, why);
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
    // O_NONBLOCK: a FIFO of that name must not stop the design.
    const int fd = ::open(trace_log_path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        say_once(errno == ELOOP ? "Is a symbolic link" : std::strerror(errno));
        return;
    }
    struct stat s;
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
        ::close(fd);
        say_once(S_ISDIR(s.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
        return;
    }
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        say_once(std::strerror(errno));
    ::close(fd);
}

void TFilter::log(const std::string &s) { append_log(s); }
void TFilter::log(const std::string &s, double d) { append_log(s + general(d)); }
void TFilter::log(const std::string &s, std::complex<double> c) { append_log(s + complex_form(c)); }
