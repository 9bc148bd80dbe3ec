// What the pictures and "Circuit.txt" say of a circuit holds for every set of
// values the program writes: each caption that states a relation holds, by
// nodal analysis, for every stage drawn with it, exact or from a series; and
// "Circuit.txt" lists every part of the netlist with its value.
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "cli/Design_command.h"
#include "circuits/Stage_circuit.h"
#include "as_built_support.h"
#include "support/files.h"

namespace {

using namespace as_built_test;
using test_support::read;
using test_support::scratch_directory;

bool close(double a, double b, double tolerance = 1e-6) { return std::fabs(a / b - 1) <= tolerance; }

// The caption must match the drawing source character for character, because the coverage check
// looks it up as text. The pictures are bare file names, without a directory.
struct claim {
    const char *caption;
    std::set<std::string> pictures;
    std::function<bool(const built_stage &, bool exact)> holds;
};

// A claim that ignores its bool must hold for series values too; one that reads it limits some or
// all of its relations to exact values.
const std::vector<claim> &claims() {
    static const std::vector<claim> table = {
        {"Unity-gain follower: Gain = 1", {"low_pass_SK.png", "high_pass_SK.png"},
         [](const built_stage &s, bool) { return s.gain == 1 && close(realised(s, {}).gain, 1); }},
        {"Gain = 1 + Rb/Ra; without Ra and Rb a follower", {"low_pass_SK_gain.png", "high_pass_SK_gain.png"},
         [](const built_stage &s, bool) {
             // Rb = 0 marks a follower, so Ra is not divided by; 0/0 would give NaN.
             const double K = s.Rb == 0 ? 1 : 1 + s.Rb / s.Ra;
             // An infinite Rd means no divider. It needs its own case because inf/(R1 + inf) is
             // NaN. With R1 = Rd the divider halves the gain.
             const double divided = std::isfinite(s.Rd) ? s.Rd / (s.R1 + s.Rd) : 1;
             return close(s.gain, K, 1e-12) && close(realised(s, {}).gain, K * divided);
         }},
        {"f0 = 1 / (2 pi sqrt(R2 C1 C2 (R1 || Rd || R3)))", {"band_pass_SK_divider.png"},
         [](const built_stage &s, bool) {
             // Summing conductances needs no case for an open Rd, since 1/inf adds 0.
             const double G = 1 / s.R1 + 1 / s.Rd + 1 / s.R3;
             return close(realised(s, {}).f0, 1 / (two_pi * std::sqrt(s.R2 * s.C1 * s.C2 / G)));
         }},
        {"Exact values: R1 || Rd = R3, R2 = 2 R3, C1 = C2, q = 1/(3 - Gain)", {"band_pass_SK_divider.png"},
         [](const built_stage &s, bool exact) {
             // Written as a product over a sum, an infinite Rd would give inf/inf, so the open
             // divider is handled apart and leaves R1 alone.
             const double parallel = std::isfinite(s.Rd) ? s.R1 * s.Rd / (s.R1 + s.Rd) : s.R1;
             // Rounding to a series breaks these equalities, so a series stage passes unexamined.
             // With a gain of 2.8 the last one gives q = 1/0.2 = 5.
             return !exact || (close(s.R3, parallel, 1e-12) && close(s.R2, 2 * s.R3, 1e-12) && s.C1 == s.C2 &&
                               close(realised(s, {}).q, 1 / (3 - s.gain)));
         }},
        {"Gain = -R2/R1, set by R1", {"low_pass_MF_gain.png"},
         [](const built_stage &s, bool) { return close(realised(s, {}).gain, -s.R2 / s.R1); }},
        {"Gain = -C1/C2, set by C1 (C1 = C2 times the gain)", {"high_pass_MF_gain.png"},
         [](const built_stage &s, bool) {
             // The aim is a positive ratio, while the stage inverts: an aim of 4 means C1 = 4 C2
             // and a realised gain of -4.
             return close(s.C1, s.C2 * s.aim, 1e-12) && close(realised(s, {}).gain, -s.C1 / s.C2);
         }},
        {"Gain = 1 + Rb/Ra (the report's Gain)", {"band_pass_SK.png", "band_pass_SK_divider.png"},
         [](const built_stage &s, bool) { return s.Rb == 0 ? s.gain == 1 : close(s.gain, 1 + s.Rb / s.Ra, 1e-12); }},
        {"f0 = 1 / (2 pi sqrt(R2 C1 C2 (R1 || R3)))", {"band_pass_SK.png"},
         [](const built_stage &s, bool) {
             // With exact values R1 = R3 makes this R1/2, and R2 = 2 R1 then turns the product
             // under the root into (R1 C1)^2, so f0 = 1/(2 pi R1 C1).
             const double parallel = s.R1 * s.R3 / (s.R1 + s.R3);
             return close(realised(s, {}).f0, 1 / (two_pi * std::sqrt(s.R2 * s.C1 * s.C2 * parallel)));
         }},
        {"Exact values: R1 = R3, R2 = 2 R1, C1 = C2, q = 1/(3 - Gain)", {"band_pass_SK.png"},
         [](const built_stage &s, bool exact) {
             return !exact || (close(s.R3, s.R1, 1e-12) && close(s.R2, 2 * s.R1, 1e-12) && s.C1 == s.C2 &&
                               close(realised(s, {}).q, 1 / (3 - s.gain)));
         }},
        {"Gain = -R2/R1 = -1  (R1 = R2)", {"low_pass_MF.png"},
         [](const built_stage &s, bool) { return s.R1 == s.R2 && close(realised(s, {}).gain, -1); }},
        {"Gain = -C1/C2 = -1  (C1 = C2; C3 = C1 with exact values)", {"high_pass_MF.png"},
         [](const built_stage &s, bool exact) {
             // C1 = C2 must survive the choice of series values, since the gain rests on it; C3
             // may move.
             return s.C1 == s.C2 && (!exact || s.C3 == s.C1) && close(realised(s, {}).gain, -1);
         }},
        {"No R3: an open circuit, reported as R3 = inf.", {"band_pass_MF.png"},
         [](const built_stage &s, bool) { return std::isinf(s.R3); }},
        {"Centre gain = -(R2/R1) C1/(C1 + C2)",
         {"band_pass_MF.png", "band_pass_MF_divider.png", "band_pass_MF_gain.png"},
         [](const built_stage &s, bool) {
             // Equal capacitors halve the resistor ratio: R2 = 4 R1 gives a gain of -2.
             return close(realised(s, {}).gain, -(s.R2 / s.R1) * s.C1 / (s.C1 + s.C2));
         }},
    };
    return table;
}

// Every caption of the op-amp pictures that states a relation ("=").
std::vector<std::string> relation_captions() {
    // The captions are read from the drawing source itself, so one added there without a claim
    // fails the test.
    const std::string source = read(TARNWICK_SOURCE_DIR "/Circuit_diagrams/draw_circuits.cpp");
    // The slice between these two definitions is what counts as op-amp pictures, so it depends on
    // their order in the drawing source.
    const std::size_t from = source.find("void sallen_key_follower(");
    const std::size_t to = source.find("void multiplier(");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    const std::string opamp_pictures = source.substr(from, to - from);
    // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
    // string; hence the "re" delimiter. Only a literal directly after the opening parenthesis is
    // captured.
    const std::regex caption(R"re(text_from\("([^"]*)")re");
    std::vector<std::string> found;
    // The iterator keeps references to the text and the regex, so both must be named variables
    // that outlive the loop.
    for (auto it = std::sregex_iterator(opamp_pictures.begin(), opamp_pictures.end(), caption);
         it != std::sregex_iterator(); ++it)
        if ((*it)[1].str().find('=') != std::string::npos) found.push_back((*it)[1]);
    return found;
}

struct design {
    std::string picture;
    bool exact;
    std::vector<built_stage> stages;
    std::string report;
};

// Each circuit and class, exact and from each series, at three frequencies.
const std::vector<design> &designs() {
    // Filled on the first call and shared by both tests. The loops make 432 combinations, less the
    // 24 skipped below, so 408 designs.
    static std::vector<design> all;
    if (!all.empty()) return all;
    scratch_directory dir;
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass", "Band-pass"})
            for (const char *resistors : {"Exact", "E12", "E24", "E96"})
                for (const char *freq : {"10", "1000", "100000"})
                    for (const char *response : {"Chebyshev", "Butterworth"})
                        for (const char *gain : {"", "-12", "14"}) {
                        // A Sallen and Key high-pass only amplifies.
                        if (*gain == '-' && std::string(circuit) == "Sallen and Key" &&
                            std::string(type) == "High-pass")
                            continue;
                        const double f = std::stod(freq);
                        // The last field is the bandwidth, a fifth of the frequency: 200 Hz at
                        // 1000 Hz.
                        controls c{type, response, circuit, freq, "", "3", "1", std::to_string(f / 5)};
                        c.resistors = resistors;
                        c.gain = gain;
                        TFilter record;
                        std::ostringstream sink;
                        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
                        const command_outcome out = design_command(record, "Syn\n", c);
                        // Restored before the sink is destroyed, or std::cout would keep a
                        // dangling buffer.
                        std::cout.rdbuf(saved);
                        EXPECT_EQ(out.refusal, "") << type << " " << circuit << " " << freq << " " << gain;
                        // The report is read at once because the next design overwrites the same
                        // path. A picture name without a slash stays whole, as npos + 1 is 0.
                        all.push_back({out.picture.substr(out.picture.rfind('/') + 1),
                                       std::string(resistors) == "Exact", built_stages(record),
                                       read("./Circuit.txt")});
                        }
    return all;
}

TEST(Captions, EveryStatedRelationHoldsForEveryStageDrawn) {
    std::set<std::string> tested;
    for (const claim &c : claims()) tested.insert(c.caption);
    for (const std::string &caption : relation_captions())
        EXPECT_EQ(tested.count(caption), 1u) << "a caption no claim tests: " << caption;
    std::map<std::string, int> stages_checked;
    for (const design &d : designs())
        for (const built_stage &s : d.stages) {
            // The lag has no op-amp, so the claims do not apply to it, though it belongs to a
            // design with an op-amp picture.
            if (s.kind == stage_kind::rc_lag) continue;
            for (const claim &c : claims()) {
                if (c.pictures.count(d.picture) == 0) continue;
                EXPECT_TRUE(c.holds(s, d.exact))
                    << d.picture << (d.exact ? " exact" : " series") << ": " << c.caption << "\n"
                    << "R1 " << s.R1 << " R2 " << s.R2 << " R3 " << s.R3 << " C1 " << s.C1 << " C2 " << s.C2
                    << " C3 " << s.C3 << " Ra " << s.Ra << " Rb " << s.Rb << " gain " << s.gain;
                stages_checked[c.caption]++;
            }
        }
    // A caption that was never reached is inserted here as 0 and so fails, which catches a
    // misspelt picture name.
    for (const claim &c : claims()) EXPECT_GT(stages_checked[c.caption], 0) << c.caption;
}

// Stage by stage, the names and values of "Circuit.txt" are the netlist's
// resistors and capacitors (the first-order block the last stage's).
TEST(Captions, CircuitTxtListsEveryPartOfTheNetlist) {
    // Names are exactly two characters, such as R1 or Ra, and the value runs to the end of the
    // line.
    const std::regex part_line(R"(^(R\w|C\w) = (\S+)$)");
    for (const design &d : designs()) {
        SCOPED_TRACE(d.picture + (d.exact ? " exact" : " series"));
        std::vector<std::map<std::string, double>> listed;
        std::istringstream lines(d.report);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            // Each heading opens a new map, and part lines before the first heading are dropped.
            if (line.rfind("Stage = ", 0) == 0 || line == "First order stage:") listed.emplace_back();
            else if (std::regex_match(line, m, part_line) && !listed.empty())
                listed.back()[m[1]] = number(m[2].str().c_str());
        }
        // Must stop the test on a mismatch, since both lists are indexed together below.
        ASSERT_EQ(listed.size(), d.stages.size());
        for (std::size_t i = 0; i < d.stages.size(); i++) {
            std::map<std::string, double> netlist;
            // Element names are cut at their last "_s" to match the report's, so "R1_s1" would
            // become "R1".
            for (const element &e : stage_circuit(d.stages[i], 1, input_node).elements)
                if (e.kind == part::resistor || e.kind == part::capacitor)
                    netlist[e.name.substr(0, e.name.rfind("_s"))] = e.value;
            for (const auto &[name, value] : netlist) {
                // Checked before the lookup below, which would otherwise insert a missing name as
                // 0.
                ASSERT_EQ(listed[i].count(name), 1u) << "stage " << i << " lacks " << name;
                // The listed value was parsed back from printed text, so the tolerance is wider
                // than the default.
                EXPECT_TRUE(close(listed[i][name], value, 1e-5)) << name << " " << listed[i][name];
            }
            // An open R3 is listed as "inf" and is no part of the netlist.
            for (const auto &[name, value] : listed[i])
                EXPECT_TRUE(netlist.count(name) == 1 || std::isinf(value)) << "stage " << i << " " << name;
        }
    }
}

}  // namespace
