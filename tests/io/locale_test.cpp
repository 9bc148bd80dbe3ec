// Numbers are read and written as in the "C" locale whatever the process's
// locale is: under a decimal-comma locale the same entries give the same
// record, files, trace log and standard output, byte for byte.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "cli/Design_command.h"
#include "io/Number_format.h"
#include "io/Command_scope.h"
#include "io/Trace_log.h"
#include "support/files.h"
#include "support/record.h"

using namespace test_support;

namespace {

constexpr const char *comma_locale = "de_DE.UTF-8";

// The C and C++ locales of the process set to `name` for the scope.
class process_locale {
public:
    explicit process_locale(const char *name) : saved_c_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
        if (!ok_) return;
        try {
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error &) {
            ok_ = false;
        }
    }
    ~process_locale() {
        std::setlocale(LC_ALL, saved_c_.c_str());
        std::locale::global(saved_cpp_);
    }
    bool ok() const { return ok_; }

private:
    std::string saved_c_;
    std::locale saved_cpp_;
    bool ok_ = false;
};

struct entry {
    const char *dstring;
    controls c;
};

const entry entries[] = {
    {"F-d\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1000.5", "8000", "5", "0.99", "100"}},
    {"S-p\n", {"High-pass", "Bessel", "Rauch", "250.25", "8000", "4", "0.5", "100"}},
    {"T-d\n", {"Band-pass", "Butterworth", "Rauch", "1e3", "8000", "3", "0.5", "120.5"}},
    {"Syn\n", {"Band-pass", "Chebyshev", "Sallen and Key", " 0x1p10", "8000", "2", "0.25", "333.3"}},
    {"Syn\n", {"Low-pass", "Butterworth", "Rauch", "1234.5678", "8000", "7", "1", "100"}},
    {"Syn\n", {"High-pass", "Chebyshev", "Discrete", "999.9", "44100.5", "6", "0.1", "100"}},
    {"Syn\n", {"Low-pass", "Chebyshev", "Sallen and Key", "0.5", "8000", "3", "3.5", "100"}},
    {"F-d\n", {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "8000", "4", "1,5", "100"}},
};

struct outcome {
    TFilter f;
    std::string out, refusal;
    std::vector<std::string> files;
};

// Static storage: zero-filled and then constructed, as the global record starts.
const TFilter pristine;

outcome design_all() {
    outcome o;
    o.f = pristine;
    scratch_directory dir;
    o.out = captured([&] {
        start_trace_log();
        for (const entry &e : entries) o.refusal += design_command(o.f, e.dstring, e.c).refusal + "|";
    });
    for (const std::string &f : design_files) o.files.push_back(contents(f));
    o.files.push_back(contents(trace_log_path));
    return o;
}

}  // namespace

TEST(Locale, DecimalCommaLocaleChangesNothing) {
    const outcome c = design_all();
    process_locale comma(comma_locale);
    if (!comma.ok()) GTEST_SKIP() << comma_locale << " is not installed";
    const outcome de = design_all();
    EXPECT_EQ(first_difference(c.f, de.f), "");
    EXPECT_EQ(de.out, c.out);
    EXPECT_EQ(de.refusal, c.refusal);
    for (size_t i = 0; i < c.files.size(); i++) EXPECT_EQ(de.files[i], c.files[i]) << i;
    EXPECT_NE(c.files.back().find("Pole: -0."), std::string::npos) << "the log's %f lines";
}

// The entries read numbers as the command line does, in the "C" locale's
// form, with SI prefixes; no hexadecimal.
TEST(Locale, EntriesReadAsInTheCLocale) {
    process_locale comma(comma_locale);
    if (!comma.ok()) GTEST_SKIP() << comma_locale << " is not installed";
    const struct {
        const char *freq, *ripple;
        double frequency, chebyshev_ripple;
    } cases[] = {
        {"1000.5", "0.99", 1000.5, 0.99}, {"0.5", "0.5", 0.5, 0.5},
        {"  7.5e2xyz", "1,5", 750, 1},    {"0x1p4", ".25", 1, 0.25},
        {"4,7k", "100m", 4, 0.1},         {"4.7k", "1.5", 4700, 1.5},
    };
    for (const auto &k : cases) {
        TFilter f;
        read_controls(f, {"Low-pass", "Chebyshev", "Sallen and Key", k.freq, "8000", "4", k.ripple, "100"});
        EXPECT_EQ(f.frequency, k.frequency) << k.freq;
        EXPECT_EQ(f.ripple, k.chebyshev_ripple) << k.ripple;
    }
    EXPECT_EQ(fixed(-0.5), "-0.500000");
    EXPECT_EQ(general(1234.5678), "1234.57");
}
