#include "cli/Start_up.h"
#include "io/Command_output.h"
#include "io/Constants.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <glib.h>
#include <unistd.h>

namespace {

constexpr const char *stdout_failed = "tarnwick: could not write standard output: ";

// Writes to file descriptor 1 and keeps the first error; after it, nothing
// more is tried. A standard output closed at start holds a stand-in, and a
// write to it fails; one while descriptor 1 is another file (the JSON's
// standard output sent to standard error) goes ahead.
class checked_output : public std::streambuf {
public:
    int error = 0;
    bool stand_in = false;
    struct stat closed_at_start {};

    checked_output() { setp(buffer_, buffer_ + sizeof buffer_); }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    char buffer_[1 << 14];

    bool drain() {
        const char *p = pbase();
        const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        struct stat now;
        if (stand_in && size > 0 && ::fstat(STDOUT_FILENO, &now) == 0 && now.st_dev == closed_at_start.st_dev &&
            now.st_ino == closed_at_start.st_ino)
            error = EBADF;
        for (std::size_t done = 0; error == 0 && done < size;) {
            const ssize_t n = ::write(STDOUT_FILENO, p + done, size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) error = n == 0 ? EIO : errno;
            else done += static_cast<std::size_t>(n);
        }
        return error == 0;
    }
};

checked_output *output = nullptr;
bool said = false;

void print_through_output(const gchar *text) { std::cout << text << std::flush; }

// Whether standard output failed; said the first time.
bool failed() {
    std::cout.flush();
    if (output == nullptr || output->error == 0) return false;
    if (!said) {
        said = true;
        std::cerr.clear();
        std::cerr << stdout_failed << std::strerror(output->error) << "\n" << std::flush;
    }
    return true;
}

void at_exit() {
    if (!said && failed()) ::_exit(1);
}

// True when the descriptor was closed and now holds /dev/null.
bool fill_if_closed(int fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
    const int null = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
    }
    return true;
}

}  // namespace

void print_banner() {
    command_out() << "'tarnwick' version \n" << program_version << "\nWritten by the tarnwick developers.\n\n"
              << std::flush;
}

void start_standard_output() {
    fill_if_closed(STDIN_FILENO);
    const bool closed = fill_if_closed(STDOUT_FILENO);
    fill_if_closed(STDERR_FILENO);
    output = new checked_output;   // never freed: std::cout writes through it until the very end
    output->stand_in = closed && ::fstat(STDOUT_FILENO, &output->closed_at_start) == 0;
    std::cout.rdbuf(output);
    if (::isatty(STDOUT_FILENO)) std::cout.setf(std::ios::unitbuf);
    g_set_print_handler(print_through_output);
    std::atexit(at_exit);
}

int finish_standard_output(int status) {
    return failed() && status == 0 ? 1 : status;
}
