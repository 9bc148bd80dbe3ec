/*
 * Checks that controls survive being written as design file text and read back, and that bad input
 * is turned down whole. design_file_text fills a string and load_design_file fills a controls
 * value; both return an empty string on success and a message otherwise, leaving their output
 * argument as it was. Each test gets a fresh temporary directory, file() puts bytes there for the
 * loader, and same() decides whether two sets of controls agree.
 */
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "cli/Control_words.h"
#include "cli/Design_file.h"

namespace {

// Compares the texts, not the numbers they spell, so "1e4" and "10000" count as different and a
// round trip has to keep the spelling.
bool same(const controls &a, const controls &b) {
    return a.type == b.type && a.type2 == b.type2 && a.circuit == b.circuit && a.freq == b.freq &&
           a.samplingfreq == b.samplingfreq && a.order == b.order && a.ripple == b.ripple &&
           a.bandwidth == b.bandwidth && a.resistors == b.resistors && a.gbw == b.gbw && a.gain == b.gain &&
           a.stage_order == b.stage_order && a.resistor_level == b.resistor_level &&
           a.capacitors == b.capacitors && a.first_order == b.first_order;
}

// A directory of its own for each test's files.
class DesignFile : public testing::Test {
protected:
    void SetUp() override {
        gchar *d = g_dir_make_tmp("tarnwick_design_file_XXXXXX", nullptr);
        dir = d;
        g_free(d);
    }
    // The removal goes through a shell, so the name is quoted first; rm -rf also takes away
    // whatever a test left, the fifo included.
    void TearDown() override {
        gchar *quoted = g_shell_quote(dir.c_str());
        ASSERT_EQ(system((std::string("rm -rf ") + quoted).c_str()), 0);
        g_free(quoted);
    }
    // Binary mode keeps the bytes exactly as given. The stream is a temporary that ends with its
    // statement, so the file is flushed and closed before the path is returned.
    std::string file(const std::string &name, const std::string &bytes) {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string dir;
};

TEST_F(DesignFile, RoundTripThroughTextAndLoad) {
    const controls table[] = {
        initial_controls(),
        {"High-pass", "Butterworth", "Rauch", "1000", "100", "4", "0.99", "1.0"},
        {"Band-pass", "Chebyshev", "Sallen and Key", "1e4", "100", "3", "0", "2.5"},
        {"Band-pass", "Bessel", "Rauch", "10000.0", "48000", "2", "1", "2000", "E24", "1e6"},
        {"High-pass", "Chebyshev", "Sallen and Key", "1000", "100", "4", "0.5", "1.0", "E96", "-1"},
        {"Band-pass", "Butterworth", "Rauch", "1000", "100", "3", "1", "200", "E24", "", "40", {}, "-20"},
        {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "1", "1.0", "Exact", "1e6", "40", {}, "17.3", "For headroom"},
        {"Band-pass", "Bessel", "Rauch", "1000", "100", "3", "1", "200", "E96", "", "40", {}, "", "As designed", "4700", "E12"},
        {"High-pass", "Chebyshev", "Rauch", "1000", "100", "5", "1", "1.0", "E24", "", "40", {}, "6", "For headroom", "", "E6",
         "Buffered"},
        {"Low-pass", "Chebyshev", "Discrete", "0.001", "1e9", "10", "100", ".5"},
        {"Low-pass", "Bessel", "Discrete", "-5", "-1", "-3", "-1", "-2"},   // the validation table's job
    };
    for (const controls &c : table) {
        SCOPED_TRACE(c.type + " " + c.type2 + " " + c.circuit + " " + c.freq);
        std::string text;
        ASSERT_EQ(design_file_text(c, text), "");
        // Starts from blanks, and from "x" in gbw, so that a value the loader fails to set shows
        // up. The "x" matters for rows whose gbw is empty: the file then says "gbw=", and loading
        // must clear the field rather than skip the key.
        controls back{"", "", "", "", "", "", "", "", "", "x"};
        ASSERT_EQ(load_design_file(file("d.tarnwick", text), back), "");
        EXPECT_TRUE(same(back, c)) << text;
    }
}

TEST_F(DesignFile, TextNamesEveryControl) {
    std::string text;
    ASSERT_EQ(design_file_text(initial_controls(), text), "");
    // Comparing the whole text fixes the header, the order of the keys and the blank "gbw=" line.
    EXPECT_EQ(text,
              "# tarnwick design\n\n[design]\nclass=low\nresponse=bessel\ncircuit=sallen-key\n"
              "freq=1.0\norder=3\nripple=0.99\nbandwidth=1.0\nfs=100\nresistors=exact\ngbw=\n");
    // A gain is written only when one is asked.
    controls with_gain = initial_controls();
    with_gain.gain = "-12.5";
    ASSERT_EQ(design_file_text(with_gain, text), "");
    EXPECT_NE(text.find("gbw=\ngain=-12.5\n"), std::string::npos) << text;
    with_gain.stage_order = "For headroom";
    ASSERT_EQ(design_file_text(with_gain, text), "");
    EXPECT_NE(text.find("gbw=\ngain=-12.5\nstage-order=headroom\n"), std::string::npos) << text;
}

// What the window holds but could not open as the same value is not saved.
TEST_F(DesignFile, EntriesThatWouldNotOpenAsTheSameValue) {
    // The member pointer lets each row spoil one field of otherwise good controls. Messages here
    // use a label such as "Prototype order", where the loader's use the key, "order".
    const struct {
        std::string controls::*field;
        const char *text, *message;
    } cases[] = {
        {&controls::freq, "12abc", "Freq: \"12abc\" is not a plain number"},
        {&controls::bandwidth, "", "Bandwidth: \"\" is not a plain number"},
        {&controls::order, "3.5", "Prototype order: \"3.5\" is not a whole number"},
        {&controls::samplingfreq, "nan", "Sampling Freq: \"nan\" is not a plain number"},
        {&controls::type, "Notch", "Class: \"Notch\" is not one of its choices"},
    };
    for (const auto &k : cases) {
        controls c = initial_controls();
        c.*k.field = k.text;
        std::string text = "unchanged";
        EXPECT_EQ(design_file_text(c, text), k.message);
        EXPECT_EQ(text, "unchanged");
    }
    controls c = initial_controls();
    c.freq = " 1000 ";   // blanks the window also passes over
    std::string text;
    EXPECT_EQ(design_file_text(c, text), "");
    EXPECT_NE(text.find("\nfreq=1000\n"), std::string::npos);
    // A prefix reads the same in the window and in the file.
    c.freq = "4.7k";
    ASSERT_EQ(design_file_text(c, text), "");
    EXPECT_NE(text.find("\nfreq=4.7k\n"), std::string::npos);
}

TEST_F(DesignFile, FixtureWithPrefixesAndMissingKeys) {
    controls c = initial_controls();
    // Loading starts from the initial controls, and a key the file lacks leaves its field alone,
    // so only the four fields set below may differ.
    ASSERT_EQ(load_design_file(TARNWICK_SOURCE_DIR "/tests/cli/fixtures/screenshot.tarnwick", c), "");
    controls expected = initial_controls();
    expected.type2 = "Chebyshev";
    expected.freq = "1000";
    expected.order = "5";
    expected.ripple = "0.5";
    EXPECT_TRUE(same(c, expected));
}

// Every bad file names itself (and the key and line of a bad value) and
// leaves the controls as they were.
TEST_F(DesignFile, BadFilesChangeNothing) {
    const std::string good = "[design]\nclass=band\nresponse=chebyshev\nfreq=1k\norder=2\n";
    std::string binary;
    // 73 is odd, so i * 73 + 11 runs through all 256 byte values before repeating; 600 bytes hold
    // each at least twice, NUL and bytes that are not valid UTF-8 included.
    for (int i = 0; i < 600; i++) binary += static_cast<char>((i * 73 + 11) % 256);
    // Grows to at least 10 << 20, or 10485760 bytes, far over the 1 MB limit. The filler is
    // comment lines after good settings, so size is the one thing wrong with the file.
    std::string oversized = good;
    while (oversized.size() < 10u << 20) oversized += "# padding padding padding padding padding\n";

    const struct {
        const char *name;
        std::string bytes;
        std::string message;   // after "<path>"
    } cases[] = {
        {"truncated_value", good.substr(0, 18), ":2: class: \"ban\" is not one of low, high, band"},
        {"truncated_group", good.substr(0, 5), ":1: \"[desi\" is not a group, a setting or a comment"},
        {"binary", binary, ": not a design file (not text)"},
        {"nul", good + std::string(1, '\0') + "x", ": not a design file (not text)"},
        {"oversized", oversized, ": larger than 1 MB: not a design file"},
        {"order_not_whole", good + "order=3.5\n", ":6: order: \"3.5\" is not a whole number"},
        {"freq_not_number", "[design]\n\nfreq = abc\n",
         ":3: freq: \"abc\" is not a number (one SI prefix p n u m k M G may follow it)"},
        {"freq_infinite", "[design]\nfreq=1e999\n", ":2: freq: \"1e999\" is not a number"},
        {"class_number", "[design]\nclass=2\n", ":2: class: \"2\" is not one of low, high, band"},
        {"gbw_not_number", "[design]\ngbw=fast\n", ":2: gbw: \"fast\" is not a number"},
        {"unknown_key", "[design]\nfrequency=1000\n", ":2: frequency: not a setting of a design"},
        {"no_group", "[filter]\nfreq=1000\n", ": not a design file (no [design] group)"},
        {"empty", "", ": not a design file (no [design] group)"},
        {"not_key_file", "# settings\nfreq: 1000\n", ":2: \"freq: 1000\" is not a group, a setting or a comment"},
        // Quoted at most 60 characters, on one line.
        {"long_line", "[design]\n" + std::string(100000, 'x') + "\n",
         ":2: \"" + std::string(39, 'x') + "\u2026" + std::string(20, 'x') + "\" is not a group"},
        {"long_value", "[design]\nfreq=" + std::string(50000, '1') + "k" + std::string(50000, '2') + "\n",
         ":2: freq: \"" + std::string(39, '1') + "\u2026" + std::string(20, '2') + "\" is not a number"},
        {"long_key", "[design]\n" + std::string(100000, 'k') + "=1\n",
         ":2: " + std::string(39, 'k') + "\u2026" + std::string(20, 'k') + ": not a setting"},
        {"escaped_newline", "[design]\nclass=low\\nhigh\tx\n", ":2: class: \"low\\nhigh\\tx\" is not one of"},
        {"key_before_group", "freq=1000\n", ": Key file does not start with a group"},
    };
    // Differs from the good text in class, response, freq and order, so a loader that stored
    // settings as it read them would be caught when a later line fails.
    const controls before{"High-pass", "Butterworth", "Rauch", "7", "8", "9", "1", "3"};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        std::string path = file(std::string(k.name) + ".tarnwick", k.bytes);
        controls c = before;
        std::string message = load_design_file(path, c);
        EXPECT_EQ(message.compare(0, path.size(), path), 0) << message;
        // The search starts after the path, since a file name could otherwise supply the match.
        EXPECT_NE(message.find(k.message, path.size()), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // Bounds the quoting: the long cases put 100000 characters or more on a line, and at most
        // 199 bytes may follow the path.
        EXPECT_LT(message.size(), path.size() + 200) << message.substr(0, 300);
        EXPECT_TRUE(same(c, before));
    }
}

TEST_F(DesignFile, WhatIsNoFileAtAll) {
    // Opening a fifo for reading normally blocks until a writer appears, so a loader that opened
    // it plainly would hang the test; reading /dev/zero would never reach an end.
    ASSERT_EQ(mkfifo((dir + "/fifo.tarnwick").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char *message;
    } cases[] = {
        {dir + "/missing.tarnwick", ": No such file or directory"},
        {dir, ": not a regular file"},
        {dir + "/fifo.tarnwick", ": not a regular file"},   // and no wait for a writer
        {"/dev/zero", ": not a regular file"},
    };
    for (const auto &k : cases) {
        controls c = initial_controls();
        EXPECT_EQ(load_design_file(k.path, c), k.path + k.message);
        EXPECT_TRUE(same(c, initial_controls()));
    }
}

}  // namespace
