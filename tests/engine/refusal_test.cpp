/*
 * Feeds the design calculation parameters it must refuse and checks the exact message, the
 * untouched record and the untouched files. A case is a row whose change function edits a record
 * that already holds a finished design; expect_refusal takes a snapshot, runs Calculate and
 * compares. previous_design resets and returns one static record, so a reference kept from an
 * earlier call sees the newer contents. The later tests cover the checks on their own, refusals
 * found only while computing, and the bandwidth limit that a message names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "engine_support.h"
#include "engine/Responses.h"

using namespace engine_test;

namespace {

using test_support::design_files;

// These texts are compared in full, trailing newline included, so a change of wording in the
// engine has to be repeated here.
const char *const order_message = "Prototype order must be from 1 to 20: the design holds at most 20 poles.\n";
const char *const bandpass_order_message =
    "Band-pass and band-stop prototype order must be from 1 to 10: such a design doubles it, "
    "and the design holds at most 20 poles.\n";
const char *const stopband_message = "Stopband attenuation must be a number above 3 dB and at most 300 dB.\n";
const char *const stopband_ripple_message = "Stopband attenuation must be above the ripple for an elliptic response.\n";
const char *const elliptic_ripple_message =
    "Elliptic ripple must be a number from 1e-5 dB up to, but not including, 3 dB: "
    "the response must fall through -3 dB between its pass band and its stop band.\n";
const char *const frequency_message = "Frequency must be a number from 1e-30 to 1e30 Hz.\n";
const char *const bandwidth_message =
    "Bandwidth must be a number from 1e-30 to 1e30 Hz, and from 1e-12 to 1e6 times the centre frequency.\n";
const char *const ripple_message = "Chebyshev ripple must be a number from 1e-5 to 100 dB.\n";
const char *const below_message =
    "The prototype cannot be normalised: its gain is below -3 dB already at 0.1 Hz; use less ripple.\n";
const char *const no_fall_message =
    "The prototype cannot be normalised: its gain does not fall below -3 dB by 10 Hz; use more ripple.\n";

const double inf = std::numeric_limits<double>::infinity();
const double not_a_number = std::numeric_limits<double>::quiet_NaN();

// A finished previous design with its files, as the program leaves them.
TFilter &previous_design() {
    static TFilter record;
    record = pristine();
    set(record, {Lowpass, Butterworth, 4, 1000});
    // The lambda can use record without capturing it because record is static.
    captured([] {
        EXPECT_FALSE(record.Calculate());
        bode_calc(record);
        record.step_calc();
    });
    // Fixed text, so that either file, if a later calculation rewrites it, no longer reads the
    // same.
    write("Circuit.txt", "circuit of an earlier design\n");
    write("out.c", "y = x;\n");
    return record;
}

// One case: change is applied to the finished design, then Calculate must return exactly message.
// An empty log means that the trace log is not compared, not that it has to be empty.
struct refused {
    const char *what;
    std::function<void(TFilter &)> change;
    std::string message;
    std::string log;   // what the trace log gains
};

// Every refusal leaves the record and every file as they were; Calculate
// returns the message and prints none of it (the design command says it).
void expect_refusal(const refused &r) {
    SCOPED_TRACE(r.what);
    TFilter &f = previous_design();
    r.change(f);
    // Taken after the change, so the refused parameters themselves are part of what Calculate must
    // leave alone.
    const TFilter before = f;
    std::vector<std::string> files;
    for (const std::string &p : design_files) files.push_back(read(p));
    // With the old log gone, whatever it holds afterwards comes from this one Calculate call.
    std::remove("tarnwick.log");
    std::string refusal;
    const std::string out = captured([&] { refusal = f.Calculate().message(); });
    EXPECT_EQ(refusal, r.message);
    EXPECT_EQ(out.find(shown_words(r.message)), std::string::npos) << out;
    expect_same_record(f, before);
    for (size_t i = 0; i < design_files.size(); i++) EXPECT_EQ(read(design_files[i]), files[i]) << design_files[i];
    if (!r.log.empty()) {
        EXPECT_EQ(read("tarnwick.log"), r.log);
    }
}

// Makes a change function that lays down the design and then runs extra, which sets fields that
// the design rows do not carry, such as stopband. extra runs last so that its values stand. Both
// are captured by value, so the function stays valid after the temporaries it was built from are
// gone.
template <typename T>
std::function<void(TFilter &)> with(design d, T extra) {
    return [d, extra](TFilter &f) {
        set(f, d);
        extra(f);
    };
}

std::function<void(TFilter &)> with(design d) {
    return with(d, [](TFilter &) {});
}

}  // namespace

TEST(Refusal, ParametersAloneDecide) {
    // 0xFFFFFFFF is what -1 becomes in a 32-bit unsigned order, and the upper limit catches it.
    // The last two bandwidth rows are inside the absolute range and fail on the ratio to the
    // centre: 1.1e6 Hz at 1 Hz is 1.1e6 times, above 1e6, and 0.5 Hz at 1e13 Hz is 5e-14 times,
    // below 1e-12. Where a log is given, the trace must hold the opening line and nothing after
    // it.
    const refused rows[] = {
        {"order 21", with({Lowpass, Butterworth, 21, 1000}), order_message, "<Calculate>\n"},
        {"negative order entry", with({Highpass, Chebyshev, 0xFFFFFFFFu, 1000}), order_message, "<Calculate>\n"},
        {"order 0", with({Lowpass, Butterworth, 0, 1000}), order_message, "<Calculate>\n"},
        {"Bessel order 21", with({Lowpass, Bessel, 21, 1000}), order_message, "<Calculate>\n"},
        {"band-pass order 11", with({Bandpass, Butterworth, 11, 1000}), bandpass_order_message, "<Calculate>\n"},
        {"band-stop order 11", with({Bandstop, Elliptic, 11, 1000}), bandpass_order_message, "<Calculate>\n"},
        {"band-stop bandwidth 0", with({Bandstop, Butterworth, 2, 1000, 0}), bandwidth_message, ""},
        {"inverse Chebyshev 3 dB down", with({Lowpass, InverseChebyshev, 5, 1000}, [](TFilter &f) { f.stopband = 3; }),
         stopband_message, "<Calculate>\n"},
        {"elliptic stopband nan", with({Highpass, Elliptic, 5, 1000}, [](TFilter &f) { f.stopband = not_a_number; }),
         stopband_message, ""},
        {"elliptic 301 dB", with({Lowpass, Elliptic, 5, 1000}, [](TFilter &f) { f.stopband = 301; }),
         stopband_message, ""},
        {"elliptic stopband below the ripple", with({Lowpass, Elliptic, 4, 1000, 100, 5}, [](TFilter &f) { f.stopband = 4; }),
         stopband_ripple_message, ""},
        {"elliptic 3 dB ripple", with({Bandpass, Elliptic, 4, 1000, 100, 3}), elliptic_ripple_message, ""},
        {"elliptic 1e-6 dB ripple", with({Lowpass, Elliptic, 4, 1000, 100, 1e-6}), elliptic_ripple_message, ""},
        {"Chebyshev 0 dB", with({Lowpass, Chebyshev, 3, 1000, 100, 0}), ripple_message, "<Calculate>\n"},
        {"Chebyshev nan dB", with({Lowpass, Chebyshev, 3, 1000, 100, not_a_number}), ripple_message, ""},
        {"Chebyshev 1e-6 dB", with({Lowpass, Chebyshev, 3, 1000, 100, 1e-6}), ripple_message, ""},
        {"Chebyshev 101 dB", with({Lowpass, Chebyshev, 4, 1000, 100, 101}), ripple_message, ""},
        {"frequency 0", with({Lowpass, Butterworth, 3, 0}), frequency_message, ""},
        {"frequency -5", with({Highpass, Butterworth, 3, -5}), frequency_message, ""},
        {"frequency nan", with({Lowpass, Bessel, 3, not_a_number}), frequency_message, ""},
        {"frequency inf", with({Lowpass, Bessel, 3, inf}), frequency_message, ""},
        {"frequency 1e31", with({Lowpass, Bessel, 3, 1e31}), frequency_message, ""},
        {"frequency 1e-31", with({Highpass, Bessel, 3, 1e-31}), frequency_message, ""},
        {"bandwidth nan", with({Bandpass, Butterworth, 2, 1000, not_a_number}), bandwidth_message, ""},
        {"bandwidth 0", with({Bandpass, Butterworth, 2, 1000, 0}), bandwidth_message, ""},
        {"bandwidth 1e7 times", with({Bandpass, Butterworth, 2, 1, 1.1e6}), bandwidth_message, ""},
        {"bandwidth 1e-13 times", with({Bandpass, Butterworth, 2, 1e13, 0.5}), bandwidth_message, ""},
        {"unknown shape", with({Lowpass, static_cast<shape_class>(7), 3, 1000}), "Unknown filter!\n",
         "<Calculate>\n"},
        {"unknown class", with({static_cast<filter_class>(7), Butterworth, 3, 1000}), "Unknown filter class\n",
         "<Calculate>\n"},
        {"unknown circuit",
         with({Lowpass, Butterworth, 3, 1000}, [](TFilter &f) { f.cclass = static_cast<circuit_class>(-1); }),
         "Unknown cclass!\n", "<Calculate>\n"},
    };
    for (const refused &r : rows) expect_refusal(r);
}

// The same checks, alone: they return the message and print and write nothing.
TEST(Refusal, CheckDesignWritesNothing) {
    TFilter &f = previous_design();
    set(f, {Bandpass, Chebyshev, 11, 1000});
    const TFilter before = f;
    std::remove("tarnwick.log");
    const std::string pfile = read("pfile.z");
    std::string refusal;
    EXPECT_EQ(captured([&] { refusal = f.check_design().message(); }), "");
    EXPECT_EQ(refusal, bandpass_order_message);
    expect_same_record(f, before);
    EXPECT_EQ(read("tarnwick.log"), "");
    EXPECT_EQ(read("pfile.z"), pfile);

    set(f, {Bandpass, Chebyshev, 10, 1000, 100, 0.5});
    // Order 10 is the largest a band-pass accepts: doubled, it fills exactly the 20 poles. An
    // empty message means accepted.
    EXPECT_EQ(captured([&] { refusal = f.check_design().message(); }), "");
    EXPECT_EQ(refusal, "");
}

// These parameters lie inside the plain ranges and fail only once the design is worked out: 3.6 dB
// and 1e-5 dB are both within the 1e-5 to 100 dB allowed for Chebyshev ripple, and 5000 Hz is just
// 5 times the centre frequency.
TEST(Refusal, InsideThePipeline) {
    const refused rows[] = {
        {"Chebyshev 3.6 dB, order 3", with({Lowpass, Chebyshev, 3, 1000, 100, 3.6}), below_message, ""},
        {"Chebyshev 1e-5 dB, order 1", with({Lowpass, Chebyshev, 1, 1000, 100, 1e-5}), no_fall_message, ""},
        {"Butterworth band-stop 5000 Hz wide", with({Bandstop, Butterworth, 3, 1000, 5000}),
         "The bandwidth is too wide for this odd-order band-stop design: at most 2001.58 Hz works here.\n", ""},
        {"Butterworth band-pass 5000 Hz wide", with({Bandpass, Butterworth, 3, 1000, 5000}),
         "The bandwidth is too wide for this odd-order band-pass design: at most 1998.39 Hz works here.\n", ""},
        // Bessel writes its own dump first: it must not stay behind
        {"Bessel band-pass 2000 Hz wide", with({Bandpass, Bessel, 3, 1000, 2000}),
         "The bandwidth is too wide for this odd-order band-pass design: at most 1509.68 Hz works here.\n", ""},
    };
    for (const refused &r : rows) expect_refusal(r);
}

// The widest bandwidth named in the message is one that works.
TEST(Refusal, NamedWidestBandwidthIsAccepted) {
    for (shape_class s : {Bessel, Butterworth, Chebyshev}) {
        // The limit is worded for odd orders, so only those are tried.
        for (unsigned n : {3u, 5u}) {
            SCOPED_TRACE(testing::Message() << "shape " << s << " order " << n);
            TFilter &f = previous_design();
            std::string refusal;
            // 1e5 Hz is 100 times the centre, well within the allowed ratio of 1e6 but far too
            // wide for an odd order, so the refusal has to name the limit.
            calculate(f, {Bandpass, s, n, 1000, 1e5, 1}, &refusal);
            const std::string lead = "at most ";
            const size_t at = refusal.find(lead);
            // An assertion, because the offset computed from at below means nothing if the phrase
            // was not found.
            ASSERT_NE(at, std::string::npos) << refusal;
            // strtod stops by itself at the " Hz" that follows the number.
            const double widest = std::strtod(refusal.c_str() + at + lead.size(), nullptr);
            calculate(f, {Bandpass, s, n, 1000, widest, 1}, &refusal);
            EXPECT_EQ(refusal, "");
            // Order 3 doubles to 6 poles, so this is st[2], the last pair. A Q of 0.5 is where a
            // complex pair meets on the real axis; above it the pair is still complex.
            EXPECT_GT(f.st[f.poles / 2 - 1].q, 0.5);
            // A ten-thousandth wider must be refused again, which pins the named figure from
            // above: for 1998.39 Hz that is about 0.2 Hz more, well beyond the last printed digit.
            calculate(f, {Bandpass, s, n, 1000, widest * 1.0001, 1}, &refusal);
            EXPECT_NE(refusal, "");
        }
    }
}
