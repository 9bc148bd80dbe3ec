// The tests' own X servers: each on a display it picked, free of every other.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "support/x_server.h"

namespace {

using test_support::x_server;

// Output and exit status of a shell command.
std::string sh(const std::string &cmd, int &status) {
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char buf[256];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = pclose(p);
    return out;
}

// The display the tests run on.
std::string own_display() {
    const char *d = std::getenv("DISPLAY");
    return d != nullptr ? d : "";
}

// Servers started while others run, ours and the one the tests run on,
// each take a display of their own, and each takes connections at once.
TEST(XServer, EachTakesAFreeDisplayOfItsOwn) {
    std::set<std::string> displays{own_display()};
    std::unique_ptr<x_server> servers[3];
    for (auto &s : servers) {
        s = std::make_unique<x_server>();
        ASSERT_FALSE(s->display().empty()) << "Xvfb did not start";
        EXPECT_TRUE(displays.insert(s->display()).second) << s->display() << " taken twice";
        Display *d = XOpenDisplay(s->display().c_str());
        EXPECT_NE(d, nullptr) << s->display();
        if (d != nullptr) XCloseDisplay(d);
    }
    const std::string gone = servers[0]->display();
    servers[0].reset();
    EXPECT_EQ(XOpenDisplay(gone.c_str()), nullptr) << "the server outlived its owner";
}

// with_xvfb runs the command on a display of its own and gives back its
// status; the server ends with it.
TEST(XServer, WithXvfbRunsTheCommandOnItsOwnDisplay) {
    int status = -1;
    const std::string display = sh(WITH_XVFB " sh -c 'echo \"$DISPLAY\"; exit 3'", status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    ASSERT_EQ(display.rfind(":", 0), 0u) << display;
    EXPECT_NE(display, own_display() + "\n");
    EXPECT_EQ(XOpenDisplay(display.substr(0, display.size() - 1).c_str()), nullptr) << "the server outlived the command";
    sh(WITH_XVFB " sh -c 'kill -TERM $$'", status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
