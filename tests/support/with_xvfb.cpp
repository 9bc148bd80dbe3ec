// with_xvfb COMMAND [ARGUMENT...]: runs the command with DISPLAY set to an
// Xvfb of its own, on a display the server picked itself, and ends the
// server after it. The exit status is the command's (128 + the signal's
// number when a signal ended it); 125 when no server started, 127 when the
// command could not be run. A SIGINT, SIGTERM or SIGHUP is passed to the
// command, which ends first.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "x_server.h"

namespace {

volatile sig_atomic_t child = 0;

void pass_on(int signal) {
    if (child > 0) kill(child, signal);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: with_xvfb COMMAND [ARGUMENT...]\n");
        return 2;
    }
    struct sigaction action {};
    action.sa_handler = pass_on;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);

    test_support::x_server server;
    if (server.display().empty()) {
        std::fprintf(stderr, "with_xvfb: Xvfb did not start (is it installed?)\n");
        return 125;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
        setenv("DISPLAY", server.display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "with_xvfb: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    if (pid < 0) return 125;
    child = pid;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 125;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
