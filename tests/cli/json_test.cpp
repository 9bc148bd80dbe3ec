/*
 * Checks the JSON that the design command writes by reading it back through a Python script and
 * comparing each path with an expected value. In several tests the same design is made twice, once
 * by running the program in a scratch directory and once in-process through window_command, and
 * the record of the second supplies the expected numbers. The leaves function turns a JSON file
 * into a map from path to text, which expect_number and expect_text then query. Other tests
 * compare standard error with the notes and warnings lists, or compile a C program from the JSON's
 * coefficients and run it beside the generated header. Scratch directories are made per case, and
 * the JSON has to be read before clean_up is called.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "cli/Design_json.h"
#include "cli_support.h"
#include "circuits/Stage_circuit.h"
#include "io/Constants.h"

namespace cli_test {
namespace {


// Every leaf of the JSON file as Python's json module read it.
std::map<std::string, std::string> leaves(const std::string &json_file) {
    // The spawn call takes an array of mutable char pointers ended by a null pointer, hence the
    // casts. The last string points into json_file, which outlives the synchronous call.
    std::vector<char *> argv{const_cast<char *>("python3"),
                             const_cast<char *>(TARNWICK_SOURCE_DIR "/tests/cli/json_paths.py"),
                             const_cast<char *>(json_file.c_str()), nullptr};
    gchar *out = nullptr;
    gint status = 0;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
    // function has to return a map. After a failure the map is simply empty or partial, and the
    // callers' path checks fail in turn.
    EXPECT_TRUE(g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out,
                             nullptr, &status, nullptr));
    EXPECT_EQ(status, 0);
    std::map<std::string, std::string> m;
    // If the spawn fails, out stays null, and a string stream cannot be built from a null pointer.
    // The stream copies the text, so out can be freed before the lines are read.
    std::istringstream lines(out != nullptr ? out : "");
    g_free(out);
    for (std::string line; std::getline(lines, line);) {
        // Only the first space separates path from value, so a value such as "high-frequency
        // limit" keeps its own spaces. On a line without a space, find gives npos: the key is the
        // whole line and, since npos + 1 wraps to 0, so is the value.
        std::size_t space = line.find(' ');
        m[line.substr(0, space)] = line.substr(space + 1);
    }
    return m;
}

// A number leaf read back, bit for bit against the record's double.
void expect_number(const std::map<std::string, std::string> &m, const std::string &path, double v) {
    // Uses find, not operator[], so a missing path is reported as missing instead of being added
    // with an empty value. The ASSERT leaves only this helper; the calling test goes on with its
    // next check.
    auto it = m.find(path);
    ASSERT_NE(it, m.end()) << path;
    // Exact equality holds only if the text carries enough digits to restore the same double,
    // which for some values takes 17 significant digits. A file written with fewer would fail
    // here.
    EXPECT_EQ(std::strtod(it->second.c_str(), nullptr), v) << path << " " << it->second;
}

void expect_text(const std::map<std::string, std::string> &m, const std::string &path, const std::string &v) {
    auto it = m.find(path);
    ASSERT_NE(it, m.end()) << path;
    EXPECT_EQ(it->second, v) << path;
}

// One design stated twice: args for the command line, dstring and c for window_command. The two
// have to describe the same design, defaults included, or the comparison fails although the JSON
// is right.
struct json_case {
    std::vector<std::string> args;
    const char *dstring;
    controls c;
    const char *words[3];   // class, response, circuit as written
};

TEST(Json, ReadBackByPythonMatchesTheRecord) {
    // In c the order is class, response, circuit, frequency, sampling frequency, order, ripple,
    // bandwidth, then optionally resistors and GBW. Options left out of args appear in c as the
    // defaults the command line is expected to use, such as 0.99 for ripple.
    const json_case cases[] = {
        {{"--response", "chebyshev", "--freq", "1k", "--order", "5", "--ripple", "0.5", "--synth"}, "Syn\n",
         {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "0.5", "1.0"},
         {"low", "chebyshev", "sallen-key"}},
        {{"--response", "chebyshev", "--ripple", "1", "--order", "5", "--freq", "1k", "--resistors", "E24",
          "--gbw", "1M", "--synth"},
         "Syn\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "5", "1", "1.0", "E24", "1000000"},
         {"low", "chebyshev", "sallen-key"}},
        {{"--class", "high", "--circuit", "mfb", "--freq", "2.2k", "--synth"}, "Syn\n",
         {"High-pass", "Bessel", "Rauch", "2200", "100", "3", "0.99", "1.0"}, {"high", "bessel", "mfb"}},
        {{"--class", "band", "--circuit", "mfb", "--response", "butterworth", "--freq", "10k", "--bandwidth",
          "2", "--order", "2", "--synth"},
         "Syn\n", {"Band-pass", "Butterworth", "Rauch", "10000", "100", "2", "0.99", "2"}, {"band", "butterworth", "mfb"}},
        {{"--circuit", "discrete", "--fs", "48k", "--freq", "1k", "--order", "4", "--synth"}, "Syn\n",
         {"Low-pass", "Bessel", "Discrete", "1000", "48000", "4", "0.99", "1.0"}, {"low", "bessel", "discrete"}},
        {{"--class", "band", "--order", "3", "--freq", "1k", "--bandwidth", "100"}, "F-d\n",
         {"Band-pass", "Bessel", "Sallen and Key", "1000", "100", "3", "0.99", "100"}, {"band", "bessel", "sallen-key"}},
    };
    for (const json_case &k : cases) {
        SCOPED_TRACE(k.c.type + " " + k.c.circuit);
        std::string dir = scratch_directory();
        // The JSON path is relative, so the file lands in the scratch directory the command is
        // given, and leaves has to be handed the path with dir in front.
        std::vector<std::string> args{"design", "--json", "design.json"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        ASSERT_EQ(run_tarnwick(args, dir).status, 0);
        std::map<std::string, std::string> m = leaves(dir + "/design.json");
        const window_result &w = window_command(k.dstring, k.c);
        const TFilter &f = w.record;

        // The values used, after the validation table (a bandwidth of 2 is f/2).
        expect_text(m, "/parameters/class", k.words[0]);
        expect_text(m, "/parameters/response", k.words[1]);
        expect_text(m, "/parameters/circuit", k.words[2]);
        expect_number(m, "/parameters/freq", f.frequency);
        // The order is compared with the control's text, not with f.poles, because a band-pass
        // doubles the prototype order: order 3 gives 6 poles while the parameter stays 3.
        expect_text(m, "/parameters/order", k.c.order);
        expect_number(m, "/parameters/ripple", f.ripple);
        expect_number(m, "/parameters/bandwidth", f.bandwidth);
        expect_number(m, "/parameters/fs", f.samplingfreq);
        // Rows that give no resistor series leave the control at something other than "E24", and
        // the JSON then has to say "exact".
        expect_text(m, "/parameters/resistors", k.c.resistors == "E24" ? "e24" : "exact");
        expect_number(m, "/parameters/gbw", f.gbw);

        // For an array, the map holds "# " and the number of elements at the array's own path, so
        // an array of five poles reads "# 5".
        expect_text(m, "/poles", "# " + std::to_string(f.poles));
        // The st array serves two indexings. Here entry i holds pole i, up to f.poles; below,
        // entry i holds the figures of stage i, up to f.poles / 2. With five poles that is st[0]
        // to st[4] for poles and st[0] to st[1] for stages.
        for (unsigned i = 0; i < f.poles; i++) {
            expect_number(m, "/poles/" + std::to_string(i) + "/0", f.st[i].pole.real());
            expect_number(m, "/poles/" + std::to_string(i) + "/1", f.st[i].pole.imag());
        }
        // Integer division drops the unpaired real pole of an odd design: five poles make two
        // stages, and the fifth is covered by /tau instead.
        expect_text(m, "/stages", "# " + std::to_string(f.poles / 2));
        for (unsigned i = 0; i < f.poles / 2; i++) {
            std::string s = "/stages/" + std::to_string(i);
            expect_number(m, s + "/T", f.st[i].T);
            expect_number(m, s + "/q", f.st[i].q);
            // Since f0 is 1 / (2π T), the product has to be 1 but may miss it by a few rounding
            // steps, hence 1e-15 instead of equality. A missing path reads as an empty string,
            // which strtod turns into 0, so it fails too.
            EXPECT_NEAR(std::strtod(m[s + "/f0"].c_str(), nullptr) * two_pi * f.st[i].T, 1, 1e-15);
        }
        // A map counts a key as 0 or 1, which is just what the remainder gives: /tau must be there
        // for an odd number of poles and absent for an even one.
        EXPECT_EQ(m.count("/tau"), f.poles % 2);
        if (f.poles % 2) expect_number(m, "/tau", f.tau);
        EXPECT_EQ(m.count("/refusal"), 0u);

        // The std::string makes this a comparison of characters; two const char pointers would be
        // compared by address.
        const bool synthesised = std::string(k.dstring) == "Syn\n";
        EXPECT_EQ(m.count("/realisation/circuit"), synthesised ? 1u : 0u);
        // A design without synthesis has no realisation to compare, so the case ends here and has
        // to clean up its own directory before the continue skips the call at the bottom.
        if (!synthesised) {
            clean_up(dir);
            continue;
        }
        expect_text(m, "/realisation/circuit", k.words[2]);
        if (f.cclass == ZDomain) {
            // The sections of "./filter.h" and its input gain.
            expect_text(m, "/realisation/stages", "# " + std::to_string(f.digital.count));
            for (unsigned i = 0; i < f.digital.count; i++) {
                std::string s = "/realisation/stages/" + std::to_string(i);
                const digital_section &d = f.digital.section[i];
                expect_number(m, s + "/b0", d.b0);
                expect_number(m, s + "/b1", d.b1);
                expect_number(m, s + "/b2", d.b2);
                expect_number(m, s + "/a1", d.a1);
                expect_number(m, s + "/a2", d.a2);
            }
            expect_number(m, "/realisation/gain", f.digital.gain);
            expect_number(m, "/realisation/fs", f.samplingfreq);
        }
        expect_text(m, "/realisation/stages", "# " + std::to_string(f.cclass == ZDomain ? f.digital.count : f.poles / 2));
        // The class test in the loop condition makes the loop run zero times for a digital filter,
        // whose sections were compared above and which has no resistors or capacitors to list.
        for (unsigned i = 0; i < f.poles / 2 && f.cclass != ZDomain; i++) {
            std::string s = "/realisation/stages/" + std::to_string(i);
            const stage &st = f.st[i];
            expect_number(m, s + "/R1", st.R1);
            expect_number(m, s + "/R2", st.R2);
            expect_number(m, s + "/C1", st.C1);
            expect_number(m, s + "/C2", st.C2);
            // Sallen and Key: the amplifier's gain; multiple feedback: the stage's own.
            if (f.cclass == SallKey) {
                expect_number(m, s + "/gain", st.gain);
            } else {
                // The empty braces stand for an ideal op-amp, so this gain follows from the
                // component values alone. It is recomputed, not stored, and so is compared as a
                // ratio within 1e-9; the ratio also catches a wrong sign, because it would then be
                // near -1.
                const double ideal = realised(built_stages(f)[i], {}).gain;
                EXPECT_NEAR(std::strtod(m[s + "/gain"].c_str(), nullptr) / ideal, 1, 1e-9);
            }
            // As the circuit report lists them: R3 where the circuit has one, C3 in the
            // multiple-feedback high-pass; the multiple-feedback band-pass has no R3.
            bool R3 = std::isfinite(st.R3) && (f.cclass == Rauch ? f.fclass == Lowpass : f.fclass == Bandpass);
            // A part the circuit lacks has to be left out altogether; a null or zero at the path
            // would still count as 1 and fail.
            EXPECT_EQ(m.count(s + "/R3"), R3 ? 1u : 0u);
            if (R3) expect_number(m, s + "/R3", st.R3);
            EXPECT_EQ(m.count(s + "/C3"), f.cclass == Rauch && f.fclass == Highpass ? 1u : 0u);
            if (m.count(s + "/C3")) expect_number(m, s + "/C3", st.C3);
        }
        // The first-order part sits just after the paired stages, at index f.poles / 2: five poles
        // put it at st[2], three at st[1].
        if (f.cclass != ZDomain && f.poles % 2) {
            expect_number(m, "/realisation/first_order/R1", f.st[f.poles / 2].R1);
            expect_number(m, "/realisation/first_order/C1", f.st[f.poles / 2].C1);
        }
        // What the circuit as built does, the lag last, with the op-amp of the controls.
        const std::vector<built_stage> built = built_stages(f);
        EXPECT_EQ(m.count("/realisation/built"), f.cclass == ZDomain ? 0u : 1u);
        if (f.cclass != ZDomain) {
            expect_text(m, "/realisation/built", "# " + std::to_string(built.size()));
            for (std::size_t i = 0; i < built.size(); i++) {
                std::string b = "/realisation/built/" + std::to_string(i);
                // The op-amp figure here is f.built_gbw, not f.gbw, and passband_gain_db below
                // takes the same one, so the stage figures and the overall gain describe the same
                // circuit.
                stage_figures r = realised(built[i], {f.built_gbw});
                expect_text(m, b + "/kind", kind_name(built[i].kind));
                expect_number(m, b + "/f0", r.f0);
                expect_number(m, b + "/gain", r.gain);
                // The lag is a passive first-order section with neither a q nor an op-amp, so only
                // its kind, f0 and gain are compared.
                if (built[i].kind != stage_kind::rc_lag) {
                    expect_number(m, b + "/q", r.q);
                    expect_number(m, b + "/least_gbw", least_gbw(built[i]));
                }
            }
            expect_number(m, "/realisation/passband_gain_db", passband_gain_db(built, {f.built_gbw}, f.frequency));
        }
        clean_up(dir);
    }
}

// Every gain, f0, q and least GBW of an op-amp realisation says what it is
// and what it is measured against: the stage gains of a narrow
// multiple-feedback band-pass are its circuit's (far from -1), a least GBW
// whose values alone miss the design is held to the circuit with an ideal
// op-amp, and one that no GBW reaches is null.
TEST(Json, SaysWhatEachNumberIsMeasuredAgainst) {
    struct measured_case {
        controls c;
        // Names the situation the row must bring about. The loop collects the situations it meets
        // in a set, and the row fails if its own is not among them, so a row cannot pass without
        // exercising what it was chosen for. An empty string asks for none.
        const char *expect;  // "huge gain", "against ideal", "gain pair", ""
    };
    const measured_case cases[] = {
        {{"Band-pass", "Chebyshev", "Rauch", "1000", "100", "2", "0.99", "50"}, "huge gain"},
        {{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "2", "3", "1.0", "E12"}, "against ideal"},
        {{"Band-pass", "Butterworth", "Sallen and Key", "1000", "100", "2", "0.99", "300", "E24", "1000000"},
         "gain pair"},
        {{"High-pass", "Chebyshev", "Rauch", "1000", "100", "3", "1", "1.0", "E24", "200000"}, ""},
    };
    // Indexed directly by a stage's fclass, so the texts have to stay in the numeric order of the
    // enumerators: low-pass, high-pass, band-pass.
    const char *const reference[] = {"0 Hz", "high-frequency limit", "centre"};
    for (const measured_case &k : cases) {
        SCOPED_TRACE(k.c.type + " " + k.c.circuit + " " + k.c.resistors);
        const window_result &w = window_command("Syn\n", k.c);
        ASSERT_EQ(w.outcome.refusal, "");
        const TFilter &f = w.record;
        std::string dir = scratch_directory();
        // Here the JSON comes straight from design_json, without running the program, so that it
        // describes the very record the checks below read. The length -1 tells GLib to measure the
        // text up to its terminating zero.
        g_file_set_contents((dir + "/d.json").c_str(), design_json(f, &f, true, "").c_str(), -1, nullptr);
        std::map<std::string, std::string> m = leaves(dir + "/d.json");
        clean_up(dir);
        const std::vector<built_stage> built = built_stages(f);
        std::set<std::string> seen;
        for (std::size_t i = 0; i < built.size(); i++) {
            const built_stage &s = built[i];
            const std::string b = "/realisation/built/" + std::to_string(i);
            expect_text(m, b + "/gain_at", reference[s.fclass]);
            EXPECT_NEAR(std::strtod(m[b + "/design_f0"].c_str(), nullptr) * two_pi * s.T, 1, 1e-15);
            // The lag has a gain reference and a design f0 like the others, but everything after
            // this point concerns q or an op-amp, so the loop moves on once the absence of a least
            // GBW is confirmed.
            if (s.kind == stage_kind::rc_lag) {
                EXPECT_EQ(m.count(b + "/least_gbw"), 0u);
                continue;
            }
            expect_number(m, b + "/design_q", s.q);
            const std::string st = "/realisation/stages/" + std::to_string(i);
            const stage_figures ideal = realised(s, {});
            if (s.kind == stage_kind::sallen_key) {
                expect_text(m, st + "/gain_of", "amplifier");
                EXPECT_EQ(m.count(st + "/gain_at"), 0u);
                // Only a band-pass Sallen and Key stage with a positive Rb has the two gain
                // resistors to report.
                const bool pair = s.fclass == Bandpass && s.Rb > 0;
                // Each count is 0 or 1, so a sum of 2 means both resistors are present and 0 means
                // neither; a lone one gives 1 and fails either way.
                EXPECT_EQ(m.count(st + "/Ra") + m.count(st + "/Rb"), pair ? 2u : 0u);
                if (pair) {
                    expect_number(m, st + "/Ra", s.Ra);
                    expect_number(m, st + "/Rb", s.Rb);
                    // The gain of a non-inverting amplifier: Ra of 10 kΩ with Rb of 5 kΩ would
                    // give 1.5. EXPECT_DOUBLE_EQ allows four units in the last place, for rounding
                    // in the division and sum.
                    EXPECT_DOUBLE_EQ(std::strtod(m[st + "/gain"].c_str(), nullptr), 1 + s.Rb / s.Ra);
                    seen.insert("gain pair");
                }
            } else {
                expect_text(m, st + "/gain_of", "stage");
                expect_text(m, st + "/gain_at", reference[s.fclass]);
                const double gain = std::strtod(m[st + "/gain"].c_str(), nullptr);
                EXPECT_NEAR(gain / ideal.gain, 1, 1e-9);
                if (std::fabs(gain) > 1000) seen.insert("huge gain");
            }
            // The reference: the design, unless the values alone miss it by more than 1 %.
            const double f0 = 1 / (two_pi * s.T);
            // Both f0 and q have to be within 1 % for the design to be the reference. With a
            // design q of 10 and values that give 10.2, the ratio is off by 0.02, so the reference
            // becomes the circuit with an ideal op-amp.
            const bool values_meet = std::fabs(ideal.f0 / f0 - 1) <= 0.01 && std::fabs(ideal.q / s.q - 1) <= 0.01;
            expect_text(m, b + "/least_gbw_against", values_meet ? "design" : "ideal op-amp");
            EXPECT_NEAR(std::strtod(m[b + "/least_gbw_f0"].c_str(), nullptr) / (values_meet ? f0 : ideal.f0), 1, 1e-9);
            EXPECT_NEAR(std::strtod(m[b + "/least_gbw_q"].c_str(), nullptr) / (values_meet ? s.q : ideal.q), 1, 1e-9);
            if (!values_meet) seen.insert("against ideal");
            // The same pair of references is used for the tolerance checks below, so the least GBW
            // is tested against what the JSON says it was measured against.
            const double ref_f0 = values_meet ? f0 : ideal.f0, ref_q = values_meet ? s.q : ideal.q;
            // Python prints a JSON null as None, and that is the text the map holds.
            if (m[b + "/least_gbw"] == "None") {
                // Null: not even a GBW of 1e13 f0 keeps f0 and q within 1 %.
                EXPECT_FALSE(within_tolerance(s, {1e13 * f0}, ref_f0, ref_q));
            } else {
                // Brackets the reported figure from both sides: a shade more has to meet the
                // tolerance and 10 % less has to miss it. For a least GBW of 277 kHz, 277.277 kHz
                // must do and 249.3 kHz must not. The 0.1 % above leaves room for rounding at the
                // edge.
                const double g = std::strtod(m[b + "/least_gbw"].c_str(), nullptr);
                EXPECT_TRUE(within_tolerance(s, {g * 1.001}, ref_f0, ref_q));
                EXPECT_FALSE(within_tolerance(s, {g * 0.9}, ref_f0, ref_q));
            }
        }
        expect_number(m, "/realisation/opamp_gbw", f.gbw);
        // This is the gain of the whole filter, so a band-pass is quoted at its design frequency,
        // whereas each of its stages is quoted at "centre".
        expect_text(m, "/realisation/passband_gain_at",
                    f.fclass == Lowpass ? "0 Hz" : f.fclass == Highpass ? "high-frequency limit" : "design frequency");
        if (*k.expect) {
            EXPECT_EQ(seen.count(k.expect), 1u) << k.expect;
        }
    }
}

// What the window says in its info bar and realisation window, the command
// line says on standard error, a line each (notes first, then the refusal,
// then the warnings), and in the JSON as two lists, present when empty.
TEST(Json, NotesAndWarningsOnStandardErrorAndInTheJson) {
    const char *gbw_short = "Stage 1: the op-amp GBW 100 kHz is below the least GBW 277 kHz";
    // The refusal expected of any row with a non-zero status. A row refused for another reason
    // would need its own text beside its status.
    const char *band_order =
        "Band-pass and band-stop prototype order must be from 1 to 10: such a design doubles it, and the design "
        "holds at most 20 poles.";
    const struct {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> notes, warnings;
    } cases[] = {
        {{"--freq", "1k"}, 0, {}, {}},
        {{"--freq", "0"}, 0, {"Freq 0 Hz is not above 0 Hz: 1 Hz used."}, {}},
        {{"--order", "0"}, 0, {"Prototype order 0 is below 1: 3 used."}, {}},
        {{"--class", "band", "--response", "butterworth", "--freq", "1k", "--order", "2", "--bandwidth", "1"},
         0, {"Bandwidth 1 Hz is at or below 2 Hz: 500 Hz used."}, {}},
        // The low-pass reads no bandwidth: its 1 Hz is not news.
        {{"--freq", "1k", "--bandwidth", "1"}, 0, {}, {}},
        {{"--freq", "1k", "--gbw", "100k", "--synth"}, 0, {}, {gbw_short}},
        {{"--freq", "1k", "--gbw", "10M", "--synth"}, 0, {}, {}},
        {{"--freq", "1", "--synth"}, 0, {}, {"Stage 1 C2 = 22 µF is outside 10 pF to 10 µF"}},
        // A plot after "Synth" keeps the synthesis's warnings.
        {{"--freq", "1k", "--gbw", "100k", "--synth", "plot"}, 0, {}, {gbw_short}},
        {{"--class", "band", "--order", "11"}, 1, {"Bandwidth 1 Hz is at or below 2 Hz: 0.5 Hz used."}, {}},
    };
    for (const auto &k : cases) {
        std::string trace;
        for (const std::string &a : k.args) trace += a + " ";
        SCOPED_TRACE(trace);
        const std::string dir = scratch_directory();
        std::vector<std::string> args{"design", "--json", dir + "/d.json"};
        std::vector<std::string> options = k.args;
        // A trailing "plot" is a marker of this table, not an option of the program: it is removed
        // and the command becomes a Bode plot with the same JSON path. Each row needs at least one
        // argument, since back() on an empty vector is undefined.
        if (options.back() == "plot") {
            options.pop_back();
            args = {"plot", "bode", "--out", dir + "/b.png", "--json", dir + "/d.json"};
        }
        args.insert(args.end(), options.begin(), options.end());
        const run_result r = run_tarnwick(args, dir);
        EXPECT_EQ(r.status, k.status) << r.err;
        // Standard error is compared as a whole, so an unexpected extra line or a changed order
        // fails too. The refusal carries no "tarnwick:" prefix, while notes and warnings do.
        std::string err;
        for (const std::string &n : k.notes) err += "tarnwick: note: " + n + "\n";
        if (k.status != 0) err += std::string(band_order) + "\n";
        for (const std::string &w : k.warnings) err += "tarnwick: warning: " + w + "\n";
        EXPECT_EQ(r.err, err);
        // The JSON is read for the refused row as well: a status of 1 must still leave a file with
        // both lists in it.
        const std::map<std::string, std::string> m = leaves(dir + "/d.json");
        expect_text(m, "/notes", "# " + std::to_string(k.notes.size()));
        for (std::size_t i = 0; i < k.notes.size(); i++) expect_text(m, "/notes/" + std::to_string(i), k.notes[i]);
        expect_text(m, "/warnings", "# " + std::to_string(k.warnings.size()));
        for (std::size_t i = 0; i < k.warnings.size(); i++)
            expect_text(m, "/warnings/" + std::to_string(i), k.warnings[i]);
        clean_up(dir);
    }
}

// The digital filter's warnings, as the realisation window lists them.
TEST(Json, DigitalFilterWarnings) {
    const std::string dir = scratch_directory();
    const run_result r = run_tarnwick({"design", "--circuit", "discrete", "--response", "chebyshev", "--freq", "20",
                                       "--fs", "48k", "--order", "8", "--synth", "--json", dir + "/d.json"},
                                      dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the start of the warning is matched, as the rest depends on computed figures.
    EXPECT_NE(r.err.find("tarnwick: warning: Section 0: a pole lies "), std::string::npos) << r.err;
    const std::map<std::string, std::string> m = leaves(dir + "/d.json");
    int lines = 0;
    // Counts the prefix once per warning. The at++ moves past the start of the last match; without
    // it find would return the same position for ever. The count then has to equal the length of
    // the JSON's list.
    for (std::size_t at = 0; (at = r.err.find("tarnwick: warning: ", at)) != std::string::npos; at++) lines++;
    expect_text(m, "/warnings", "# " + std::to_string(lines));
    expect_text(m, "/notes", "# 0");
    clean_up(dir);
}

// A refusal: the values as the validation table left them, the message,
// and nothing of a design.
TEST(Json, RefusalAndStandardOutput) {
    std::string dir = scratch_directory();
    // With "-" as the path the JSON goes to standard output.
    run_result r = run_tarnwick({"design", "--order", "21", "--json", "-"}, dir);
    EXPECT_EQ(r.status, 1);
    // With the JSON on standard output, the design's own lines go to standard error.
    const window_result &w =
        window_command("F-d\n", {"Low-pass", "Bessel", "Sallen and Key", "1.0", "100", "21", "0.99", "1.0"});
    EXPECT_EQ(r.err, w.out + shown_words(w.outcome.refusal) + "\n");
    // Standard output is saved unchanged because leaves takes a file name. A stray line of
    // ordinary output in it would keep Python from parsing the document.
    g_file_set_contents((dir + "/out.json").c_str(), r.out.c_str(), -1, nullptr);
    std::map<std::string, std::string> m = leaves(dir + "/out.json");
    expect_text(m, "/refusal", shown_words(w.outcome.refusal));
    expect_text(m, "/parameters/order", "21");
    // The bandwidth control of 1.0 Hz is not above 2 Hz, so it is replaced by half the frequency
    // of 1 Hz, which is 0.5, even though this low-pass has no use for it.
    expect_number(m, "/parameters/bandwidth", 0.5);
    EXPECT_EQ(m.count("/poles"), 0u);
    EXPECT_EQ(m.count("/stages"), 0u);
    clean_up(dir);
}

// A C program rebuilds the digital filter from the JSON alone, every
// section (the first-order one with b2 = a2 = 0) after the input gain, and
// runs it beside "./filter.h" of the same command: an impulse, then a step,
// sample for sample the same.
TEST(Json, DiscreteJsonRebuildsTheFilterOfTheHeader) {
    const struct {
        std::vector<std::string> args;
        // The line the rebuilt program has to print. "0 1 0" means as many sections as the header,
        // one of them first-order, and no sample that differs.
        const char *expected;   // sections beyond the header's, first-order sections, differing samples
    } designs[] = {
        {{"--response", "chebyshev", "--order", "7", "--freq", "1629.489", "--ripple", "1.89", "--fs", "9590.823"},
         "0 1 0\n"},
        {{"--class", "high", "--freq", "43.081", "--fs", "134.91"}, "0 1 0\n"},
        {{"--class", "band", "--response", "butterworth", "--order", "3", "--freq", "1k", "--bandwidth", "300",
          "--fs", "8k"},
         "0 0 0\n"},
    };
    for (const auto &d : designs) {
        SCOPED_TRACE(d.args[1]);
        std::string dir = scratch_directory();
        std::vector<std::string> args{"design", "--circuit", "discrete", "--synth", "--json", "design.json"};
        args.insert(args.end(), d.args.begin(), d.args.end());
        ASSERT_EQ(run_tarnwick(args, dir).status, 0);
        std::map<std::string, std::string> m = leaves(dir + "/design.json");
        ASSERT_EQ(m.count("/realisation/gain"), 1u);
        // Skips the "# " in front of the length, so "# 4" gives 4. On a string shorter than two
        // characters substr throws, which ends the test with a failure.
        const int sections = std::atoi(m["/realisation/stages"].substr(2).c_str());
        std::string table;
        for (int i = 0; i < sections; i++) {
            const std::string s = "/realisation/stages/" + std::to_string(i) + "/";
            // The coefficients are pasted as text, never converted to double and printed again
            // here, so the C compiler reads the digits as the JSON reader gave them.
            table += "    {" + m[s + "b0"] + ", " + m[s + "b1"] + ", " + m[s + "b2"] + ", " + m[s + "a1"] + ", " +
                     m[s + "a2"] + "},\n";
        }
        // The samples are compared with !=, so the gain has to come first and the terms have to be
        // summed in the header's order; an equal formula with another rounding would count as
        // different. The states are not cleared between the two inputs: samples 0 to 1999 are the
        // impulse and its tail, 2000 to 3999 the step on top of what is left.
        const std::string program =
            "#include <stdio.h>\n"
            "#include \"filter.h\"\n"
            "static const double gain = " + m["/realisation/gain"] + ";\n"
            "static const double section[][5] = {\n" + table + "};\n"
            "#define SECTIONS (int)(sizeof section / sizeof section[0])\n"
            "int main(void)\n"
            "{\n"
            "    double x1[SECTIONS] = {0}, x2[SECTIONS] = {0}, y1[SECTIONS] = {0}, y2[SECTIONS] = {0};\n"
            "    tarnwick_filter f;\n"
            "    int n, i, differ = 0, first_order = 0;\n"
            "    tarnwick_filter_init(&f);\n"
            "    for (i = 0; i < SECTIONS; i++) first_order += section[i][2] == 0 && section[i][4] == 0;\n"
            "    for (n = 0; n < 4000; n++) {\n"
            "        const double in = n < 2000 ? (n == 0) : 1.0;\n"
            "        double x = gain * in;\n"
            "        for (i = 0; i < SECTIONS; i++) {\n"
            "            const double *c = section[i];\n"
            "            const double y = c[0] * x + c[1] * x1[i] + c[2] * x2[i] - c[3] * y1[i] - c[4] * y2[i];\n"
            "            x2[i] = x1[i];\n"
            "            x1[i] = x;\n"
            "            y2[i] = y1[i];\n"
            "            y1[i] = y;\n"
            "            x = y;\n"
            "        }\n"
            "        differ += x != tarnwick_filter_step(&f, in);\n"
            "    }\n"
            "    printf(\"%d %d %d\\n\", SECTIONS - TARNWICK_FILTER_SECTIONS, first_order, differ);\n"
            "    return 0;\n"
            "}\n";
        ASSERT_TRUE(g_file_set_contents((dir + "/rebuilt.c").c_str(), program.c_str(), -1, nullptr));
        // Building inside dir puts rebuilt.c beside the filter.h that the command wrote, which the
        // quoted include needs. The && chain gives a non-zero status as soon as one step fails,
        // and -Werror makes a compiler warning in the header or program fail the test.
        const std::string build = "cd '" + dir + "' && cc -std=c99 -Wall -Werror -o rebuilt rebuilt.c && ./rebuilt > result.txt";
        ASSERT_EQ(std::system(build.c_str()), 0) << program;
        gchar *result = nullptr;
        ASSERT_TRUE(g_file_get_contents((dir + "/result.txt").c_str(), &result, nullptr, nullptr));
        EXPECT_EQ(std::string(result), d.expected);
        g_free(result);
        clean_up(dir);
    }
}

}  // namespace
}  // namespace cli_test
