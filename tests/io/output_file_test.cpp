// Obstacles in the working directory: every output file is written whole or
// not at all, a symbolic link is replaced and never followed, nothing that
// is not a regular file is opened, and a file that cannot be written is named
// in the command's warning while the design goes ahead.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "cli/Design_command.h"
#include "io/Output_file.h"
#include "io/Command_scope.h"
#include "io/Trace_log.h"
#include "support/files.h"

using namespace test_support;

namespace {

struct command {
    const char *dstring;
    controls c;
};

// Between them the two write every output file.
const command circuit = {"Syn\n", {"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", "3", "1", "100"}};
const command discrete = {"Syn\n", {"High-pass", "Chebyshev", "Discrete", "1000", "8000", "4", "1", "100"}};

const command &writer_of(const std::string &file) {
    return file == "./out.c" || file == "./filter.h" ? discrete : circuit;
}

struct run {
    command_outcome outcome;
    std::string out;
};

run design(const command &k) {
    TFilter f;
    run r;
    r.out = captured([&] { r.outcome = design_command(f, k.dstring, k.c); });
    return r;
}

// The files the command writes, from a clean directory.
std::vector<std::string> reference(const command &k) {
    scratch_directory clean;
    design(k);
    std::vector<std::string> files;
    for (const std::string &f : design_files) files.push_back(contents(f));
    return files;
}

bool is(const std::string &path, mode_t type) {
    struct stat s;
    return lstat(path.c_str(), &s) == 0 && (s.st_mode & S_IFMT) == type;
}

// Names left behind other than the ones given: a temporary file would show here.
std::vector<std::string> strays(const std::vector<std::string> &expected) {
    std::vector<std::string> found;
    DIR *d = opendir(".");
    while (dirent *e = readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == ".." || n == "tarnwick.log") continue;
        bool known = false;
        for (const std::string &x : expected) known = known || x == n || "./" + n == x;
        if (!known) found.push_back(n);
    }
    closedir(d);
    return found;
}

struct obstacle {
    const char *what;
    // Puts the obstacle at the path; returns false when it cannot here.
    std::function<bool(const std::string &)> make;
    // After the command: the obstacle as it was.
    std::function<void(const std::string &)> expect_unchanged;
    bool warned;   // a link is replaced without a word
};

const char *const elsewhere = "../elsewhere";
const char *const elsewhere_bytes = "a file elsewhere\n";

const obstacle obstacles[] = {
    {"a directory", [](const std::string &p) { return mkdir(p.c_str(), 0755) == 0; },
     [](const std::string &p) { EXPECT_TRUE(is(p, S_IFDIR)); }, true},
    {"a FIFO", [](const std::string &p) { return mkfifo(p.c_str(), 0644) == 0; },
     [](const std::string &p) { EXPECT_TRUE(is(p, S_IFIFO)); }, true},
    {"a read-only file",
     [](const std::string &p) {
         write(p, "previous\n");
         return chmod(p.c_str(), 0444) == 0;
     },
     [](const std::string &p) {
         EXPECT_TRUE(is(p, S_IFREG));
         EXPECT_EQ(read(p), "previous\n");
     },
     true},
    {"a link to a file elsewhere",
     [](const std::string &p) {
         write(elsewhere, elsewhere_bytes);
         return symlink(elsewhere, p.c_str()) == 0;
     },
     [](const std::string &) { EXPECT_EQ(read(elsewhere), elsewhere_bytes); }, false},
    {"a link to /dev/full", [](const std::string &p) { return symlink("/dev/full", p.c_str()) == 0; },
     [](const std::string &) { EXPECT_TRUE(is("/dev/full", S_IFCHR)); }, false},
    {"a device (as root)",
     [](const std::string &p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; },
     [](const std::string &p) { EXPECT_TRUE(is(p, S_IFCHR)); }, true},
};

}  // namespace

TEST(OutputFiles, ObstacleTable) {
    for (const obstacle &o : obstacles)
        for (const std::string &file : design_files) {
            SCOPED_TRACE(std::string(o.what) + " at " + file);
            const command &k = writer_of(file);
            const std::vector<std::string> want = reference(k);
            scratch_directory outer;   // holds the file elsewhere
            scratch_directory dir;
            if (!o.make(file)) {
                EXPECT_TRUE(std::string(o.what).find("root") != std::string::npos) << std::strerror(errno);
                continue;
            }
            const run r = design(k);
            EXPECT_EQ(r.outcome.refusal, "");
            const std::string line = "Could not write " + file + ": ";
            if (o.warned) {
                EXPECT_EQ(r.outcome.warning.find(line), 0u) << r.outcome.warning;
                EXPECT_EQ(std::count(r.outcome.warning.begin(), r.outcome.warning.end(), '\n'), 1)
                    << r.outcome.warning;
                EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
                o.expect_unchanged(file);
            } else {
                EXPECT_EQ(r.outcome.warning, "");
                EXPECT_TRUE(is(file, S_IFREG)) << "the link is replaced";
                o.expect_unchanged(file);
            }
            for (size_t i = 0; i < design_files.size(); i++)
                if (design_files[i] != file || !o.warned) { EXPECT_EQ(contents(design_files[i]), want[i]) << design_files[i]; }
            EXPECT_EQ(strays(design_files), std::vector<std::string>{});
            chmod(file.c_str(), 0644);
        }
}

// The trace log is appended to, never followed nor opened when it is not a
// regular file or is marked read-only (root too could write it); the command
// says so once, and the design goes ahead.
TEST(OutputFiles, TraceLogObstacles) {
    for (const obstacle &o : obstacles) {
        SCOPED_TRACE(o.what);
        scratch_directory outer;
        scratch_directory dir;
        if (!o.make(trace_log_path)) continue;
        const run r = design(circuit);
        EXPECT_EQ(r.outcome.refusal, "");
        EXPECT_EQ(r.outcome.warning.find("Could not write ./tarnwick.log: "), 0u) << r.outcome.warning;
        EXPECT_EQ(std::count(r.outcome.warning.begin(), r.outcome.warning.end(), '\n'), 1) << r.outcome.warning;
        EXPECT_NE(contents("./bode.csv"), "<absent>");
        o.expect_unchanged(trace_log_path);
        if (!o.warned) { EXPECT_TRUE(is(trace_log_path, S_IFLNK)); }
    }
}

// The log starts afresh with its header, a link replaced and not followed.
TEST(OutputFiles, StartTraceLog) {
    scratch_directory outer;
    scratch_directory dir;
    write(elsewhere, elsewhere_bytes);
    ASSERT_EQ(symlink(elsewhere, trace_log_path), 0);
    EXPECT_EQ(start_trace_log(), "");
    EXPECT_TRUE(is(trace_log_path, S_IFREG));
    EXPECT_EQ(read(trace_log_path), "tarnwick log file.\n******************\n");
    EXPECT_EQ(read(elsewhere), elsewhere_bytes);
    ASSERT_EQ(unlink(trace_log_path), 0);
    ASSERT_EQ(mkdir(trace_log_path, 0755), 0);
    std::string out;
    std::string w = captured([&] { out = start_trace_log(); });
    EXPECT_EQ(out, "Could not write ./tarnwick.log: Is a directory\n");
    EXPECT_EQ(w, out);
}

// On a full disk no file is ever partly written: each is the previous
// design's or the new one's, whole, and those left behind are named.
TEST(OutputFiles, FullDisk) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const command before = circuit;
    command after = circuit;
    after.c.freq = "2000";
    after.c.order = "5";
    const std::vector<std::string> want_before = reference(before), want_after = reference(after);
    scratch_directory dir;
    ASSERT_EQ(mkdir("small", 0755), 0);
    if (mount("tmpfs", "small", "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount: " << std::strerror(errno);
    ASSERT_EQ(chdir("small"), 0);
    design(before);
    for (long room : {0L, 4000L, 20000L, 40000L}) {
        SCOPED_TRACE("room " + std::to_string(room));
        for (size_t i = 0; i < design_files.size(); i++)
            if (want_before[i] != "<absent>") write(design_files[i], want_before[i]);
        // Fill the disk up to `room` bytes.
        struct statvfs v;
        ASSERT_EQ(statvfs(".", &v), 0);
        const long free_bytes = static_cast<long>(v.f_bavail * v.f_bsize);
        const std::string filler(free_bytes > room ? free_bytes - room : 0, 'x');
        write("filler", filler);
        const run r = design(after);
        EXPECT_EQ(r.outcome.refusal, "");
        for (size_t i = 0; i < design_files.size(); i++) {
            const std::string now = contents(design_files[i]);
            EXPECT_TRUE(now == want_before[i] || now == want_after[i]) << design_files[i] << " partly written";
            if (now != want_after[i]) {
                EXPECT_NE(r.outcome.warning.find("Could not write " + design_files[i] + ": No space left on device"),
                          std::string::npos)
                    << design_files[i] << "\n" << r.outcome.warning;
            }
        }
        if (room == 0) { EXPECT_NE(r.outcome.warning, ""); }
        std::vector<std::string> known = design_files;
        known.push_back("filler");
        EXPECT_EQ(strays(known), std::vector<std::string>{});
        unlink("filler");
    }
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(umount("small"), 0);
}
