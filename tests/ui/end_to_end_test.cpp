/*
 * Runs the built program as a child process and checks it from outside, through its exit status,
 * the files it writes and what the X server reports about its windows. Each test makes a scratch
 * directory under /tmp, forks, redirects the child's output to files there and replaces the child
 * with the program by execl. The first test polls xwininfo and xprop until the control window is
 * up, inspects the live process and then ends it. The second waits for the program to end by
 * itself on a display that cannot be opened.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support.h"

namespace {

// Returns what the command wrote to stdout. The exit status is dropped, so a command that fails
// without output and one that cannot be started both give an empty string.
std::string run(const std::string &command) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

struct top_window {
    std::string name;
    bool viewable;
};

// The top-level windows of one process on the X server, by _NET_WM_PID
// (the tests' own windows share the server).
std::map<std::string, top_window> windows_of(pid_t pid) {
    std::map<std::string, top_window> found;
    std::istringstream tree(run("xwininfo -root -children 2>/dev/null"));
    std::string line;
    while (std::getline(tree, line)) {
        size_t at = line.find("0x");
        // Only lines with a hexadecimal id can name a window; the line counting the children is
        // skipped too. The id runs from "0x" to the next space.
        if (at == std::string::npos || line.find("children") != std::string::npos) continue;
        std::string id = line.substr(at, line.find(' ', at) - at);
        std::string prop = run("xprop -id " + id + " _NET_WM_PID 2>/dev/null");
        if (prop.find("= " + std::to_string(pid)) == std::string::npos) continue;
        std::string info = run("xwininfo -id " + id + " 2>/dev/null");
        // The title is the text between the first two double quotes; a window without a title has
        // none and gets an empty name.
        size_t q1 = info.find('"'), q2 = info.find('"', q1 + 1);
        std::string name = q1 != std::string::npos ? info.substr(q1 + 1, q2 - q1 - 1) : "";
        found[id] = {name, info.find("Map State: IsViewable") != std::string::npos};
    }
    return found;
}

bool controls_mapped(const std::map<std::string, top_window> &w) {
    for (const auto &e : w)
        if (e.second.name == "tarnwick controls" && e.second.viewable) return true;
    return false;
}

// The OpenGL libraries mapped into a process (GDK's visual choice loads them
// unless told not to; the program draws only with cairo).
std::string opengl_libraries(pid_t pid) {
    static const char *const gl[] = {"/libGL", "/libEGL", "/libGLX", "/libGLdispatch", "/libLLVM",
                                     "/libgallium", "_dri.so"};
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line, found;
    // A library is mapped in several segments, one line each. The path after the line's last space
    // is added only if not yet in the list, so each library is reported once.
    while (std::getline(maps, line))
        for (const char *name : gl)
            if (line.find(name) != std::string::npos && found.find(line.substr(line.rfind(' ') + 1)) == std::string::npos)
                found += line.substr(line.rfind(' ') + 1) + "\n";
    return found;
}

TEST(EndToEnd, StartsWithTheBannerTheLogHeaderAndOnlyTheControls) {
    char dir[] = "/tmp/tarnwick_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string d = dir;
    ASSERT_EQ(symlink(TARNWICK_SOURCE_DIR "/Circuit_diagrams", (d + "/Circuit_diagrams").c_str()), 0);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int out = open((d + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit, not exit: the forked copy must not run the test process's exit handlers or flush
        // its inherited stdio buffers a second time.
        if (out < 0 || chdir(dir) != 0) _exit(127);
        dup2(out, 1);
        // An inherited GDK_GL could keep OpenGL out by itself; without it the check below depends
        // on the program alone.
        unsetenv("GDK_GL");
        execl(TARNWICK_BINARY, TARNWICK_BINARY, static_cast<char *>(nullptr));
        _exit(127);
    }

    std::map<std::string, top_window> windows;
    // Up to a minute: a sanitized build on a loaded machine starts slowly.
    for (int tries = 0; tries < 600 && !controls_mapped(windows); tries++) {
        g_usleep(100 * 1000);
        windows = windows_of(pid);
    }
    g_usleep(300 * 1000);   // let any window that would wrongly stay up be mapped too
    windows = windows_of(pid);

    std::map<std::string, bool> by_name;
    // Windows sharing a title are merged, and the title counts as viewable if one of them is.
    for (const auto &e : windows)
        if (!e.second.name.empty()) by_name[e.second.name] = by_name[e.second.name] || e.second.viewable;
    EXPECT_TRUE(by_name["tarnwick controls"]);
    for (const auto &e : by_name)
        if (e.first != "tarnwick controls") {
            EXPECT_FALSE(e.second) << e.first << " is mapped";
        }
    // These two windows must exist already but, by the loop above, not be mapped.
    EXPECT_EQ(by_name.count("tarnwick graphics"), 1u);
    EXPECT_EQ(by_name.count("Realisation"), 1u);
    // Has to come before the kill, since /proc/<pid>/maps can be read only while the process
    // lives.
    EXPECT_EQ(opengl_libraries(pid), "");

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);

    EXPECT_EQ(read_file(d + "/stdout"), "'tarnwick' version \n2.2\nWritten by the tarnwick developers.\n\n");
    EXPECT_EQ(read_file(d + "/tarnwick.log"), "tarnwick log file.\n******************\n");
    run("rm -rf '" + d + "'");
}

}  // namespace

namespace {

// A display number with no server behind it.
std::string unused_display() {
    // Takes the first number from 4000 up with neither a socket nor a lock file: if X4000 has
    // either, the answer is ":4001" at the earliest.
    for (int n = 4000;; n++) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) return ":" + std::to_string(n);
    }
}

struct no_display_case {
    const char *what;
    std::string display;    // "": DISPLAY unset
    std::string message;
};

}  // namespace

// Without a display the program says which one it could not open and ends
// with status 1 before it touches the working directory: the previous trace
// log stays as it was.
TEST(EndToEnd, WithoutADisplayItSaysSoAndTouchesNothing) {
    const std::string display = unused_display();
    const no_display_case cases[] = {
        {"unused display", display, "tarnwick: cannot open display '" + display + "'\n"},
        {"DISPLAY unset", "", "tarnwick: cannot open display (DISPLAY is not set)\n"},
    };
    for (const no_display_case &k : cases) {
        SCOPED_TRACE(k.what);
        char dir[] = "/tmp/tarnwick_nodisplay_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        // The program runs in a subdirectory, so the captured stdout and stderr files stay out of
        // the listing checked at the end.
        std::string d = dir, work = d + "/work";
        ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
        const std::string old_log = "tarnwick log file.\n******************\nfrom the last run\n";
        {
            // The temporary stream closes at the end of the statement, so the old log is on disk
            // before the fork.
            std::ofstream(work + "/tarnwick.log") << old_log;
        }
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int out = open((d + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open((d + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || chdir(work.c_str()) != 0) _exit(127);
            dup2(out, 1);
            dup2(err, 2);
            // With Wayland ruled out, GDK cannot open another display in place of the X one under
            // test.
            unsetenv("WAYLAND_DISPLAY");
            setenv("GDK_BACKEND", "x11", 1);
            if (!k.display.empty()) setenv("DISPLAY", k.display.c_str(), 1);
            else unsetenv("DISPLAY");
            execl(TARNWICK_BINARY, TARNWICK_BINARY, static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The exit status means something only after a normal exit, not a death by signal. A
        // failed setup or execl gives 127 and so fails the next check.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(read_file(d + "/stderr"), k.message);
        EXPECT_EQ(read_file(work + "/tarnwick.log"), old_log);
        // -A lists hidden files as well, so a stray dot file would also show.
        EXPECT_EQ(run("ls -A '" + work + "'"), "tarnwick.log\n");
        run("rm -rf '" + d + "'");
    }
}
