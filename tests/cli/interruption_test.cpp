// The real binary stopped by signals, held to a file-size limit or a full
// disk, with its standard output failing, a read-only log, files of other
// modes and owners and temporaries left by a killed run: the design's files
// are each time all the old ones or all the new ones, the log is whole, and
// whatever was not written is said, with exit status 1.

#include <glib.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli_support.h"

namespace cli_test {
namespace {

const std::string header = "tarnwick log file.\n******************\n";
// Two designs whose files all differ: the one on disk before, the one run.
const std::vector<std::string> before_args = {"design", "--freq", "2k", "--order", "4", "--synth"};
const std::vector<std::string> run_args = {"design", "--freq", "1k", "--order", "10", "--synth"};

enum class output { file, dev_full, closed, broken_pipe };

struct launch {
    launch(std::vector<std::string> a, std::string dir, std::string at = "")
        : args(std::move(a)), cwd(std::move(dir)), pause(std::move(at)) {}
    std::vector<std::string> args;
    std::string cwd;
    std::string pause;          // TARNWICK_TEST_PAUSE
    long file_limit = -1;       // RLIMIT_FSIZE in bytes
    output out = output::file;
    uid_t as_user = static_cast<uid_t>(-1);
    std::vector<std::string> wrapper;   // run under this program (strace)
};

struct finished {
    int status = -1;   // exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out, err;
};

// Standard output goes to a file beside the working directory, so that a
// stopped child never waits on a pipe; standard error, short, to a pipe read
// at the end (a file-size limit would cut a file).
class child {
public:
    explicit child(const launch &l) : streams_(scratch_directory()) {
        std::vector<std::string> words = l.wrapper;
        words.push_back(TARNWICK_BINARY);
        words.insert(words.end(), l.args.begin(), l.args.end());
        int pipe_ends[2] = {-1, -1}, err_ends[2] = {-1, -1};
        if (l.out == output::broken_pipe) {
            EXPECT_EQ(pipe(pipe_ends), 0);
        }
        EXPECT_EQ(pipe(err_ends), 0);
        pid_ = fork();
        if (pid_ == 0) {
            std::vector<char *> argv;
            for (std::string &w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            if (chdir(l.cwd.c_str()) != 0) _exit(120);
            signal(SIGPIPE, SIG_DFL);
            signal(SIGXFSZ, SIG_DFL);
            signal(SIGINT, SIG_DFL);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            if (!l.pause.empty()) setenv("TARNWICK_TEST_PAUSE", l.pause.c_str(), 1);
            close(err_ends[0]);
            dup2(err_ends[1], 2);
            if (l.out == output::closed) close(1);
            else if (l.out == output::broken_pipe) {
                close(pipe_ends[0]);
                dup2(pipe_ends[1], 1);
            } else {
                const int o = l.out == output::dev_full ? open("/dev/full", O_WRONLY)
                                                        : open((streams_ + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(o, 1);
            }
            if (l.file_limit >= 0) {
                const rlimit r{static_cast<rlim_t>(l.file_limit), static_cast<rlim_t>(l.file_limit)};
                setrlimit(RLIMIT_FSIZE, &r);
            }
            if (l.as_user != static_cast<uid_t>(-1) && (setgid(l.as_user) != 0 || setuid(l.as_user) != 0)) _exit(121);
            execv(argv[0], argv.data());
            _exit(122);
        }
        if (l.out == output::broken_pipe) {
            close(pipe_ends[0]);
            close(pipe_ends[1]);
        }
        close(err_ends[1]);
        err_ = err_ends[0];
    }
    ~child() {
        if (err_ >= 0) close(err_);
        clean_up(streams_);
    }

    // Waits until the child stops itself at its pause point.
    bool stopped() {
        int s = 0;
        return waitpid(pid_, &s, WUNTRACED) == pid_ && WIFSTOPPED(s);
    }
    void send(int signal_number) { kill(pid_, signal_number); }

    finished wait() {
        int s = 0;
        finished f;
        char chunk[4096];
        for (ssize_t n; (n = read(err_, chunk, sizeof chunk)) > 0;) f.err.append(chunk, static_cast<std::size_t>(n));
        if (waitpid(pid_, &s, 0) != pid_) return f;
        if (WIFEXITED(s)) f.status = WEXITSTATUS(s);
        if (WIFSIGNALED(s)) f.signal = WTERMSIG(s);
        std::map<std::string, std::string> streams = files_in(streams_);
        f.out = streams["out"];
        return f;
    }

private:
    std::string streams_;
    pid_t pid_;
    int err_ = -1;
};

finished run(const launch &l) { return child(l).wait(); }

// The design's files, without the log and the temporary files.
std::map<std::string, std::string> design_files(const std::string &dir) {
    std::map<std::string, std::string> f;
    for (auto &[name, bytes] : files_in(dir))
        if (name != "tarnwick.log" && name[0] != '.') f[name] = bytes;
    return f;
}

std::vector<std::string> temporaries(const std::string &dir) {
    std::vector<std::string> found;
    GDir *d = g_dir_open(dir.c_str(), 0, nullptr);
    while (const gchar *n = d ? g_dir_read_name(d) : nullptr)
        if (n[0] == '.' && std::strstr(n, ".tmp") != nullptr) found.push_back(n);
    if (d) g_dir_close(d);
    return found;
}

std::string log_of(const std::string &dir) { return files_in(dir)["tarnwick.log"]; }

// A directory holding the files of `before_args`, and what a whole run of
// `run_args` gives.
struct scene {
    std::string dir = scratch_directory(), clean = scratch_directory();
    std::map<std::string, std::string> old_files, new_files;
    std::string old_log, new_log;

    scene() {
        EXPECT_EQ(run({before_args, dir}).status, 0);
        old_files = design_files(dir);
        old_log = log_of(dir);
        EXPECT_EQ(run({run_args, clean}).status, 0);
        new_files = design_files(clean);
        new_log = log_of(clean);
        for (const auto &[name, bytes] : old_files) EXPECT_NE(new_files[name], bytes) << name;
    }
    ~scene() {
        clean_up(dir);
        clean_up(clean);
    }
    bool all_old() const { return design_files(dir) == old_files; }
    bool all_new() const { return design_files(dir) == new_files; }
    // Every file whole: the old one or the new one.
    bool each_whole() const {
        for (const auto &[name, bytes] : design_files(dir))
            if (bytes != old_files.at(name) && bytes != new_files.at(name)) return false;
        return true;
    }
};

enum class files_after { old, fresh, each_whole };
enum class log_after { whole, header_only };

struct stop_case {
    const char *point;
    int signal_number;
    files_after files;
    log_after log;
    bool temporaries_left;
};

// Stopped at a named point and sent a signal: a signal that can be caught
// writes the command's log lines and removes the temporary files; the next
// run removes what SIGKILL left.
TEST(Interruption, StopSignalsAtEachPoint) {
    const stop_case cases[] = {
        {"design", SIGTERM, files_after::old, log_after::whole, false},
        {"design", SIGINT, files_after::old, log_after::whole, false},
        {"design", SIGHUP, files_after::old, log_after::whole, false},
        {"temporaries", SIGTERM, files_after::old, log_after::whole, false},
        {"renamed", SIGTERM, files_after::fresh, log_after::whole, false},   // the renames go on
        {"design", SIGKILL, files_after::old, log_after::header_only, false},
        // The log is written before the files are.
        {"temporaries", SIGKILL, files_after::old, log_after::whole, true},
        {"renamed", SIGKILL, files_after::each_whole, log_after::whole, true},
    };
    for (const stop_case &k : cases) {
        SCOPED_TRACE(std::string(k.point) + ", signal " + strsignal(k.signal_number));
        scene s;
        launch l{run_args, s.dir, k.point};
        child c(l);
        ASSERT_TRUE(c.stopped());
        c.send(k.signal_number);
        c.send(SIGCONT);
        const finished f = c.wait();
        EXPECT_EQ(f.signal, k.signal_number);
        EXPECT_EQ(f.err, std::string("paused at ") + k.point + "\n");
        if (k.files == files_after::old) {
            EXPECT_TRUE(s.all_old());
        }
        if (k.files == files_after::fresh) {
            EXPECT_TRUE(s.all_new());
        }
        EXPECT_TRUE(s.each_whole());
        EXPECT_EQ(log_of(s.dir), k.log == log_after::whole ? s.new_log : header);
        EXPECT_EQ(!temporaries(s.dir).empty(), k.temporaries_left);
        EXPECT_EQ(run({run_args, s.dir}).status, 0);
        EXPECT_EQ(temporaries(s.dir), std::vector<std::string>{});
        EXPECT_TRUE(s.all_new());
    }
}

// Under a file-size limit the files that fit are not replaced while others
// cannot be: all old or all new, each one that is not new named.
TEST(Interruption, FileSizeLimit) {
    scene s;
    const long limits[] = {100, 1000, 4000, 8192, 12000, 16000, 20000, 1 << 20};
    for (long limit : limits) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        EXPECT_EQ(run({before_args, s.dir}).status, 0);
        launch l{run_args, s.dir};
        l.file_limit = limit;
        const finished f = run(l);
        EXPECT_EQ(f.signal, 0);
        EXPECT_TRUE(s.all_old() || s.all_new());
        const std::string log = log_of(s.dir);
        EXPECT_TRUE(log == s.new_log || log == header || log == s.old_log) << log.size();
        for (const auto &[name, bytes] : design_files(s.dir))
            if (bytes != s.new_files[name]) {
                EXPECT_NE(f.err.find(name + ": File too large"), std::string::npos) << name << "\n" << f.err;
            }
        if (log != s.new_log) {
            EXPECT_NE(f.err.find("./tarnwick.log: File too large"), std::string::npos) << f.err;
        }
        EXPECT_EQ(f.status, s.all_new() && log == s.new_log ? 0 : 1);
        EXPECT_EQ(temporaries(s.dir), std::vector<std::string>{});
    }
}

// A full disk at several levels: the same, and an old log that cannot be
// started afresh is left as it was, not appended to.
TEST(Interruption, FullDisk) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    scene s;
    const std::string top = scratch_directory();
    const std::string small = top + "/small";
    ASSERT_EQ(mkdir(small.c_str(), 0755), 0);
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0) {
        clean_up(top);
        GTEST_SKIP() << "cannot mount: " << std::strerror(errno);
    }
    for (long room : {0L, 2000L, 8000L, 30000L, 60000L, 100000L, 400000L}) {
        SCOPED_TRACE("room " + std::to_string(room));
        EXPECT_EQ(run({before_args, small}).status, 0);
        const std::string old_log = log_of(small);
        struct statvfs v;
        ASSERT_EQ(statvfs(small.c_str(), &v), 0);
        const long free_bytes = static_cast<long>(v.f_bavail * v.f_bsize);
        {
            const int fd = open((top + "/small/.filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const std::string block(4096, 'x');
            for (long left = free_bytes - room; left > 0; left -= 4096)
                if (write(fd, block.data(), block.size()) < 0) break;
            close(fd);
        }
        const finished f = run({run_args, small});
        std::map<std::string, std::string> now = design_files(small);
        now.erase(".filler");
        EXPECT_TRUE(now == s.old_files || now == s.new_files);
        const std::string log = log_of(small);
        EXPECT_TRUE(log == s.new_log || log == header || log == old_log) << log.size();
        if (log != s.new_log) {
            EXPECT_NE(f.err.find("Could not write ./tarnwick.log: No space left on device"), std::string::npos) << f.err;
        }
        if (now != s.new_files) {
            EXPECT_NE(f.err.find("Could not write ./bode.csv: No space left on device"), std::string::npos);
        }
        EXPECT_EQ(f.status, now == s.new_files && log == s.new_log ? 0 : 1);
        if (room == 0) {
            EXPECT_EQ(log, old_log);
        }
        EXPECT_EQ(temporaries(small), std::vector<std::string>{});
        unlink((small + "/.filler").c_str());
    }
    EXPECT_EQ(umount(small.c_str()), 0);
    clean_up(top);
}

struct output_case {
    std::vector<std::string> args;
    output out;
    const char *reason;
    const char *not_on_stderr;   // what standard output would have held
    const char *on_stderr = nullptr;   // what --json - sends there
};

// A standard output that fails or is closed is said on standard error, once,
// with exit status 1; nothing meant for it goes elsewhere, and the design's
// files are written all the same.
TEST(Interruption, StandardOutputFails) {
    const std::string full = "No space left on device", closed = "Bad file descriptor", pipe = "Broken pipe";
    const output_case cases[] = {
        {{"design"}, output::dev_full, full.c_str(), nullptr},
        {{"design", "--json", "-"}, output::dev_full, full.c_str(), nullptr},
        {{"--help"}, output::dev_full, full.c_str(), "Usage"},
        {{"design", "--help"}, output::dev_full, full.c_str(), "Usage"},
        {{"--version"}, output::dev_full, full.c_str(), "tarnwick 2.2"},
        {{"design"}, output::closed, closed.c_str(), "'tarnwick' version"},
        {{"design", "--json", "-"}, output::closed, closed.c_str(), "\"parameters\"", "'tarnwick' version"},
        {{"--version"}, output::closed, closed.c_str(), "tarnwick 2.2"},
        {{"design", "--order", "10", "--synth"}, output::broken_pipe, pipe.c_str(), "Second order stage"},
    };
    for (const output_case &k : cases) {
        SCOPED_TRACE(k.args[0] + (k.args.size() > 1 ? " " + k.args[1] : "") + ", " + k.reason);
        const std::string dir = scratch_directory();
        launch l{k.args, dir};
        l.out = k.out;
        const finished f = run(l);
        EXPECT_EQ(f.signal, 0);
        EXPECT_EQ(f.status, 1);
        const std::string line = std::string("tarnwick: could not write standard output: ") + k.reason + "\n";
        EXPECT_NE(f.err.find(line), std::string::npos) << f.err;
        EXPECT_EQ(f.err.find(line), f.err.rfind(line)) << "said once";
        if (k.not_on_stderr != nullptr) {
            EXPECT_EQ(f.err.find(k.not_on_stderr), std::string::npos) << f.err;
        }
        if (k.on_stderr != nullptr) {
            EXPECT_NE(f.err.find(k.on_stderr), std::string::npos) << f.err;
        }
        if (k.args[0] == "design" && k.args.back() != "--help") {
            EXPECT_NE(files_in(dir)["bode.csv"], "");
            EXPECT_NE(files_in(dir)["tarnwick.log"].find("<Calculate>"), std::string::npos);
        }
        clean_up(dir);
    }
}

// A log marked read-only is left as it is, by root too, and said like any
// other file.
TEST(Interruption, ReadOnlyLog) {
    struct passwd *nobody = getpwnam("nobody");
    struct user_case {
        const char *who;
        uid_t uid;
    };
    std::vector<user_case> users{{"this user", static_cast<uid_t>(-1)}};
    if (geteuid() == 0 && nobody != nullptr) users.push_back({"nobody", nobody->pw_uid});
    if (geteuid() != 0) std::cout << "not root: the read-only log as root is not tried\n";
    for (const user_case &u : users) {
        SCOPED_TRACE(u.who);
        const std::string dir = scratch_directory();
        ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
        const std::string log = dir + "/tarnwick.log";
        ASSERT_TRUE(g_file_set_contents(log.c_str(), "old\n", -1, nullptr));
        ASSERT_EQ(chmod(log.c_str(), 0444), 0);
        launch l{{"design", "--freq", "1k"}, dir};
        l.as_user = u.uid;
        const finished f = run(l);
        EXPECT_EQ(f.status, 1) << f.err;
        EXPECT_EQ(files_in(dir)["tarnwick.log"], "old\n");
        const std::string line = "Could not write ./tarnwick.log: Permission denied\n";
        EXPECT_NE(f.err.find(line), std::string::npos) << f.err;
        EXPECT_EQ(f.out.find(line), f.out.rfind(line)) << "said once on standard output";
        EXPECT_NE(files_in(dir)["bode.csv"], "");
        clean_up(dir);
    }
}

struct mode_case {
    const char *file;
    std::vector<std::string> args;
    mode_t mode;
    bool other_owner;   // given to nobody first (as root)
};

// A replaced file keeps the mode, owner and group of the one it replaces.
TEST(Interruption, ReplacedFilesKeepTheirMode) {
    struct passwd *nobody = getpwnam("nobody");
    const mode_case cases[] = {
        {"bode.csv", {"design"}, 0600, false},
        {"Circuit.txt", {"design", "--synth"}, 0640, true},
        {"tarnwick.log", {"design"}, 0604, true},
        {"d.json", {"design", "--json", "d.json"}, 0600, false},
        {"d.tarnwick", {"design", "--save", "d.tarnwick"}, 0660, true},
        {"p.svg", {"plot", "bode", "--out", "p.svg"}, 0600, true},
    };
    for (const mode_case &k : cases) {
        SCOPED_TRACE(k.file);
        if (k.other_owner && (geteuid() != 0 || nobody == nullptr)) continue;
        const std::string dir = scratch_directory();
        const std::string path = dir + "/" + k.file;
        ASSERT_TRUE(g_file_set_contents(path.c_str(), "previous\n", -1, nullptr));
        ASSERT_EQ(chmod(path.c_str(), k.mode), 0);
        const uid_t uid = k.other_owner ? nobody->pw_uid : geteuid();
        const gid_t gid = k.other_owner ? nobody->pw_gid : getegid();
        if (k.other_owner) {
            ASSERT_EQ(chown(path.c_str(), uid, gid), 0);
        }
        EXPECT_EQ(run({k.args, dir}).status, 0);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_NE(files_in(dir)[k.file], "previous\n");
        EXPECT_EQ(st.st_mode & 07777, k.mode);
        EXPECT_EQ(st.st_uid, uid);
        EXPECT_EQ(st.st_gid, gid);
        clean_up(dir);
    }
}

// At start the program removes its own temporary files whose process is
// gone, and nothing else.
TEST(Interruption, StaleTemporariesRemoved) {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), alive = std::to_string(getpid());
    struct entry {
        std::string name;
        bool removed;
    };
    const entry entries[] = {
        {".bode.csv.tmp" + dead + ".3", true},
        {".Circuit.cir.tmp" + dead + ".0", true},
        {".bode.csv.tmp" + alive + ".1", false},    // its process still runs
        {"bode.csv.tmp" + dead + ".3", false},      // not one of ours
        {".bode.csv.tmp" + dead, false},
        {".bode.csv.tmp" + dead + ".x", false},
        {".tmp" + dead + ".1", false},
        {".notes.txt", false},
    };
    const std::string dir = scratch_directory();
    for (const entry &e : entries) ASSERT_TRUE(g_file_set_contents((dir + "/" + e.name).c_str(), "x", -1, nullptr));
    const std::string stale_dir = dir + "/.d.tmp" + dead + ".2";   // a directory of that name stays
    ASSERT_EQ(mkdir(stale_dir.c_str(), 0755), 0);
    EXPECT_EQ(run({{"design"}, dir}).status, 0);
    for (const entry &e : entries)
        EXPECT_EQ(g_file_test((dir + "/" + e.name).c_str(), G_FILE_TEST_EXISTS), !e.removed) << e.name;
    EXPECT_TRUE(g_file_test(stale_dir.c_str(), G_FILE_TEST_IS_DIR));
    clean_up(dir);
}

// With the JSON on standard output, the design's report goes to standard
// error by its own stream: no descriptor of the process is moved for it.
TEST(Interruption, JsonOnStandardOutputMovesNoDescriptor) {
    if (!g_file_test("/usr/bin/strace", G_FILE_TEST_IS_EXECUTABLE)) GTEST_SKIP() << "no strace";
    const std::string dir = scratch_directory(), traced = scratch_directory();
    launch l{{"design", "--json", "-", "--order", "4", "--synth"}, dir};
    l.wrapper = {"/usr/bin/strace", "-f", "-qq", "-e", "trace=dup,dup2,dup3", "-o", traced + "/trace"};
    const finished f = run(l);
    const std::map<std::string, std::string> traces = files_in(traced);
    clean_up(traced);
    if (f.status != 0 && traces.count("trace") == 0) GTEST_SKIP() << "strace cannot trace here: " << f.err;
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(traces.at("trace"), "");
    EXPECT_EQ(f.out.front(), '{');   // the JSON alone
    EXPECT_NE(f.err.find("***** Prototype filter *****"), std::string::npos);
    clean_up(dir);
}

// The files the user names are flushed to disk before they replace the old
// ones; those rewritten at every design are not.
TEST(Interruption, NamedFilesFlushedToDisk) {
    if (!g_file_test("/usr/bin/strace", G_FILE_TEST_IS_EXECUTABLE)) GTEST_SKIP() << "no strace";
    const std::string dir = scratch_directory(), traced = scratch_directory();
    launch l{{"plot", "bode", "--out", "p.png", "--synth", "--json", "d.json", "--save", "d.tarnwick"}, dir};
    l.wrapper = {"/usr/bin/strace", "-f", "-qq", "-e", "trace=openat,fsync,fdatasync", "-o", traced + "/trace"};
    const finished f = run(l);
    const std::string trace = files_in(traced)["trace"];
    clean_up(traced);
    if (f.status != 0 && trace.empty()) GTEST_SKIP() << "strace cannot trace here: " << f.err;
    ASSERT_EQ(f.status, 0) << f.err;
    // Each temporary file's descriptor, then whether it was flushed.
    auto flushed = [&](const std::string &name) {
        const std::size_t open_at = trace.find("." + name + ".tmp");
        if (open_at == std::string::npos) return std::string("not written");
        const std::size_t eq = trace.find("= ", open_at);
        const std::string fd = trace.substr(eq + 2, trace.find('\n', eq) - eq - 2);
        const std::size_t next_open = trace.find("openat(", open_at + 1);
        const std::size_t sync = trace.find("fsync(" + fd + ")", open_at);
        return std::string(sync != std::string::npos && (next_open == std::string::npos || sync < next_open) ? "flushed" : "cached");
    };
    const std::pair<const char *, const char *> expected[] = {
        {"p.png", "flushed"},      {"d.json", "flushed"},       {"d.tarnwick", "flushed"},
        {"Circuit.cir", "flushed"}, {"bode.csv", "cached"},      {"step.csv", "cached"},
        {"Circuit.txt", "cached"}, {"tarnwick.log", "cached"},
    };
    for (const auto &[name, how] : expected) EXPECT_EQ(flushed(name), how) << name;
    clean_up(dir);
}

// A file that cannot be written is said once on standard output for a
// command, however often the command rewrites it (the step plot's redraw
// rewrites step.csv).
TEST(Interruption, AFailureSaidOncePerCommand) {
    const std::string dir = scratch_directory();
    ASSERT_EQ(mkdir((dir + "/step.csv").c_str(), 0755), 0);
    const finished f = run({{"plot", "step", "--out", "p.png"}, dir});
    EXPECT_EQ(f.status, 1);
    const std::string line = "Could not write ./step.csv: Is a directory\n";
    EXPECT_NE(f.out.find(line), std::string::npos) << f.out;
    EXPECT_EQ(f.out.find(line), f.out.rfind(line)) << f.out;
    clean_up(dir);
}

}  // namespace
}  // namespace cli_test
