/*
 * Runs the built program as a child process and compares its exit status, output streams and files
 * with what is expected. The design test takes its expectations from window_command, which presses
 * the same button in-process; the other tests mostly use fixed text. Each test works in a scratch
 * directory of its own and removes it at the end, so leftovers of one cannot satisfy another.
 * Across the tests, status 0 means done, 1 a refused design, an output that could not be written
 * or a display that could not be opened, and 2 a usage error.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

// Standard error without the notes and warnings that the window shows in
// its info bar and realisation window.
std::string without_notes(const std::string &err) {
    // Goes through the text line by line; rfind with position 0 is a test for the beginning of the
    // line. A refusal line such as "tarnwick: ..." without "note: " or "warning: " stays in.
    std::string kept;
    std::size_t at = 0;
    for (std::size_t end; (end = err.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = err.substr(at, end + 1 - at);
        if (line.rfind("tarnwick: note: ", 0) != 0 && line.rfind("tarnwick: warning: ", 0) != 0) kept += line;
    }
    // What follows the last newline is kept as it is, so an unfinished line still makes the
    // comparison fail.
    return kept + err.substr(at);
}

// args and c describe the same design twice, once as options and once as the texts of the window's
// fields. A new case has to keep the two in step by hand, and status must agree with whether the
// window refuses.
struct design_case {
    std::vector<std::string> args;   // after "design"
    const char *dstring;             // the button pressed in the window
    controls c;                      // what the window holds for it
    int status;
};

// The command line against one press of the window's button: the same
// standard output, the same files, byte for byte; refusals too.
TEST(CommandLine, DesignIsTheWindowsButton) {
    // Options left out appear in the controls as the program's defaults: order "3", ripple "0.99",
    // sampling frequency "100". Prefixes are resolved to plain numbers: "4.7M" is "4700000" and
    // "100m" is "0.1". A default keeps its spelling "1.0", while a given --freq 1 becomes "1". The
    // controls are positional, so a case that sets a late one such as the gain must spell out
    // those before it.
    const design_case cases[] = {
        {{}, "F-d\n", {"Low-pass", "Bessel", "Sallen and Key", "1.0", "100", "3", "0.99", "1.0"}, 0},
        {{"--class", "high", "--response", "butterworth", "--freq", "1k", "--order", "4"},
         "F-d\n", {"High-pass", "Butterworth", "Sallen and Key", "1000", "100", "4", "0.99", "1.0"}, 0},
        {{"--response", "chebyshev", "--freq", "1k", "--order", "5", "--ripple", "0.5", "--synth"},
         "Syn\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "0.5", "1.0"}, 0},
        {{"--class=band", "--response=butterworth", "--circuit=mfb", "--freq=10k", "--bandwidth=2k", "--order=2", "--synth"},
         "Syn\n", {"Band-pass", "Butterworth", "Rauch", "10000", "100", "2", "0.99", "2000"}, 0},
        {{"--class", "high", "--circuit", "mfb", "--freq", "2.2k", "--synth"},
         "Syn\n", {"High-pass", "Bessel", "Rauch", "2200", "100", "3", "0.99", "1.0"}, 0},
        {{"--class", "band", "--response", "chebyshev", "--freq", "4.7M", "--bandwidth", "470k",
          "--ripple", "100m", "--order", "4", "--synth"},
         "Syn\n", {"Band-pass", "Chebyshev", "Sallen and Key", "4700000", "100", "4", "0.1", "470000"}, 0},
        {{"--circuit", "discrete", "--response", "butterworth", "--fs", "48k", "--freq", "1k",
          "--order", "4", "--synth"},
         "Syn\n", {"Low-pass", "Butterworth", "Discrete", "1000", "48000", "4", "0.99", "1.0"}, 0},
        {{"--class", "band", "--order", "3", "--freq", "1k", "--bandwidth", "100", "--synth"},
         "Syn\n", {"Band-pass", "Bessel", "Sallen and Key", "1000", "100", "3", "0.99", "100"}, 0},
        // As built: a series, an op-amp, the netlist and the as-built curve.
        {{"--response", "chebyshev", "--ripple", "1", "--order", "5", "--freq", "1k", "--resistors", "e24",
          "--gbw", "1M", "--synth"},
         "Syn\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "1", "1.0", "E24", "1000000"}, 0},
        {{"--class", "band", "--circuit", "mfb", "--response", "butterworth", "--freq", "10k", "--bandwidth",
          "1k", "--order", "2", "--resistors", "E96", "--synth"},
         "Syn\n", {"Band-pass", "Butterworth", "Rauch", "10000", "100", "2", "0.99", "1000", "E96", ""}, 0},
        // An asked gain, and one beyond the circuit.
        {{"--circuit", "mfb", "--gain", "-6.5", "--order", "4", "--freq", "1k", "--synth"},
         "Syn\n", {"Low-pass", "Bessel", "Rauch", "1000", "100", "4", "0.99", "1.0", "Exact", "", "40", {}, "-6.5"}, 0},
        {{"--class", "band", "--gain", "0", "--stage-order", "headroom", "--freq", "10k", "--bandwidth", "2k",
          "--order", "4", "--synth"},
         "Syn\n", {"Band-pass", "Bessel", "Sallen and Key", "10000", "100", "4", "0.99", "2000", "Exact", "", "40", {}, "0",
                   "For headroom"}, 0},
        {{"--resistor-level", "47k", "--capacitors", "e24", "--freq", "1", "--synth"},
         "Syn\n", {"Low-pass", "Bessel", "Sallen and Key", "1", "100", "3", "0.99", "1.0", "Exact", "", "40", {}, "",
                   "As designed", "47000", "E24"}, 0},
        {{"--buffer", "--gain", "26", "--order", "5", "--freq", "1k", "--synth"},
         "Syn\n", {"Low-pass", "Bessel", "Sallen and Key", "1000", "100", "5", "0.99", "1.0", "Exact", "", "40", {}, "26",
                   "As designed", "", "E6", "Buffered"}, 0},
        {{"--gain", "60", "--synth"},
         "Syn\n", {"Low-pass", "Bessel", "Sallen and Key", "1.0", "100", "3", "0.99", "1.0", "Exact", "", "40", {}, "60"}, 1},
        // The state-variable circuit builds the notches, with a series, an
        // op-amp and an asked gain; the others refuse them.
        {{"--circuit", "state-variable", "--response", "elliptic", "--ripple", "0.5", "--stopband", "60", "--order",
          "5", "--freq", "1k", "--resistors", "e24", "--gbw", "10M", "--synth"},
         "Syn\n", {"Low-pass", "Elliptic", "State variable", "1000", "100", "5", "0.5", "1.0", "E24", "10000000", "60"}, 0},
        {{"--class", "band-stop", "--circuit", "state-variable", "--response", "butterworth", "--freq", "1k",
          "--bandwidth", "300", "--order", "2", "--gain", "6", "--synth"},
         "Syn\n", {"Band-stop", "Butterworth", "State variable", "1000", "100", "2", "0.99", "300", "Exact", "", "40", {},
                   "6"}, 0},
        {{"--response", "elliptic", "--stopband", "60", "--order", "4", "--synth"},
         "Syn\n", {"Low-pass", "Elliptic", "Sallen and Key", "1.0", "100", "4", "0.99", "1.0", "Exact", "", "60"}, 1},
        // Replaced by the validation table, as in the window.
        {{"--response", "chebyshev", "--freq", "0", "--order", "2", "--ripple", "-1", "--bandwidth", "2"},
         "F-d\n", {"Low-pass", "Chebyshev", "Sallen and Key", "0", "100", "2", "-1", "2"}, 0},
        {{"--freq", "2.2u", "--order", "1"},
         "F-d\n", {"Low-pass", "Bessel", "Sallen and Key", "2.2e-06", "100", "1", "0.99", "1.0"}, 0},
        // Refusals.
        {{"--gbw", "-5"}, "F-d\n", {"Low-pass", "Bessel", "Sallen and Key", "1.0", "100", "3", "0.99", "1.0", "Exact", "-5"}, 1},
        {{"--order", "21"}, "F-d\n", {"Low-pass", "Bessel", "Sallen and Key", "1.0", "100", "21", "0.99", "1.0"}, 1},
        {{"--order", "-3"}, "F-d\n", {"Low-pass", "Bessel", "Sallen and Key", "1.0", "100", "-3", "0.99", "1.0"}, 1},
        {{"--class", "band", "--order", "11", "--synth"},
         "Syn\n", {"Band-pass", "Bessel", "Sallen and Key", "1.0", "100", "11", "0.99", "1.0"}, 1},
        {{"--response", "elliptic", "--ripple", "1", "--stopband", "1"},
         "F-d\n", {"Low-pass", "Elliptic", "Sallen and Key", "1.0", "100", "3", "1", "1.0", "Exact", "", "1"}, 1},
        {{"--class", "band-stop", "--response", "elliptic", "--order", "10", "--bandwidth", "300", "--ripple", "0.5"},
         "F-d\n", {"Band-stop", "Elliptic", "Sallen and Key", "1.0", "100", "10", "0.5", "300"}, 0},
        {{"--response", "inverse-chebyshev", "--stopband", "60", "--order", "20", "--class", "high"},
         "F-d\n", {"High-pass", "Inverse Chebyshev", "Sallen and Key", "1.0", "100", "20", "0.99", "1.0", "Exact", "", "60"}, 0},
        {{"--response", "chebyshev", "--ripple", "200"},
         "F-d\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1.0", "100", "3", "200", "1.0"}, 1},
        {{"--circuit", "discrete", "--fs", "1k", "--freq", "1k", "--synth"},
         "Syn\n", {"Low-pass", "Bessel", "Discrete", "1000", "1000", "3", "0.99", "1.0"}, 1},
        {{"--class", "band", "--order", "3", "--freq", "1k", "--bandwidth", "100k"},
         "F-d\n", {"Band-pass", "Bessel", "Sallen and Key", "1000", "100", "3", "0.99", "100000"}, 1},
    };
    for (const design_case &k : cases) {
        // The joined options label a failure, since the cases share one loop.
        std::string trace;
        for (const std::string &a : k.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const window_result &w = window_command(k.dstring, k.c);
        // Checks the table's status against the window first. A failed ASSERT leaves the test at
        // once, so it stands before the scratch directory is made and nothing remains to clean up.
        ASSERT_EQ(w.outcome.refusal.empty(), k.status == 0) << w.outcome.refusal;

        std::string dir = scratch_directory();
        // Neither "made" nor "here" exists yet, so each case also shows that --dir creates the
        // missing levels, for refused designs too.
        std::vector<std::string> args{"design", "--dir", dir + "/made/here"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        run_result r = run_tarnwick(args, dir);
        EXPECT_EQ(r.status, k.status) << r.err;
        EXPECT_EQ(r.out, w.out);
        // An accepted design may print notes and warnings here but nothing else. A refused one
        // must add the window's refusal in its displayed form, ended by one newline.
        EXPECT_EQ(without_notes(r.err), k.status == 0 ? "" : shown_words(w.outcome.refusal) + "\n");
        // Compares names and bytes in one go, so an extra or a missing file fails as well. For a
        // refusal the window's files are the ones its start-up wrote, and the command line has to
        // leave the same.
        EXPECT_EQ(files_in(dir + "/made/here"), w.files);
        // files_in lists regular files, so the new directory "made" does not count.
        EXPECT_EQ(files_in(dir).size(), 0u);   // nothing beside --dir
        clean_up(dir);
    }
}

TEST(CommandLine, HelpAndVersion) {
    std::string dir = scratch_directory();
    // starts is the beginning of the expected output, not the whole of it; the option lists after
    // it may grow without touching this table. The bytes \xe2\x80\xa6 are the UTF-8 form of the
    // ellipsis character.
    const struct {
        std::vector<std::string> args;
        const char *starts;
    } cases[] = {
        {{"--help"}, "Usage:\n  tarnwick [OPTION\xe2\x80\xa6] [FILE.tarnwick]\n"},
        {{"-h"}, "Usage:\n  tarnwick [OPTION"},
        {{"design", "--help"}, "Usage:\n  tarnwick design [OPTION"},
        {{"plot", "--help"}, "Usage:\n  tarnwick plot [OPTION"},
        {{"--version"}, "tarnwick 2.2\n"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.args[0]);
        run_result r = run_tarnwick(k.args, dir);
        EXPECT_EQ(r.status, 0);
        // Compares as many characters as starts has, which makes it a test for a prefix. Output
        // that is shorter than the prefix fails too.
        EXPECT_EQ(r.out.compare(0, std::strlen(k.starts), k.starts), 0) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // The loop accepts any text after the prefix; here the version line must be the whole output.
    EXPECT_EQ(run_tarnwick({"--version"}, dir).out, "tarnwick 2.2\n");
    // The design command's help has to list its own options, not just carry the right usage line.
    EXPECT_NE(run_tarnwick({"design", "--help"}, dir).out.find("--freq=HZ"), std::string::npos);
    EXPECT_EQ(files_in(dir).size(), 0u);
    clean_up(dir);
}

// The toolkit's options still reach the window.
TEST(CommandLine, ToolkitOptionsReachTheWindow) {
    std::string dir = scratch_directory();
    // The --display option belongs to the toolkit, so finding it in this list shows that the
    // toolkit's own option group was reached. Help needs no display and ends with status 0.
    run_result help = run_tarnwick({"--help-gtk"}, dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--display=DISPLAY"), std::string::npos) << help.out;
    // The name given is one that cannot be opened. Seeing it quoted in the message proves that the
    // value travelled through to the toolkit, which a general failure to find a display would not.
    run_result r = run_tarnwick({"--display=:no-such-display"}, dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("tarnwick: cannot open display ':no-such-display'"), std::string::npos) << r.err;
    clean_up(dir);
}

// The commands without a window start like a small tool: the dynamic
// loader's own list of what it maps has no toolkit in it.
TEST(CommandLine, CommandsWithoutAWindowLoadNoToolkit) {
    std::string dir = scratch_directory();
    // toolkit says whether the GTK libraries are expected among those loaded. The last case is the
    // counter-example: without a run that does load them, a misspelt library name would let the
    // others pass unnoticed.
    const struct {
        std::vector<std::string> args;
        bool toolkit;
    } cases[] = {
        {{"design", "--order", "10", "--synth"}, false},
        {{"plot", "bode", "--out", "b.png"}, false},
        {{"--version"}, false},
        {{"--help"}, false},
        {{"design", "--help"}, false},
        {{"--help-gtk"}, true},   // the window's options: its program and the toolkit come in
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.args[0]);
        // With LD_DEBUG=libs the GNU dynamic loader writes its library search to standard error
        // while the program runs as usual, so status 0 is still required.
        run_result r = run_tarnwick(k.args, dir, {{"LD_DEBUG", "libs"}});
        EXPECT_EQ(r.status, 0) << r.err;
        // GLib is expected in each case. Finding it proves that the loader's trace is really
        // there, without which the absence of GTK below would mean nothing.
        EXPECT_NE(r.err.find("libglib-2.0"), std::string::npos);
        // Both libraries are checked in both directions: absent where toolkit is false, present
        // where it is true.
        for (const char *toolkit : {"libgtk-3", "libgdk-3"})
            EXPECT_EQ(r.err.find(toolkit) != std::string::npos, k.toolkit) << toolkit;
    }
    clean_up(dir);
}

// Stricter than files_in, because subdirectories count as well. g_dir_read_name leaves out "." and
// "..", so a null first name means nothing is there. A directory that cannot be opened gives
// false, which fails the caller's check instead of passing as empty.
bool is_empty_directory(const std::string &dir) {
    GDir *d = g_dir_open(dir.c_str(), 0, nullptr);
    const bool empty = d != nullptr && g_dir_read_name(d) == nullptr;
    if (d != nullptr) g_dir_close(d);
    return empty;
}

// A usage error is one short line naming the option and what is wrong (a
// value quoted at most 60 characters, control characters and bytes that are
// not UTF-8 escaped), status 2, and nothing written.
TEST(CommandLine, UsageErrors) {
    std::string dir = scratch_directory();
    // Grows in steps of six characters until it is longer than the system's limit for a path. With
    // the Linux value of 4096 that takes 683 steps and 4098 characters, so the system refuses the
    // name for its length, whatever exists on disk.
    std::string too_deep;
    while (too_deep.size() <= PATH_MAX) too_deep += "level/";
    // The quoted form of an overlong value: 39 characters from the front, one ellipsis and 20 from
    // the end make the 60 allowed. The ellipsis takes three bytes in UTF-8 but counts as one
    // character.
    const std::string cut = std::string(39, 'x') + "\u2026" + std::string(20, 'x');
    // names is a piece that must occur somewhere in the message. Cases that begin with "tarnwick
    // design:" or "tarnwick plot:" also pin which command speaks; the shorter ones leave that
    // open. The values of 100000 characters check that option names and stray arguments are
    // shortened as well as values.
    const struct {
        std::vector<std::string> args;
        std::string names;
    } cases[] = {
        {{"--frobnicate"}, "tarnwick: Unknown option --frobnicate"},
        {{"design", "--frobnicate"}, "tarnwick design: Unknown option --frobnicate"},
        {{"design", "-x"}, "Unknown option -x"},
        {{"design", "--freq"}, "Missing argument for --freq"},
        {{"design", "--freq", "1kk"}, "--freq: \"1kk\" is not a number"},
        {{"design", "--freq", "k"}, "--freq: \"k\" is not a number"},
        {{"design", "--freq", "1e999"}, "--freq: \"1e999\" is not a number"},
        {{"design", "--bandwidth", "nan"}, "--bandwidth: \"nan\" is not a number"},
        {{"design", "--fs="}, "--fs: \"\" is not a number"},
        {{"design", "--order", "3.5"}, "--order: \"3.5\" is not a whole number"},
        {{"design", "--class", "notch"}, "--class: \"notch\" is not one of low, high, band"},
        {{"design", "--circuit", "Rauch"}, "--circuit: \"Rauch\" is not one of sallen-key, mfb, discrete"},
        {{"design", "--resistors", "e6"}, "--resistors: \"e6\" is not one of exact, e96, e48, e24, e12"},
        {{"design", "--gbw", "1kk"}, "--gbw: \"1kk\" is not a number"},
        {{"design", "leftover"}, "tarnwick design: unexpected argument leftover"},
        {{"design", "--load", "missing.tarnwick"}, "--load: missing.tarnwick: No such file or directory"},
        {{"missing.tarnwick"}, "missing.tarnwick: No such file or directory"},
        {{"one.tarnwick", "two.tarnwick"}, "tarnwick: unexpected argument two.tarnwick"},
        {{"plot", "--frobnicate"}, "tarnwick plot: Unknown option --frobnicate"},
        {{"plot", "--out", "a.png"}, "tarnwick plot: which plot? bode, log, step, exact, poles or zplane"},
        {{"plot", "nyquist", "--out", "a.png"}, "\"nyquist\" is not a plot"},
        {{"plot", "bode"}, "--out FILE is needed"},
        {{"plot", "bode", "--out", "a.gif"}, "--out: a.gif is not a .png, .svg or .pdf file"},
        {{"plot", "bode", "--out", "a.png", "--size", "750"}, "--size: \"750\" is not WxH"},
        {{"plot", "bode", "--out", "a.png", "--size", "0x750"}, "--size: \"0x750\" is not WxH"},
        {{"plot", "bode", "--out", "a.png", "--size", "9000x10"}, "--size: \"9000x10\" is not WxH"},
        {{"plot", "bode", "--out", "a.png", "--freq", "1kk"}, "--freq: \"1kk\" is not a number"},
        {{"plot", "bode", "--out", "a.png.txt"}, "--out: a.png.txt is not a .png, .svg or .pdf file"},
        {{"design", "--dir", "/dev/null/sub"}, "--dir: cannot use the directory /dev/null/sub: Not a directory"},
        {{"design", "--dir", too_deep}, ": File name too long"},
        {{"design", "--json", ""}, "tarnwick design: --json: the name is empty"},
        {{"design", "--save", ""}, "--save: the name is empty"},
        {{"plot", "bode", "--out", ""}, "--out: the name is empty"},
        {{"plot", "zplane", "--out", "z.png"}, "tarnwick plot: the z-plane shows a digital filter"},
        {{"plot", "zplane", "--out", "z.png", "--synth"}, "the z-plane shows a digital filter"},
        {{"design", "--freq", "2.2\xff"}, "--freq: \"2.2\\xff\" is not a number"},
        {{"design", "--class", "\xb5"}, "--class: \"\\xb5\" is not one of"},
        {{"design", "--frobnicate\xff"}, "Unknown option --frobnicate\\xff"},
        {{"--display", "\xff:0"}, "tarnwick: --display: \"\\xff:0\" is not UTF-8 text"},
        {{"--name=\xff"}, "tarnwick: --name: \"\\xff\" is not UTF-8 text"},
        {{"plot", "bode", "--out", "a.png", "--size", "1x\xff"}, "--size: \"1x\\xff\" is not WxH"},
        {{"design", "--class", "low\nhigh\x1b"}, "--class: \"low\\nhigh\\x1b\" is not one of"},
        {{"design", "--class", std::string(100000, 'x')}, "--class: \"" + cut + "\" is not one of"},
        {{"design", "--frobnicate" + std::string(100000, 'x')}, "Unknown option --frobnicate"},
        {{"design", "extra" + std::string(100000, 'x')}, "unexpected argument extra"},
    };
    for (const auto &k : cases) {
        // The last argument is in nearly all cases the one complained about. It is cut to 80
        // characters because a few are enormous and would flood the test's output.
        SCOPED_TRACE(k.args.back().substr(0, 80));
        run_result r = run_tarnwick(k.args, dir);
        EXPECT_EQ(r.status, 2);
        // Nothing may reach standard output, so a script that reads the result is not handed an
        // error text.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(k.names), std::string::npos) << r.err;
        // The first newline must also be the last character, which allows exactly one line. This
        // is where an unescaped newline from a value such as "low\nhigh" would show.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;   // one line
        // Measured in bytes. The limit leaves room for the option's name, its list of choices and
        // a shortened value, but not for a long argument repeated in full.
        EXPECT_LT(r.err.size(), 220u) << r.err;
        // One directory serves all the cases and is examined after each, so a stray file is
        // reported under the case that made it.
        EXPECT_TRUE(is_empty_directory(dir));
    }
    clean_up(dir);
}

// Options are UTF-8 bytes whatever the locale's character set: both micro
// signs read as the prefix, and a byte that is not UTF-8 is named with its
// option, under the C, a UTF-8 and a Latin-1 locale.
TEST(CommandLine, OptionsReadAsUtf8InEveryLocale) {
    std::string dir = scratch_directory();
    // Locales not installed here are collected, not treated as failures, so that the remaining
    // ones are still tested.
    std::vector<std::string> missing;
    for (const char *locale : {"C", "C.UTF-8", "de_DE.ISO-8859-1"}) {
        SCOPED_TRACE(locale);
        // newlocale serves as a probe: it returns null for a locale the system does not have. The
        // object is freed straight away, since the child process picks its locale from the
        // environment and the test's own stays unchanged.
        locale_t installed = newlocale(LC_ALL_MASK, locale, nullptr);
        if (installed == nullptr) {
            missing.push_back(locale);
            continue;
        }
        freelocale(installed);
        // LC_ALL takes precedence over LANG and the other LC_ variables, so whatever the test's
        // own environment sets cannot interfere.
        const std::vector<std::pair<std::string, std::string>> env = {{"LC_ALL", locale}};
        // U+00B5 is the micro sign and U+03BC the Greek letter mu. They look alike but differ in
        // bytes, and keyboards and documents supply either; both must give 2.2e-06.
        for (const char *micro : {"2.2\u00b5", "2.2\u03bc"}) {
            // A dash as the name sends the JSON to standard output, where the number the program
            // understood can be read back.
            run_result r = run_tarnwick({"design", "--freq", micro, "--json", "-"}, dir, env);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find("\"freq\": 2.2e-06"), std::string::npos) << r.out;
        }
        // The toolkit's options too: read, then no display to open.
        run_result window = run_tarnwick({"--name", "\u00b5"}, dir, env);
        // Status 1 with the display message shows that the option itself was accepted; a rejected
        // value would have ended earlier with status 2.
        EXPECT_EQ(window.status, 1);
        EXPECT_NE(window.err.find("cannot open display"), std::string::npos) << window.err;
        // A lone byte 0xb5 is a valid micro sign in Latin-1 but not valid UTF-8. It must be
        // refused even under the Latin-1 locale, where a reading by locale would have accepted it.
        run_result r = run_tarnwick({"design", "--freq", "2.2\xb5"}, dir, env);   // Latin-1's micro sign
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--freq: \"2.2\\xb5\" is not a number"), std::string::npos) << r.err;
    }
    clean_up(dir);
    // Stands after the clean-up because GTEST_SKIP leaves the test. The checks for the installed
    // locales have run by then, and the skip tells that the coverage was not complete.
    if (!missing.empty()) GTEST_SKIP() << "no locale " << missing.front() << " (scripts/setup test makes it)";
}

// A file it was asked for and could not write: said, status 1, the design's
// own files written.
TEST(CommandLine, UnwritableOutputIsSaid) {
    std::string dir = scratch_directory();
    // Without --dir the design files go to the working directory, which is writable; just the
    // extra output has a bad path. That separates the two results checked below.
    for (const char *option : {"--json", "--save"}) {
        SCOPED_TRACE(option);
        run_result r = run_tarnwick({"design", option, "no/such/dir/x"}, dir);
        EXPECT_EQ(r.status, 1);
        // The message gives the full path although a relative one was passed, so the user can see
        // which directory it was taken from.
        EXPECT_EQ(r.err, "tarnwick: could not write " + dir + "/no/such/dir/x: No such file or directory\n");
        EXPECT_EQ(files_in(dir).count("bode.csv"), 1u);
    }
    // A design file the engine cannot write: the design goes ahead, as in the
    // window, and the status says what the warning dialog would.
    ASSERT_EQ(g_mkdir_with_parents((dir + "/blocked/bode.csv").c_str(), 0700), 0);
    run_result r = run_tarnwick({"design", "--dir", "blocked"}, dir);
    EXPECT_EQ(r.status, 1);
    // Standard error must hold this line and nothing more, while standard output carries it among
    // the command's other text.
    EXPECT_EQ(r.err, "Could not write ./bode.csv: Is a directory\n");
    EXPECT_NE(r.out.find("Could not write ./bode.csv: Is a directory\n"), std::string::npos);
    // The step response is still written, so one blocked file does not stop the others.
    EXPECT_EQ(files_in(dir + "/blocked").count("step.csv"), 1u);
    clean_up(dir);
}

TEST(CommandLine, LoadThenOptionsThenSave) {
    std::string dir = scratch_directory();
    const std::string fixture = TARNWICK_SOURCE_DIR "/tests/cli/fixtures/screenshot.tarnwick";
    // The options are applied over the loaded file: --order 4 has to win. Save and design files
    // get different places so that the test can tell them apart.
    run_result r = run_tarnwick({"design", "--load", fixture, "--order", "4", "--save", "saved.tarnwick",
                                 "--dir", "files"},
                                dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // The order comes from the option. Chebyshev, 1000 and 0.5 are neither options here nor
    // defaults, which would be Bessel, 1.0 and 0.99, so they must have come from the loaded file.
    EXPECT_EQ(r.out, window_command("F-d\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100",
                                              "4", "0.5", "1.0"})
                         .out);
    // Saved beside the command, not in --dir; the file's prefix is resolved.
    EXPECT_EQ(files_in(dir).at("saved.tarnwick"),
              "# tarnwick design\n\n[design]\nclass=low\nresponse=chebyshev\ncircuit=sallen-key\n"
              "freq=1000\norder=4\nripple=0.5\nbandwidth=1.0\nfs=100\nresistors=exact\ngbw=\n");
    clean_up(dir);
}

}  // namespace
}  // namespace cli_test
