#include "io/Output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files being written, by name, for a signal handler to remove:
// fixed storage, each slot published by `used` once its name is in place.
struct in_flight {
    char name[PATH_MAX];
    volatile sig_atomic_t used;
};
constexpr int flight_slots = 16;
in_flight flying[flight_slots];

std::mutex slots_taken;   // the designs of a batch write side by side

int take_slot(const std::string &temp) {
    if (temp.size() >= PATH_MAX) return -1;
    std::lock_guard<std::mutex> hold(slots_taken);
    for (int i = 0; i < flight_slots; i++)
        if (!flying[i].used) {
            std::memcpy(flying[i].name, temp.c_str(), temp.size() + 1);
            flying[i].used = 1;
            return i;
        }
    return -1;
}

void release_slot(int slot) {
    if (slot < 0) return;
    std::lock_guard<std::mutex> hold(slots_taken);
    flying[slot].used = 0;
}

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

std::string directory_of(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// ".NAME.tmpPID.N": the process id, or 0 when the name is not of that form.
pid_t temporary_owner(const std::string &n) {
    const std::size_t dot = n.rfind('.'), tmp = n.rfind(".tmp", dot == std::string::npos ? 0 : dot);
    if (n.size() < 2 || n[0] != '.' || dot == std::string::npos || dot + 1 == n.size() ||
        tmp == std::string::npos || tmp < 2 || tmp + 4 == dot)
        return 0;
    auto digits = [&](std::size_t from, std::size_t to) {
        return std::all_of(n.begin() + from, n.begin() + to, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(dot + 1, n.size()) || !digits(tmp + 4, dot) || dot - tmp - 4 > 9) return 0;
    return static_cast<pid_t>(std::atol(n.c_str() + tmp + 4));
}

// The temporary files that an earlier run of the program left in a directory
// when it was killed: ours by their name, their owner and their process,
// which is gone. Each directory is swept once, by the name it is written
// under (the working directory changes before the first file, if ever),
// before our first file there, so a name with our own process id is an
// earlier process's.
void remove_stale_temporaries(const std::string &dir) {
    static std::vector<std::string> swept;
    // Held through the sweep: no design of a batch stages a file there before it ends.
    static std::mutex sweeping;
    std::lock_guard<std::mutex> hold(sweeping);
    const std::string at = dir.empty() || dir == "./" ? "." : dir;
    if (std::find(swept.begin(), swept.end(), at) != swept.end()) return;
    swept.push_back(at);
    DIR *h = ::opendir(at.c_str());
    if (h == nullptr) return;
    const pid_t self = ::getpid();
    while (const dirent *e = ::readdir(h)) {
        const pid_t owner = temporary_owner(e->d_name);
        if (owner <= 0) continue;
        if (owner != self && (::kill(owner, 0) == 0 || errno != ESRCH)) continue;
        struct stat s;
        if (::fstatat(::dirfd(h), e->d_name, &s, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(s.st_mode) ||
            s.st_uid != ::geteuid())
            continue;
        ::unlinkat(::dirfd(h), e->d_name, 0);
    }
    ::closedir(h);
}

std::string temporary_name(const std::string &path) {
    static std::atomic<unsigned> serial{0};
    const std::string dir = directory_of(path);
    return dir + "." + path.substr(dir.size()) + ".tmp" + std::to_string(::getpid()) + "." +
           std::to_string(serial++);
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

// The mode, owner and group of the file replaced; the owner where we may
// give it, and the set-id bits only with it.
void take_over(int fd, const struct stat &old) {
    if (!S_ISREG(old.st_mode)) return;
    mode_t mode = old.st_mode & 07777;
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        mode &= 0777;
        if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
    }
    ::fchmod(fd, mode);
}

// A file on its way: its temporary name and the slot that names it to a
// signal handler.
struct staged {
    std::string path, temp;
    int slot = -1;
};

void discard(staged &t) {
    if (!t.temp.empty()) ::unlink(t.temp.c_str());
    release_slot(t.slot);
    t.temp.clear();
    t.slot = -1;
}

// The bytes in a temporary file beside the path, closed; "" or the reason.
std::string stage(const std::string &path, const struct stat &old, const std::string &bytes, durability d,
                  staged &t) {
    t.path = path;
    t.temp = temporary_name(path);
    t.slot = take_slot(t.temp);
    const int fd = ::open(t.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        release_slot(t.slot);
        t = staged{};
        return reason(error);
    }
    take_over(fd, old);
    bool ok = write_all(fd, bytes) && (d == durability::cached || ::fsync(fd) == 0);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) return "";
    discard(t);
    return reason(error);
}

// Puts the temporary file in the name's place. Over an existing name the two
// are exchanged and the old one, now under the temporary name, removed: the
// same atomic replacement as rename, without the forced write-back that ext4
// gives a rename over an existing file. Called with the signals held.
std::string replace(staged &t) {
    std::string why;
    if (::renameat2(AT_FDCWD, t.temp.c_str(), AT_FDCWD, t.path.c_str(), RENAME_EXCHANGE) != 0 &&
        ::rename(t.temp.c_str(), t.path.c_str()) != 0)
        why = reason(errno);
    discard(t);
    return why;
}

}  // namespace

std::string write_whole(const std::string &path, const std::string &bytes, durability d) {
    remove_stale_temporaries(directory_of(path));
    struct stat s;
    std::string why = obstacle(path, s);
    if (!why.empty()) return why;
    if (holds(path, s, bytes)) return "";
    staged t;
    why = stage(path, s, bytes, d, t);
    if (!why.empty()) return why;
    signals_held held;
    return replace(t);
}

void write_files_whole(const std::vector<pending_file> &files,
                       void (*failed)(const pending_file &, const std::string &why)) {
    std::vector<const pending_file *> changed;
    std::vector<staged> ready;
    std::string refused;
    for (const pending_file &p : files) {
        remove_stale_temporaries(directory_of(p.path));
        struct stat s;
        const std::string why = obstacle(p.path, s);
        if (!why.empty()) failed(p, why);
        else if (!holds(p.path, s, p.bytes)) {
            changed.push_back(&p);
            if (!refused.empty()) continue;
            ready.emplace_back();
            refused = stage(p.path, s, p.bytes, p.kept, ready.back());
        }
    }
    if (!refused.empty()) {
        for (staged &t : ready) discard(t);
        for (const pending_file *p : changed) failed(*p, refused);
        return;
    }
    test_pause_point("temporaries");
    std::vector<std::string> not_renamed(ready.size());
    {
        signals_held held;
        for (std::size_t i = 0; i < ready.size(); i++) {
            not_renamed[i] = replace(ready[i]);
            if (i == 0) test_pause_point("renamed");
        }
    }
    for (std::size_t i = 0; i < ready.size(); i++)
        if (!not_renamed[i].empty()) failed(*changed[i], not_renamed[i]);
}

void abandon_temporary_files() {
    for (in_flight &f : flying)
        if (f.used) ::unlink(f.name);
}

signals_held::signals_held() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before_);
}

signals_held::~signals_held() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

void test_pause_point(const char *name) {
    static const char *const wanted = std::getenv("TARNWICK_TEST_PAUSE");
    if (wanted == nullptr || std::strcmp(wanted, name) != 0) return;
    std::cout.flush();
    const std::string line = std::string("paused at ") + name + "\n";
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) return;
    ::raise(SIGSTOP);
}
