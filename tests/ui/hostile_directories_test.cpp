// The real program, driven through its windows on an X server of its own,
// in working directories that work against it: one it cannot write (the
// program runs as nobody when the tests run as root, for whom permission
// bits do not stop a write) and one without "./Circuit_diagrams/". It must
// start, design, plot and synthesise without crashing, and skip the files it
// cannot open.

#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include <cctype>
#include <clocale>
#include <locale.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/x_server.h"

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;
const char *const pictures[] = {"low_pass_SK.png", "high_pass_SK.png", "band_pass_SK.png",
                                "low_pass_MF.png", "high_pass_MF.png", "band_pass_MF.png",
                                "band_pass_MF_divider.png",
                                "DirectForm1.png"};
const char *const written_files[] = {"tarnwick.log", "pfile.z", "bode.csv", "step.csv", "Circuit.txt",
                                     "Circuit.cir", "bode_built.csv"};

std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Output of a shell command, with its exit status.
std::string sh(const std::string &cmd, int *status = nullptr) {
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int st = pclose(p);
    if (status) *status = st;
    return out;
}

// Whether user nobody (or, when the tests do not run as root, the tests' own
// user) can open the display: a fresh server has been seen to turn away the
// first client of another user for a moment.
bool opens_as_nobody(const std::string &display) {
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0))
            _exit(2);
        Display *d = XOpenDisplay(display.c_str());
        if (d == nullptr) _exit(1);
        XCloseDisplay(d);
        _exit(0);
    }
    int status = -1;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program, its standard output and error going to files of the test's own.
// Run as nobody, it first checks that it can reach what it runs and says on
// its standard error why not, so that a test that waits for its window can
// tell.
class program {
public:
    program(const std::string &binary, const std::string &dir, const std::string &display,
            const std::string &out, bool as_nobody, const std::string &locale = "C") {
        // Under load a fresh server has been seen to refuse the first
        // connection now and then; the test is not about that, so try again.
        for (int attempt = 0; attempt < 4; attempt++) {
            if (attempt > 0) usleep(500000);
            start(binary, dir, display, out, as_nobody, locale);
            if (!refused_display()) break;
        }
    }
    ~program() { stop(); }

    // Whether it still runs; once it has ended, its wait status.
    bool running() {
        if (ended_) return false;
        pid_t r = waitpid(pid_, &status_, WNOHANG);
        if (r == pid_) ended_ = true;
        return !ended_;
    }
    int status() const { return status_; }
    void stop() {
        if (pid_ > 0 && running()) {
            kill(pid_, SIGTERM);
            waitpid(pid_, &status_, 0);
            ended_ = true;
        }
    }
    // Why a window of it is not there: whether it still runs or how it
    // ended, and what it said on standard error.
    std::string state() {
        std::string s;
        if (running()) s = "the program is still running";
        else if (WIFEXITED(status_)) s = "the program exited with status " + std::to_string(WEXITSTATUS(status_));
        else if (WIFSIGNALED(status_)) s = "the program was killed by signal " + std::to_string(WTERMSIG(status_));
        std::string err = slurp(err_path_);
        return s + (err.empty() ? ", with nothing on standard error" : "; its standard error:\n" + err);
    }

private:
    void start(const std::string &binary, const std::string &dir, const std::string &display,
               const std::string &out, bool as_nobody, const std::string &locale) {
        ended_ = false;
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        err_path_ = out + ".err";
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fd, 1);
            dup2(err, 2);
            if (as_nobody && (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0))
                _exit(126);
            if (access(binary.c_str(), X_OK) != 0) {
                std::fprintf(stderr, "cannot execute %s as uid %d: %s\n", binary.c_str(),
                             static_cast<int>(getuid()), std::strerror(errno));
                _exit(124);
            }
            if (chdir(dir.c_str()) != 0) {
                std::fprintf(stderr, "cannot enter %s: %s\n", dir.c_str(), std::strerror(errno));
                _exit(125);
            }
            setenv("DISPLAY", display.c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
            setenv("NO_AT_BRIDGE", "1", 1);
            setenv("GSETTINGS_BACKEND", "memory", 1);
            setenv("LC_ALL", locale.c_str(), 1);
            if (as_nobody) setenv("HOME", "/nonexistent", 1);
            execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
            std::fprintf(stderr, "cannot run %s: %s\n", binary.c_str(), std::strerror(errno));
            _exit(127);
        }
        close(fd);
        close(err);
    }

    // Whether it ended within a second saying it could not open the display.
    bool refused_display() {
        for (int i = 0; i < 20 && running(); i++) usleep(50000);
        if (running()) return false;
        return WIFEXITED(status_) && WEXITSTATUS(status_) == 1 &&
               slurp(err_path_).find("cannot open display") != std::string::npos;
    }

    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::string err_path_;
};

// xdotool against the test's own display; "" when the window is not there.
class desktop {
public:
    explicit desktop(std::string display) : display_(std::move(display)) {}

    std::string xdotool(const std::string &args, int *status = nullptr) const {
        return sh("DISPLAY=" + display_ + " timeout 20 xdotool " + args + " 2>/dev/null", status);
    }
    std::string visible_window(const std::string &title) const {
        std::string id = xdotool("search --onlyvisible --name '^" + title + "$'");
        return id.substr(0, id.find('\n'));
    }
    // Polls for up to a minute while the program runs: a sanitized build on
    // a loaded machine starts slowly.
    std::string wait_for_window(const std::string &title, program &p) const {
        for (int i = 0; i < 600; i++) {
            std::string id = visible_window(title);
            if (!id.empty() || !p.running()) return id;
            usleep(100000);
        }
        return "";
    }
    // Why a test found no window.
    static std::string missing(const std::string &title, program &p) {
        return "no window \"" + title + "\": " + p.state();
    }
    // The window's size, from xdotool's shell-style geometry.
    bool size(const std::string &id, int &w, int &h) const {
        std::string g = xdotool("getwindowgeometry --shell " + id);
        return std::sscanf(g.c_str() + g.find("WIDTH="), "WIDTH=%d\nHEIGHT=%d", &w, &h) == 2;
    }
    // The four command buttons share the right column, each centred in a
    // quarter of the window's height. The graphics window, centred on the
    // screen, covers them: raise the controls first.
    void press(const std::string &controls_window, int button) const {
        int w = 0, h = 0;
        size(controls_window, w, h);
        xdotool("windowraise " + controls_window);
        std::string x = std::to_string(w - 25), y = std::to_string(h * (2 * button + 1) / 8);
        xdotool("mousemove --window " + controls_window + " " + x + " " + y + " click 1");
        usleep(1500000);   // the design, its plot and the X round trips
    }
    // Tab from the class selector, which has the focus at start-up, to the
    // response selector, and step it down that many entries.
    void next_response(const std::string &controls_window, int steps = 1) const {
        xdotool("windowfocus --sync " + controls_window);
        std::string keys = "Tab";
        for (int i = 0; i < steps; i++) keys += " Down";
        xdotool("key --clearmodifiers " + keys);
        usleep(300000);
    }
    cairo_surface_t *screenshot(const std::string &id, const std::string &png) const {
        sh("DISPLAY=" + display_ + " import -window " + id + " '" + png + "' 2>/dev/null");
        return cairo_image_surface_create_from_png(png.c_str());
    }

private:
    std::string display_;
};

enum button { splane = 0, time_plot = 1, freq_plot = 2, synth = 3 };

// Pixels that are not the background: the curve, axes and read-out.
int inked_pixels(cairo_surface_t *s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return -1;
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s), n = 0;
    const unsigned char *data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) n += (reinterpret_cast<const uint32_t *>(data + y * stride)[x] & 0xffffff) != 0;
    return n;
}

// The program copied into a fresh directory under /tmp that every user can
// enter: a test that runs it as nobody must not depend on where the tests
// were built (a home directory of mode 0700 keeps nobody out).
class RealProgram : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tarnwick-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
        binary_ = root_ + "/tarnwick";
        int status = -1;
        sh("cp '" TARNWICK_BINARY "' '" + binary_ + "' && chmod 0755 '" + binary_ + "'", &status);
        ASSERT_EQ(status, 0) << "cannot copy " TARNWICK_BINARY " to " << binary_;
        ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
        bool open = false;
        for (int tries = 0; tries < 50 && !(open = opens_as_nobody(server_.display())); tries++) usleep(100000);
        ASSERT_TRUE(open) << "Xvfb at " << server_.display() << " turned away user nobody for 5 s";
    }
    void TearDown() override {
        sh("chmod -R u+w '" + root_ + "'; rm -rf '" + root_ + "'");
    }

    // A directory holding the pictures, copied from beside the sources.
    std::string with_pictures(const std::string &name) {
        std::string dir = root_ + "/" + name, pics = dir + "/Circuit_diagrams";
        mkdir(dir.c_str(), 0755);
        mkdir(pics.c_str(), 0755);
        for (const char *p : pictures) {
            std::string from = std::string(TARNWICK_SOURCE_DIR) + "/Circuit_diagrams/" + p;
            sh("cp '" + from + "' '" + pics + "/' 2>/dev/null");
        }
        return dir;
    }

    // Pixels of the plot in the graphics window once it has drawn (the title
    // is set by the command; the pixels may follow a little later); null if
    // it never drew.
    cairo_surface_t *plot_shot(const desktop &d, const std::string &graphics, const std::string &png) {
        for (int tries = 0; tries < 20; tries++) {
            if (tries > 0) usleep(250000);
            cairo_surface_t *shot = d.screenshot(graphics, png);
            if (inked_pixels(shot) > 2000) return shot;
            cairo_surface_destroy(shot);
        }
        return nullptr;
    }

    // Any user may connect: some tests run the program as nobody.
    test_support::x_server server_{{"-ac"}};
    std::string root_, binary_;
};

class HostileDirectories : public RealProgram {
protected:
    // Starts the program in `dir`, chooses the Butterworth response (Bessel's
    // root search needs "pfile.z") and presses every button in turn, checking
    // after each that the program still runs; returns its output.
    std::string session(const std::string &dir, bool as_nobody) {
        std::string out = root_ + "/stdout.txt";
        program p(binary_, dir, server_.display(), out, as_nobody);
        desktop d(server_.display());
        std::string controls = d.wait_for_window("tarnwick controls", p);
        EXPECT_FALSE(controls.empty()) << desktop::missing("tarnwick controls", p) << "\n" << slurp(out);
        if (controls.empty()) return slurp(out);
        d.next_response(controls);

        d.press(controls, freq_plot);
        EXPECT_TRUE(p.running()) << "ended after Freq: " << p.state();
        std::string graphics = d.wait_for_window("Bode diagram", p);
        EXPECT_FALSE(graphics.empty()) << "after Freq, " << desktop::missing("Bode diagram", p);
        if (!graphics.empty()) {
            cairo_surface_t *shot = plot_shot(d, graphics, root_ + "/bode.png");
            EXPECT_NE(shot, nullptr) << "the Bode plot drew nothing";
            cairo_surface_destroy(shot);
        }
        const struct {
            button b;
            const char *pressed, *window;
        } steps[] = {{splane, "s-plane", "S-plane"}, {time_plot, "Time", "Step response"}, {synth, "Synth", "Realisation"}};
        for (const auto &k : steps) {
            d.press(controls, k.b);
            EXPECT_TRUE(p.running()) << "ended after " << k.pressed << ": " << p.state();
            EXPECT_FALSE(d.wait_for_window(k.window, p).empty())
                << "after " << k.pressed << ", " << desktop::missing(k.window, p);
        }
        p.stop();
        return slurp(out);
    }
};

// Whether "nan" or "inf" stands in the text as a word of its own, in any case.
bool names_a_non_number(const std::string &text) {
    std::string t = text;
    for (char &c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto is_word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const char *word : {"nan", "inf"})
        for (size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
            bool starts = at == 0 || !is_word(t[at - 1]);
            bool ends = at + 3 == t.size() || !is_word(t[at + 3]);
            if (starts && ends) return true;
        }
    return false;
}

// Standard output of a session that designed and synthesised.
void expect_designs(const std::string &out) {
    EXPECT_NE(out.find("'tarnwick' version"), std::string::npos) << out;
    EXPECT_NE(out.find("***** Prototype filter *****"), std::string::npos) << out;
    EXPECT_NE(out.find("Pole: (-0.5,0.866025)"), std::string::npos) << "not Butterworth\n" << out;
    EXPECT_NE(out.find("Stage 0: T = "), std::string::npos) << "no stage list\n" << out;
    EXPECT_NE(out.find("Simple lag: Tau = -"), std::string::npos) << out;
    EXPECT_FALSE(names_a_non_number(out)) << out;
}

}  // namespace

TEST_F(HostileDirectories, UnwritableDirectory) {
    std::string dir = with_pictures("unwritable");
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    std::string out = session(dir, root);
    expect_designs(out);
    EXPECT_NE(out.find("\nUnable to open 'pfile.z'\n"), std::string::npos) << out;
    for (const char *f : written_files) EXPECT_FALSE(exists(dir + "/" + f)) << f;
    EXPECT_FALSE(exists(dir + "/out.c"));
}

TEST_F(HostileDirectories, NoCircuitDiagrams) {
    std::string dir = root_ + "/no_pictures";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    std::string out = session(dir, false);
    expect_designs(out);
    EXPECT_EQ(out.find("Unable to open"), std::string::npos) << out;
    for (const char *f : written_files) EXPECT_TRUE(exists(dir + "/" + f)) << f;
}

namespace {

// What one session left: standard output, the design's files and the Bode
// plot's pixels.
struct session_record {
    std::string out;
    std::vector<std::string> files;
    cairo_surface_t *bode = nullptr;
};

// "" when the texts are the same, else the first line where they part.
std::string first_difference(const std::string &a, const std::string &b) {
    if (a == b) return "";
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
    size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
    from = from == std::string::npos ? 0 : from + 1;
    auto line = [from](const std::string &s) { return s.substr(from, s.find('\n', from) - from); };
    return "byte " + std::to_string(at) + ": \"" + line(a) + "\" against \"" + line(b) + "\"";
}

int differing_pixels(cairo_surface_t *a, cairo_surface_t *b) {
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
    int n = 0;
    for (int y = 0; y < h; y++) {
        const uint32_t *p = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const uint32_t *q = reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; x++) n += (p[x] & 0xffffff) != (q[x] & 0xffffff);
    }
    return n;
}

}  // namespace

class Locales : public RealProgram {
protected:
    // A Chebyshev design, whose ripple entry holds "0.99" from the start:
    // its Bode plot, then its synthesis.
    session_record session(const std::string &locale) {
        std::string dir = with_pictures("in_" + locale), out = root_ + "/" + locale + ".out";
        session_record r;
        program p(binary_, dir, server_.display(), out, false, locale);
        desktop d(server_.display());
        std::string controls = d.wait_for_window("tarnwick controls", p);
        EXPECT_FALSE(controls.empty()) << desktop::missing("tarnwick controls", p);
        if (controls.empty()) return r;
        d.next_response(controls, 2);
        d.press(controls, freq_plot);
        std::string graphics = d.wait_for_window("Bode diagram", p);
        EXPECT_FALSE(graphics.empty()) << desktop::missing("Bode diagram", p);
        if (!graphics.empty()) r.bode = plot_shot(d, graphics, root_ + "/" + locale + ".png");
        d.press(controls, synth);
        EXPECT_FALSE(d.wait_for_window("Realisation", p).empty()) << desktop::missing("Realisation", p);
        p.stop();
        r.out = slurp(out);
        for (const char *f : written_files) r.files.push_back(slurp(dir + "/" + f));
        return r;
    }
};

// gtk_init takes the user's locale; a decimal comma must change nothing the
// program reads, writes or draws.
TEST_F(Locales, DecimalCommaReadsWritesAndDrawsAsC) {
    locale_t de = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (de == nullptr) GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated on this machine";
    freelocale(de);
    session_record c = session("C"), comma = session("de_DE.UTF-8");
    EXPECT_NE(c.out.find("Stage 0: T = "), std::string::npos) << "the design did not go ahead\n" << c.out;
    EXPECT_EQ(first_difference(comma.out, c.out), "") << "standard output";
    for (size_t i = 0; i < c.files.size(); i++) {
        EXPECT_FALSE(c.files[i].empty()) << written_files[i];
        EXPECT_EQ(first_difference(comma.files[i], c.files[i]), "") << written_files[i];
    }
    ASSERT_NE(c.bode, nullptr) << "no Bode plot under C";
    ASSERT_NE(comma.bode, nullptr) << "no Bode plot under de_DE.UTF-8";
    EXPECT_EQ(differing_pixels(c.bode, comma.bode), 0);
    cairo_surface_destroy(c.bode);
    cairo_surface_destroy(comma.bode);
}

namespace {

// Asks a window to close as a window manager does, with WM_DELETE_WINDOW.
bool ask_to_close(const std::string &display, const std::string &id) {
    Display *d = XOpenDisplay(display.c_str());
    if (d == nullptr || id.empty()) return false;
    Window w = std::stoul(id);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XCloseDisplay(d);
    return true;
}

}  // namespace

class ProgramWindows : public RealProgram {
protected:
    // Closes the window and waits for it to go; true if it went.
    bool close_and_wait(const desktop &d, const std::string &title, program &p) {
        if (!ask_to_close(server_.display(), d.visible_window(title))) return false;
        for (int i = 0; i < 100 && !d.visible_window(title).empty(); i++) usleep(50000);
        return d.visible_window(title).empty() && p.running();
    }
};

// Closing a plot or the realisation hides it and the program goes on; only
// closing the control window ends it, with status 0.
TEST_F(ProgramWindows, OnlyTheControlWindowEndsTheProgram) {
    std::string dir = with_pictures("windows");
    program p(binary_, dir, server_.display(), root_ + "/windows.out", false);
    desktop d(server_.display());
    std::string controls = d.wait_for_window("tarnwick controls", p);
    ASSERT_FALSE(controls.empty()) << desktop::missing("tarnwick controls", p);
    d.press(controls, freq_plot);
    ASSERT_FALSE(d.wait_for_window("Bode diagram", p).empty()) << desktop::missing("Bode diagram", p);
    EXPECT_TRUE(close_and_wait(d, "Bode diagram", p)) << p.state();
    d.press(controls, synth);
    ASSERT_FALSE(d.wait_for_window("Realisation", p).empty()) << desktop::missing("Realisation", p);
    EXPECT_TRUE(close_and_wait(d, "Realisation", p)) << p.state();
    d.press(controls, splane);
    EXPECT_FALSE(d.wait_for_window("S-plane", p).empty()) << "the graphics window did not come back: " << p.state();

    ask_to_close(server_.display(), controls);
    for (int i = 0; i < 100 && p.running(); i++) usleep(50000);
    ASSERT_FALSE(p.running()) << "still running after the control window closed";
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 0) << p.state();
}

// An X server that goes away under the program ends it with status 1 and a
// line on standard error that says why.
TEST_F(ProgramWindows, ALostDisplayIsSaid) {
    std::string dir = with_pictures("lost");
    const std::string display = server_.display();
    program p(binary_, dir, display, root_ + "/lost.out", false);
    desktop d(server_.display());
    ASSERT_FALSE(d.wait_for_window("tarnwick controls", p).empty()) << desktop::missing("tarnwick controls", p);
    server_.stop();
    for (int i = 0; i < 100 && p.running(); i++) usleep(50000);
    ASSERT_FALSE(p.running()) << "still running without its display";
    EXPECT_TRUE(WIFEXITED(p.status()) && WEXITSTATUS(p.status()) == 1) << p.state();
    EXPECT_NE(slurp(root_ + "/lost.out.err").find("tarnwick: lost the connection to the display '" + display + "'\n"),
              std::string::npos)
        << p.state();
}
