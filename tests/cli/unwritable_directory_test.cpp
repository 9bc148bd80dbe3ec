// Designs in a working directory that the process cannot write: the design
// goes ahead without its files, "pfile.z" names itself on standard output,
// and nothing appears in the directory. Run in a child process that drops
// root's privileges first, for whom permission bits do not stop a write.

#include <dirent.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "command_checks.h"

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;
const char *const pfile_message = "\nUnable to open 'pfile.z'\n";

struct hostile_case {
    const char *dstring;
    controls c;
    bool designs;   // else refused, with the message alone
};

// Bessel's root report, which it writes into "pfile.z" too, is skipped with
// the rest of the files.
const hostile_case cases[] = {
    {"F-d\n", {"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", "3", "1", "100"}, true},
    {"T-d\n", {"High-pass", "Chebyshev", "Rauch", "1000", "8000", "4", "1", "100"}, true},
    {"Syn\n", {"Low-pass", "Butterworth", "Sallen and Key", "1000", "8000", "5", "1", "100"}, true},
    {"Syn\n", {"High-pass", "Chebyshev", "Rauch", "250", "8000", "3", "0.5", "100"}, true},
    {"Syn\n", {"Band-pass", "Butterworth", "Rauch", "1000", "8000", "2", "1", "100"}, true},
    {"Syn\n", {"Low-pass", "Butterworth", "Discrete", "1000", "8000", "4", "1", "100"}, true},
    {"S-p\n", {"Low-pass", "Bessel", "Sallen and Key", "1000", "8000", "3", "1", "100"}, true},
};

bool empty_directory(const std::string &path) {
    DIR *d = opendir(path.c_str());
    if (!d) return false;
    int entries = 0;
    while (dirent *e = readdir(d))
        entries += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(d);
    return entries == 0;
}

// What the child found, one line per violation; "skip" when it could not
// give up root.
std::string design_as_nobody(const hostile_case &hc, const std::string &dir,
                             const std::string &capture) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0))
        return "skip";
    if (chdir(dir.c_str()) != 0) return "cannot enter the directory\n";
    command_report r;
    {
        stdout_capture cap(capture);
        r.outcome = design_command(filter, hc.dstring, hc.c);
        r.out = cap.finish();
    }
    std::string found;
    if (hc.designs && !r.outcome.refusal.empty()) found += "refused: " + r.outcome.refusal + "\n";
    if (!hc.designs && r.outcome.refusal.empty()) found += "not refused\n";
    if (hc.designs) {
        std::vector<std::string> v;
        check_record(filter, v);
        for (const std::string &s : v) found += s + "\n";
    }
    if (r.out.find(pfile_message) == std::string::npos) found += "no \"Unable to open 'pfile.z'\"\n";
    std::string bad = find_non_finite(r.out, true);
    if (!bad.empty()) found += "standard output holds " + bad + "\n";
    if (!empty_directory(".")) found += "files appeared in the directory\n";
    return found;
}

class UnwritableDirectory : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarnwick-unwritable-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        dir_ = root_ + "/cwd";
        captures_ = root_ + "/captures";
        ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir_.c_str(), 0555), 0);
        ASSERT_EQ(mkdir(captures_.c_str(), 0777), 0);
        ASSERT_EQ(chmod(captures_.c_str(), 0777), 0);
    }
    void TearDown() override {
        chmod(dir_.c_str(), 0755);
        std::string rm = "rm -rf '" + root_ + "'";
        if (std::system(rm.c_str()) != 0) ADD_FAILURE() << "cannot remove " << root_;
    }
    std::string root_, dir_, captures_;
};

}  // namespace

TEST_F(UnwritableDirectory, DesignsWithoutItsFiles) {
    for (const hostile_case &hc : cases) {
        SCOPED_TRACE(describe(hc.dstring, hc.c));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            std::string found = design_as_nobody(hc, dir_, captures_ + "/stdout.txt");
            ssize_t ignored = write(fds[1], found.data(), found.size());
            (void)ignored;
            _exit(0);
        }
        close(fds[1]);
        std::string found;
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) found.append(buf, size_t(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the design ended the process";
        if (found == "skip") GTEST_SKIP() << "cannot run as nobody";
        EXPECT_EQ(found, "");
    }
}
