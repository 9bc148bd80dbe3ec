#include "cli/Window_loader.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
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

char **arguments = nullptr;
bool closed_at_start[3] = {};

// In the kernel, without a pass through this process; read and written
// where sendfile cannot.
bool copy_range(int from, off_t offset, std::size_t size, int to) {
    for (ssize_t n; size > 0 && (n = ::sendfile(to, from, &offset, size)) > 0;) size -= static_cast<std::size_t>(n);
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

// Where the executable carries the window's program: size 0 when it
// carries none. `exe` is open on the executable, or -1.
struct carried {
    int exe = -1;
    off_t start = 0;
    std::size_t size = 0;
};

carried find_carried() {
    carried c;
    c.exe = ::open(self, O_RDONLY | O_CLOEXEC);
    if (c.exe < 0) return c;
    char trailer[trailer_size];
    const off_t end = ::lseek(c.exe, 0, SEEK_END);
    if (end <= static_cast<off_t>(trailer_size) ||
        ::pread(c.exe, trailer, trailer_size, end - static_cast<off_t>(trailer_size)) != static_cast<ssize_t>(trailer_size) ||
        std::memcmp(trailer + size_digits, trailer_mark, trailer_size - size_digits) != 0)
        return c;
    const long long size = std::strtoll(std::string(trailer, size_digits).c_str(), nullptr, 10);
    const off_t start = end - static_cast<off_t>(trailer_size) - size;
    if (size > 0 && start > 0) {
        c.start = start;
        c.size = static_cast<std::size_t>(size);
    }
    return c;
}

// The same program is installed beside the executable: its size and its
// first page, which holds the build's id, are the carried one's.
bool same_beside(const carried &c, const std::string &path) {
    constexpr std::size_t head = 4096;
    const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f < 0) return false;
    struct stat s;
    char a[head], b[head];
    const std::size_t n = c.size < head ? c.size : head;
    const bool same = ::fstat(f, &s) == 0 && static_cast<std::size_t>(s.st_size) == c.size &&
                      ::pread(f, a, n, 0) == static_cast<ssize_t>(n) &&
                      ::pread(c.exe, b, n, c.start) == static_cast<ssize_t>(n) && std::memcmp(a, b, n) == 0;
    ::close(f);
    return same;
}

// The carried program in a memory file, or -1.
int in_memory(const carried &c) {
    const int program = ::memfd_create(window_program, MFD_CLOEXEC);
    if (program >= 0 && !copy_range(c.exe, c.start, c.size, program)) {
        ::close(program);
        return -1;
    }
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

void close_as_at_start() {
    for (int fd = 0; fd < 3; fd++)
        if (closed_at_start[fd]) ::close(fd);
}

// Returns only when the window's program cannot be run, having said why. The
// copy beside the executable, when it is the carried one, saves copying it.
int run_window() {
    std::cout.flush();
    const carried c = find_carried();
    const std::string beside = program_beside();
    const int program = c.size > 0 && !same_beside(c, beside) ? in_memory(c) : -1;
    if (c.exe >= 0) ::close(c.exe);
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

window_entry window_by_exec(int, char **argv) {
    arguments = argv;
    for (int fd = 0; fd < 3; fd++) closed_at_start[fd] = ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    return {open, options};
}
