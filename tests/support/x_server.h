#ifndef TARNWICK_TEST_X_SERVER_H
#define TARNWICK_TEST_X_SERVER_H

// An Xvfb of our own. It is given no display number: with -displayfd the
// server takes the first number whose lock file it can create and writes it
// to the pipe once it takes connections, so runs side by side, and other
// programs' servers, never meet on one display.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

class x_server {
public:
    // `options` go to Xvfb after the ones every test needs ("-ac" lets
    // any user connect).
    explicit x_server(const std::vector<std::string> &options = {}) { start(options); }
    ~x_server() { stop(); }
    // Ends the server now: its clients lose their connection.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    x_server(const x_server &) = delete;
    x_server &operator=(const x_server &) = delete;

    // ":<n>", or "" when the server did not start.
    const std::string &display() const { return display_; }

private:
    void start(const std::vector<std::string> &options) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> words{"Xvfb", "-displayfd", fd,
                                       // A reset, when the last client leaves, writes the number
                                       // again to the pipe we have closed, and ends the server.
                                       "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char *> argv;
        for (std::string &w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with whoever started it, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        char buf[32];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            number.append(buf, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        number = number.substr(0, number.find('\n'));
        if (!number.empty()) {
            display_ = ":" + number;
            return;
        }
        waitpid(pid_, nullptr, 0);    // it ended without a display
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace test_support

#endif
