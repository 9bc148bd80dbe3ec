/*
 * Follows op-amp settings from typed words to the model, and out to a design file and back.
 * set_control stores a word in a controls value and answers with an empty string, or with the
 * refusal text. read_opamp then turns the stored figures into an opamp_model and noise_conditions.
 * The last test saves, reloads and corrupts a real file in a temporary directory.
 */
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cli/Control_words.h"
#include "cli/Design_file.h"
#include "cli/Opamp_controls.h"

namespace {

struct setting {
    const char *key, *value;
    const char *refusal;  // "" when taken
};

TEST(OpampWords, ValuesTakenAndRefused) {
    const setting table[] = {
        {"opamp-a0", "2e5", ""},
        {"opamp-a0", "0", "\"0\" is not a number above 0 (one SI prefix p n u m k M G may follow it)"},
        {"opamp-en", "4.5", ""},
        {"opamp-en", "-1", "\"-1\" is not a number at or above 0 (one SI prefix p n u m k M G may follow it)"},
        {"opamp-cin", "3p", ""},
        {"opamp-slew", "0", "\"0\" is not a number above 0 (one SI prefix p n u m k M G may follow it)"},
        {"supply-neg", "1", "\"1\" is not a number at or below 0 (one SI prefix p n u m k M G may follow it)"},
        {"temperature", "-300", "\"-300\" is not a temperature above -273.15 C"},
        {"temperature", "-40", ""},
        {"noise-band", "10,20k", ""},
        {"noise-band", "20k,10", "\"20k,10\" is not a band LO,HI in Hz with 0 <= LO < HI"},
        {"noise-band", "10", "\"10\" is not a band LO,HI in Hz with 0 <= LO < HI"},
    };
    for (const setting &s : table) {
        SCOPED_TRACE(std::string(s.key) + "=" + s.value);
        // A fresh value for each row, so a figure taken earlier cannot make any() true after a
        // refusal.
        controls c = initial_controls();
        EXPECT_EQ(set_control(c, s.key, s.value), s.refusal);
        if (*s.refusal) { EXPECT_FALSE(c.opamp.any()); }
    }
}

// The units typed become the model's SI ones; "supply" sets both rails.
TEST(OpampWords, ModelFromTheWords) {
    controls c = initial_controls();
    const setting given[] = {{"opamp-en", "4.5", ""},    {"opamp-in", "0.5", ""},   {"opamp-slew", "13", ""},
                             {"opamp-cin", "3p", ""},     {"supply", "15", ""},      {"swing", "1.5", ""},
                             {"opamp-en-corner", "2.7k", ""}, {"noise-band", "20,20k", ""}};
    for (const setting &s : given) ASSERT_EQ(set_control(c, s.key, s.value), "");
    opamp_model m;
    noise_conditions n;
    read_opamp(c.opamp, 1e6, m, n);
    // en, in and slew are scaled by fixed factors of 1e-9, 1e-12 and 1e6, while cin gets its scale
    // from the typed prefix alone. The scaling may round, hence the comparison with a small
    // tolerance.
    EXPECT_DOUBLE_EQ(m.en, 4.5e-9);
    EXPECT_DOUBLE_EQ(m.in, 0.5e-12);
    EXPECT_DOUBLE_EQ(m.slew, 13e6);
    EXPECT_DOUBLE_EQ(m.cin, 3e-12);
    EXPECT_DOUBLE_EQ(m.en_corner, 2700);
    EXPECT_EQ(m.supply_pos, 15);
    EXPECT_EQ(m.supply_neg, -15);
    // The swing is kept clear of each rail: 15 - 1.5 = 13.5 and -15 + 1.5 = -13.5.
    EXPECT_EQ(m.output_high(), 13.5);
    EXPECT_EQ(m.output_low(), -13.5);
    // The bandwidth is read_opamp's own argument, not one of the words.
    EXPECT_EQ(m.gbw, 1e6);
    EXPECT_FALSE(m.a0_given);
    EXPECT_EQ(n.temperature_c, 25);
    EXPECT_EQ(n.band_low, 20);
    EXPECT_EQ(n.band_high, 20000);
}

std::string saved(const controls &c) {
    std::string text;
    EXPECT_EQ(design_file_text(c, text), "");
    return text;
}

// No [opamp] group without a figure; with one it comes back as it was.
TEST(OpampWords, DesignFileGroup) {
    EXPECT_EQ(saved(initial_controls()).find("[opamp]"), std::string::npos);
    controls c = initial_controls();
    ASSERT_EQ(set_control(c, "opamp-en", "4.5"), "");
    ASSERT_EQ(set_control(c, "supply", "12"), "");
    ASSERT_EQ(set_control(c, "noise-band", "1,1M"), "");
    const std::string text = saved(c);
    EXPECT_NE(text.find("[opamp]\nopamp-en=4.5\nsupply-pos=12\nsupply-neg=-12\nnoise-band=1,1e+06\n"),
              std::string::npos)
        << text;
    gchar *dir = g_dir_make_tmp("tarnwick_opamp_XXXXXX", nullptr);
    const std::string path = std::string(dir) + "/d.tarnwick";
    std::ofstream(path) << text;
    controls back = initial_controls();
    ASSERT_EQ(load_design_file(path, back), "");
    EXPECT_TRUE(back.opamp == c.opamp);
    // The added line is the file's 20th, the number the refusal must report. The temporary stream
    // closes at the end of the statement, so the load reads the whole text.
    std::ofstream(path) << text << "swing=-1\n";
    controls kept = initial_controls();
    EXPECT_NE(load_design_file(path, kept).find(":20: swing: \"-1\" is not a number at or above 0"),
              std::string::npos)
        << load_design_file(path, kept);
    // The valid opamp-en ahead of the bad line must not stay behind: a failed load leaves no
    // op-amp figure.
    EXPECT_FALSE(kept.opamp.any());
    std::ofstream(path) << text << "gbw=1\n";
    EXPECT_NE(load_design_file(path, kept).find("gbw: not a setting of a design"), std::string::npos);
    g_remove(path.c_str());
    g_rmdir(dir);
    g_free(dir);
}

}  // namespace
