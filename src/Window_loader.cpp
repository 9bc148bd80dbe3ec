/*
 * Hands the process over to the separate control-window program. window_by_exec records the
 * command line and the state of the standard descriptors, then returns the two entry points, open
 * and options. Both end in run_window, which prefers the program appended to this executable,
 * falls back to one in the same directory, and replaces the process with it. Control comes back
 * only if that fails.
 */
#include "Window_loader.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

extern char **environ;

namespace {

// The build appends the window's program to the executable, then this
// trailer: its size in 16 decimal digits and the mark.
constexpr const char *trailer_mark = "tarnwick-window\n";
constexpr std::size_t size_digits = 16;
constexpr std::size_t trailer_size = size_digits + 16;
constexpr const char *window_program = "tarnwick-window";   // beside the executable otherwise
constexpr const char *self = "/proc/self/exe";
constexpr const char *cannot_start_window = "tarnwick: the control window cannot be started: ";

// Kept as a pointer, not a copy, so argv must stay valid until the exec.
char **arguments = nullptr;
bool closed_at_start[3] = {};

// Short writes are continued until the chunk is out; a read error or the end of the file before
// size bytes returns false, leaving a partial copy for the caller to discard.
bool copy_range(int from, off_t offset, std::size_t size, int to) {
    char buffer[1 << 16];
    while (size > 0) {
        const ssize_t n = ::pread(from, buffer, size < sizeof buffer ? size : sizeof buffer, offset);
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w <= 0) return false;
            done += w;
        }
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The appended program in a memory file, or -1 when the executable carries none.
int appended_program() {
    const int exe = ::open(self, O_RDONLY | O_CLOEXEC);
    if (exe < 0) return -1;
    int program = -1;
    char trailer[trailer_size];
    const off_t end = ::lseek(exe, 0, SEEK_END);
    if (end > static_cast<off_t>(trailer_size) &&
        ::pread(exe, trailer, trailer_size, end - static_cast<off_t>(trailer_size)) == static_cast<ssize_t>(trailer_size) &&
        std::memcmp(trailer + size_digits, trailer_mark, trailer_size - size_digits) == 0) {
        const long long size = std::strtoll(std::string(trailer, size_digits).c_str(), nullptr, 10);
        // With 100000 bytes of executable and 5000 of program, end is 105032 and start is 105032 -
        // 32 - 5000 = 100000.
        const off_t start = end - static_cast<off_t>(trailer_size) - size;
        // Close-on-exec keeps the descriptor out of the new program; fexecve can still run a
        // binary this way, though not a #! script.
        if (size > 0 && start > 0) program = ::memfd_create(window_program, MFD_CLOEXEC);
        if (program >= 0 && !copy_range(exe, start, static_cast<std::size_t>(size), program)) {
            ::close(program);
            program = -1;
        }
    }
    ::close(exe);
    return program;
}

std::string program_beside() {
    gchar *exe = g_file_read_link(self, nullptr);
    if (exe == nullptr) return window_program;
    gchar *dir = g_path_get_dirname(exe);
    std::string path = std::string(dir) + G_DIR_SEPARATOR_S + window_program;
    g_free(dir);
    g_free(exe);
    return path;
}

// Descriptors survive an exec, so anything opened since on a standard number that was closed at
// the start would otherwise leak into the window's program.
void close_as_at_start() {
    for (int fd = 0; fd < 3; fd++)
        if (closed_at_start[fd]) ::close(fd);
}

// Returns only when the window's program cannot be run, having said why.
int run_window() {
    // An exec discards the stream buffers, so pending output would be lost without this flush.
    std::cout.flush();
    const int program = appended_program();
    const std::string beside = program < 0 ? program_beside() : "";
    close_as_at_start();
    if (program >= 0) ::fexecve(program, arguments, environ);
    else ::execve(beside.c_str(), arguments, environ);
    std::cerr << cannot_start_window << std::strerror(errno) << "\n";
    return exit_refused;
}

int open(int, char **, const controls *) { return run_window(); }

// Reached only when the window's program could not be run: the toolkit's
// options stay unknown.
GOptionGroup *options() {
    run_window();
    return g_option_group_new("toolkit", "", "", nullptr, nullptr);
}

}  // namespace

// Call it before anything opens a file: a new descriptor takes the lowest free number and would
// make a closed standard one look open.
window_entry window_by_exec(int, char **argv) {
    arguments = argv;
    for (int fd = 0; fd < 3; fd++) closed_at_start[fd] = ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    return {open, options};
}
