// An asked pass-band gain, proven by ngspice on the written "Circuit.cir"
// (ideal op-amp) at the reference frequency of the class: every class,
// response and topology, odd and even orders, gains from -20 to +40 dB;
// gains a circuit cannot give are refused and change nothing.
#include <cstring>
#include <future>
#include <regex>

#include "cli/Design_command.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "as_built_support.h"
#include "support/files.h"

namespace {

using namespace as_built_test;
using test_support::contents;
using test_support::design_files;
using test_support::scratch_directory;

// The text fields go into `controls` unchanged. The gain stays a number because it is both turned
// into text for the design and compared with the simulated result.
struct gain_case {
    const char *type, *response, *circuit, *order, *resistors;
    double gain_db;
    bool buffer = false;  // the odd order's first-order stage buffered
};

// The first group gives 2 x 3 x 3 x 2 x 5 = 180 designs, the buffered one 2 x 2 x 2 x 5 = 40 more.
std::vector<gain_case> table() {
    std::vector<gain_case> cases;
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass", "Band-pass"})
            for (const char *response : {"Bessel", "Butterworth", "Chebyshev"})
                for (const char *order : {"3", "4"})
                    for (double gain : {-20.0, 0.0, 6.0, 17.3, 40.0})
                        cases.push_back({type, response, circuit, order, "Exact", gain});
    // 75 dB is more than the 40 dB one op-amp stage can give but within the 80 dB of two, so these
    // designs succeed only when the gain is spread over several stages.
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass"})
            for (const char *response : {"Bessel", "Chebyshev"})
                for (double gain : {-20.0, 0.0, 17.3, 40.0, 75.0})
                    cases.push_back({type, response, circuit, "5", "Exact", gain, true});
    return cases;
}

// The netlist swept at one frequency: the reference of the class.
std::string probed(std::string netlist, double hz) {
    // The pattern stops before the line's end, so the netlist keeps its line structure. Equal
    // start and stop with one point make ngspice return a single row.
    return std::regex_replace(netlist, std::regex("\\.ac lin [^\\n]*"),
                              ".ac lin 1 " + general(hz) + " " + general(hz));
}

// For f = 1000 Hz a low-pass is measured at 0.01 Hz and a high-pass at 1e8 Hz, five decades into
// the pass band, where the response's own slope no longer counts. A band-pass is measured at f
// itself.
double reference_hz(const char *type, double f) {
    if (std::strcmp(type, "Low-pass") == 0) return f * 1e-5;
    if (std::strcmp(type, "High-pass") == 0) return f * 1e5;
    return f;
}

// `spice` holds a result only when `refusal` is empty, so the refusal must be checked before
// calling get().
struct run {
    std::string refusal;
    std::future<spice_output> spice;
};

// A Sallen and Key high-pass stage only amplifies.
bool refused_by_design(const gain_case &k) {
    return std::strcmp(k.circuit, "Sallen and Key") == 0 && std::strcmp(k.type, "High-pass") == 0 &&
           k.gain_db < 0;
}

TEST(AskedGain, NgspiceGivesItAtTheReferenceFrequency) {
    const std::vector<gain_case> cases = table();
    scratch_directory top;
    std::vector<run> runs(cases.size());
    const double f = 1000;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const gain_case &k = cases[i];
        // Each design gets its own directory because its files are written under fixed names in
        // the working directory. The path has to be absolute, as the next chdir starts from inside
        // this one.
        const std::string dir = top.path() + "/" + std::to_string(i);
        mkdir(dir.c_str(), 0755);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        TFilter filter;
        controls c{k.type, k.response, k.circuit, "1000", "", k.order, "1", "150"};
        c.resistors = k.resistors;
        c.gain = general(k.gain_db);
        if (k.buffer) c.first_order = "Buffered";
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        const command_outcome out = design_command(filter, "Syn\n", c);
        std::cout.rdbuf(saved);
        runs[i].refusal = out.refusal;
        if (!out.refusal.empty()) continue;
        const std::string netlist = probed(contents("Circuit.cir"), reference_hz(k.type, f));
        // The netlist is read before the thread starts and copied into it, and the probe's name
        // carries the full directory. Later iterations can therefore change the process-wide
        // working directory while this simulation still runs.
        runs[i].spice = std::async(std::launch::async, ngspice, netlist, dir + "/probe");
    }
    ASSERT_EQ(chdir(top.path().c_str()), 0);
    for (std::size_t i = 0; i < cases.size(); i++) {
        const gain_case &k = cases[i];
        SCOPED_TRACE(std::string(k.type) + " " + k.response + " " + k.circuit + " order " + k.order +
                     " at " + general(k.gain_db) + " dB" + (k.buffer ? ", buffered" : ""));
        if (refused_by_design(k)) {
            // Position 0 means that the refusal begins with the message; the range that follows it
            // is not compared here.
            EXPECT_EQ(runs[i].refusal.find(messages::gain_outside), 0u) << runs[i].refusal;
            continue;
        }
        EXPECT_EQ(runs[i].refusal, "");
        // A refused design started no simulation, so there is no future to get.
        if (!runs[i].refusal.empty()) continue;
        const spice_output out = runs[i].spice.get();
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(out.complaints.empty()) << out.complaints.front();
        ASSERT_EQ(out.rows.size(), 1u);
        // The magnitude is taken directly as the gain, which relies on an AC input of 1 V: 17.3 dB
        // is expected as about 7.33. The tolerance of 0.05 dB is about 0.6 % in magnitude.
        EXPECT_NEAR(20 * std::log10(out.rows[0].vm), k.gain_db, 0.05);
    }
}

// Text that is no gain, and a gain beyond what the stages give, are refused
// with their message; the record and every file stay as they were.
TEST(AskedGain, RefusalsChangeNothing) {
    struct refusal_case {
        const char *what, *type, *circuit, *order, *gain, *message;
    };
    // The first three fail as input and get the general gain message, even 250, which is a number.
    // The others are valid numbers just outside what the circuit gives, such as 40.5 against 40 or
    // -81 against -80, and their message states the range.
    const refusal_case cases[] = {
        {"text", "Low-pass", "Sallen and Key", "3", "loud", messages::gain},
        {"a unit after it", "Low-pass", "Rauch", "3", "6 dB", messages::gain},
        {"beyond the range", "Low-pass", "Rauch", "3", "250", messages::gain},
        {"one op-amp's most", "Low-pass", "Sallen and Key", "3",
         "40.5", "This circuit cannot be built for the asked gain: it gives from -40.00 dB to 40.00 dB"},
        {"two op-amps' least", "Low-pass", "Rauch", "4",
         "-81", "This circuit cannot be built for the asked gain: it gives from -80.00 dB to 80.00 dB"},
        {"a Sallen and Key high-pass below 0 dB", "High-pass", "Sallen and Key", "5",
         "-0.1", "This circuit cannot be built for the asked gain: it gives from 0.00 dB to 80.00 dB"},
    };
    for (const refusal_case &k : cases) {
        SCOPED_TRACE(k.what);
        scratch_directory dir;
        TFilter f;
        // An accepted design comes first, so that there is a filled record and a set of files
        // which the refused one could damage. Its 12 dB differs from every gain tried afterwards.
        controls before{"Low-pass", "Butterworth", "Sallen and Key", "1000", "", "3", "1", "100"};
        before.gain = "12";
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        ASSERT_EQ(design_command(f, "Syn\n", before).refusal, "");
        std::vector<std::string> files;
        for (const std::string &p : design_files) files.push_back(contents(p));
        // This copy is taken after the accepted design and before the refused one; the file
        // contents above are saved at the same point.
        const TFilter kept = f;
        controls c{k.type, "Butterworth", k.circuit, "1000", "", k.order, "1", "100"};
        c.gain = k.gain;
        const command_outcome out = design_command(f, "Syn\n", c);
        std::cout.rdbuf(saved);
        EXPECT_EQ(out.refusal.find(k.message), 0u) << out.refusal;
        // The message must also reach the console, not just the returned outcome. The sink holds
        // the output of both designs, so it is searched rather than compared.
        EXPECT_NE(sink.str().find(k.message), std::string::npos);
        for (std::size_t i = 0; i < design_files.size(); i++)
            EXPECT_TRUE(contents(design_files[i]) == files[i]) << design_files[i];
        // A byte comparison also catches a value that was recomputed and differs only in its last
        // bits.
        EXPECT_EQ(std::memcmp(f.built_resp, kept.built_resp, sizeof f.built_resp), 0);
        EXPECT_EQ(f.gain_db, kept.gain_db);
        EXPECT_EQ(f.cclass, kept.cclass);
    }
}

}  // namespace

