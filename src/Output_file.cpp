#include "Output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct pending {
    std::string path, bytes;
    const char *unable;
};

// The open batch's files and the command's warnings: the one piece of state
// outside the record, reset by every command.
bool batch_open = false;
std::vector<pending> queue;
std::string warnings;

std::string reason(int error) { return std::strerror(error); }

// "" when the path is absent or a regular file we may replace; a symbolic
// link counts as absent because the rename replaces the link itself.
std::string obstacle(const std::string &path, struct stat &s) {
    if (::lstat(path.c_str(), &s) != 0) {
        s.st_mode = 0;
        return errno == ENOENT ? "" : reason(errno);
    }
    if (S_ISLNK(s.st_mode)) return "";
    if (S_ISDIR(s.st_mode)) return reason(EISDIR);
    if (!S_ISREG(s.st_mode)) return "Not a regular file";
    // A file marked read-only stays as it is, for root too.
    if ((s.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return reason(EACCES);
    return "";
}

std::string temporary_name(const std::string &path) {
    static unsigned serial = 0;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + name + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial++);
}

// A regular file that already holds exactly these bytes: a redrawn step
// plot rewrites the same step response at every slider movement.
bool holds(const std::string &path, const struct stat &s, const std::string &bytes) {
    if (!S_ISREG(s.st_mode) || static_cast<std::size_t>(s.st_size) != bytes.size()) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::string now(bytes.size() + 1, '\0');   // one more, to see a file that grew
    std::size_t got = 0;
    for (ssize_t n; got < now.size() && (n = ::read(fd, &now[got], now.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fd);
    return got == bytes.size() && now.compare(0, got, bytes) == 0;
}

bool write_all(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Puts the temporary file in the name's place. Over an existing name the two
// are exchanged and the old one, now under the temporary name, removed: the
// same atomic replacement as rename, without the forced write-back that ext4
// gives a rename over an existing file.
bool replace(const std::string &temp, const std::string &path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.c_str());
        return true;
    }
    return ::rename(temp.c_str(), path.c_str()) == 0;
}

void write_or_report(const std::string &path, const std::string &bytes, const char *unable) {
    const std::string why = write_whole(path, bytes);
    if (why.empty()) return;
    if (unable) std::cout << unable;
    report_unwritable(path, why);
}

}  // namespace

std::string write_whole(const std::string &path, const std::string &bytes) {
    struct stat s;
    std::string why = obstacle(path, s);
    if (!why.empty()) return why;
    if (holds(path, s, bytes)) return "";
    const std::string temp = temporary_name(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return reason(errno);
    bool ok = write_all(fd, bytes);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !replace(temp, path)) {
        ok = false;
        error = errno;
    }
    if (ok) return "";
    ::unlink(temp.c_str());
    return reason(error);
}

void output_file(const std::string &path, std::string bytes, const char *unable) {
    if (!batch_open) return write_or_report(path, bytes, unable);
    for (pending &p : queue)
        if (p.path == path) {
            p.bytes = std::move(bytes);
            p.unable = unable;
            return;
        }
    queue.push_back({path, std::move(bytes), unable});
}

output_batch::output_batch() : owner_(!batch_open) {
    if (owner_) {
        batch_open = true;
        queue.clear();
    }
}

output_batch::~output_batch() {
    if (!owner_) return;
    batch_open = false;
    queue.clear();
}

void output_batch::commit() {
    if (!owner_) return;
    batch_open = false;
    std::vector<pending> files = std::move(queue);
    queue.clear();
    for (const pending &p : files) write_or_report(p.path, p.bytes, p.unable);
    owner_ = false;
}

void report_unwritable(const std::string &path, const std::string &why) {
    const std::string line = "Could not write " + path + ": " + why + "\n";
    std::cout << line << std::flush;
    warnings += line;
}

std::string take_warnings() {
    std::string w = std::move(warnings);
    warnings.clear();
    return w;
}
