// A resistor level puts each op-amp stage's middle resistor within one step
// of the capacitor series of the level, keeps f0 and q, and the range
// warnings say a level that avoids them.
#include <cstring>

#include "circuits/As_built.h"
#include "circuits/As_built_design.h"
#include "circuits/Circuit_relations.h"
#include "cli/Design_command.h"
#include "circuits/Impedance_level.h"
#include "io/Number_format.h"
#include "as_built_support.h"
#include "support/files.h"

namespace {

using namespace as_built_test;
using test_support::scratch_directory;

// The widest step between neighbours of each series.
double widest_step(const char *capacitors) {
    if (std::strcmp(capacitors, "E6") == 0) return 1.5;
    if (std::strcmp(capacitors, "E12") == 0) return 2.7 / 2.2;
    return 3.0 / 2.7;
}

TEST(ResistorLevel, MiddleResistorWithinOneCapacitorStepOfTheLevel) {
    scratch_directory dir;
    int checked = 0;
    for (const char *circuit : {"Sallen and Key", "Rauch"})
        for (const char *type : {"Low-pass", "High-pass", "Band-pass"})
            for (const char *response : {"Bessel", "Chebyshev"})
                for (const char *freq : {"1", "1000", "1000000"})
                    for (const char *level : {"1k", "10000", "470000"})
                        for (const char *capacitors : {"E6", "E12", "E24"})
                            for (const char *gain : {"", "12"}) {
                                SCOPED_TRACE(std::string(type) + " " + response + " " + circuit + " at " + freq +
                                             " Hz, level " + level + ", " + capacitors + ", gain " + gain);
                                const double f = std::stod(freq);
                                controls c{type, response, circuit, freq, "", "4", "1", general(f / 5)};
                                c.resistor_level = level;
                                c.capacitors = capacitors;
                                c.gain = gain;
                                TFilter record;
                                std::ostringstream sink;
                                std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
                                const command_outcome out = design_command(record, "Syn\n", c);
                                std::cout.rdbuf(saved);
                                ASSERT_EQ(out.refusal, "");
                                const double ohms = record.resistor_level;
                                for (const built_stage &s : built_stages(record)) {
                                    const double middle = middle_resistor(s);
                                    EXPECT_LE(std::max(middle / ohms, ohms / middle), widest_step(capacitors))
                                        << middle;
                                    EXPECT_LT(relation_error(s), 1e-9);
                                    checked++;
                                }
                            }
    EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// A 1 Hz low-pass at a 1 kOhm level needs capacitors above 10 uF: the
// warning names the levels that avoid it, and a level between them does.
TEST(ResistorLevel, RangeWarningsSayWhichLevelAvoidsThem) {
    scratch_directory dir;
    auto synthesis = [](const std::string &level, TFilter &record) {
        controls c{"Low-pass", "Butterworth", "Sallen and Key", "1", "", "5", "1", "1"};
        c.resistor_level = level;
        std::ostringstream sink;
        std::streambuf *saved = std::cout.rdbuf(sink.rdbuf());
        const command_outcome out = design_command(record, "Syn\n", c);
        std::cout.rdbuf(saved);
        EXPECT_EQ(out.refusal, "");
        return synthesis_warnings(record, out);
    };
    TFilter low;
    const std::vector<std::string> warned = synthesis("1k", low);
    ASSERT_FALSE(warned.empty());
    for (const std::string &w : warned)
        EXPECT_NE(w.find("; a resistor level from "), std::string::npos) << w;
    // Each stage's own range: its middle level brings it inside.
    const std::vector<built_stage> stages = built_stages(low);
    for (std::size_t i = 0; i < stages.size(); i++) {
        const level_range r = levels_inside(stages[i]);
        ASSERT_LT(r.least, r.most);
        TFilter moved;
        const std::vector<std::string> after = synthesis(general(std::sqrt(r.least * r.most)), moved);
        const std::string stage = "Stage " + std::to_string(i + 1) + " ";
        for (const std::string &w : after) EXPECT_NE(w.rfind(stage, 0), 0u) << w;
    }
    // Without a level the warnings read as before.
    TFilter own;
    for (const std::string &w : synthesis("", own)) EXPECT_EQ(w.find("resistor level"), std::string::npos) << w;
}

}  // namespace
