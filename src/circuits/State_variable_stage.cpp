#include <cmath>

#include "engine/Calcs.h"
#include "circuits/Preferred_values.h"
#include "circuits/Stage_report.h"
#include "circuits/State_variable.h"
#include "io/Messages.h"
#include "io/Refusal.h"

namespace {

// The resistors sit about 10 kOhm, as the other syntheses'.
constexpr double own_level = 10000;

}  // namespace

// C1 = C2 from E6 at T / 10 kOhm, the resistors exactly about 10 kOhm; a
// gain of 1 at the stage's reference.
void stage::synthesise_SV() {
    C1 = C2 = nearest(T / own_level, _e6);
    C3 = 0;
    Ra = std::numeric_limits<double>::infinity();
    Rb = 0;
    realise_state_variable(*this, own_level, 1);
}

namespace {
// R1 to R3 and C1, C2 in every class (R4 to R10 are its further parts).
const topology state_variable = {"State variable", 1.0, false, true,
                                 {&stage::synthesise_SV, &stage::synthesise_SV, &stage::synthesise_SV,
                                  &stage::synthesise_SV},
                                 [](filter_class) { return true; }, [](filter_class) { return false; }};
}  // namespace

refusal TFilter::Synth_StateVariable() {
    for (std::uint32_t i = 0; i < poles / 2; i++)
        if (!state_variable_buildable(st[i].q)) return refusal{messages::state_variable_low_q};
    return report_stages(*this, state_variable);
}
