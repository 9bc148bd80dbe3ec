/*
 * Turns a designed filter into component values stage by stage, echoing them on standard output
 * while a text report builds up in memory for the report file. report_stages drives it: gains and
 * the headroom order are planned first if asked for, then come the second-order stages, the odd
 * order's lag and the cascade's gain. Each stage is worked on in place in the TFilter record in a
 * fixed order: synthesis, gain aim, impedance level, series values. Each step starts from the
 * values the one before left, so the order matters. The topology supplies what differs between
 * op-amp circuits.
 */
#include "circuits/Stage_report.h"
#include "io/Command_output.h"

#include <cmath>
#include <limits>
#include <iostream>
#include <locale>
#include <sstream>

#include "circuits/As_built_design.h"
#include "circuits/As_built.h"
#include "engine/Calcs.h"
#include "circuits/Circuit_relations.h"
#include "circuits/Gain_plan.h"
#include "circuits/Stage_order.h"
#include "circuits/Impedance_level.h"
#include "io/Constants.h"
#include "io/Messages.h"
#include "io/Output_file.h"
#include "io/Refusal.h"
#include "circuits/Preferred_values.h"
#include "engine/Enum_words.h"

namespace {

constexpr const char *separator = "*************************************\n";
constexpr const char *report_path = "./Circuit.txt";

// One layout serves both outputs: ": " and ", " give "R1: 10000, R2: 20000" on the echo, " = " and
// a newline give one part per line in the report.
void echo_components(std::ostream &out, const stage &s, bool R3, bool C3, const char *is,
                     const char *between) {
    out << "R1" << is << s.R1 << between << "R2" << is << s.R2;
    if (R3) out << between << "R3" << is << s.R3;
    out << "\n" << "C1" << is << s.C1 << between << "C2" << is << s.C2;
    if (C3) out << between << "C3" << is << s.C3;
    out << "\n";
}

// With an asked gain: the stage's pass-band gain as built (ideal op-amp).
void echo_stage_gain(std::ostream &out, const stage &s, stage_kind kind, const char *is) {
    // Computed from the parts as they now stand, so after rounding to a series it can differ from
    // the aim.
    out << "Stage gain" << is << ideal_figures(built_from(s, kind)).gain << "\n";
}

// The cascade's pass-band gain as built with an ideal op-amp, in dB.
std::string cascade_gain_line(const TFilter &f) {
    // A stream of its own keeps the fixed three decimals away from the report, whose component
    // values need the default format; a voltage gain of 2 reads 6.021 dB.
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line.setf(std::ios::fixed);
    line.precision(3);
    line << "Passband gain = " << passband_gain_db(record_stages(f), {}, f.frequency) << " dB";
    return line.str();
}

// i counts from 0 but is shown from 1, so the echo's "Stage 1" is "Stage = 0" in the report.
void heading(const topology &t, unsigned i) {
    command_out() << "\n" << separator << "Second order stage: " << t.name << "\n" << "Stage " << i + 1 << "\n";
}

// Reports the report's state so far and the refusal; "" goes on.
refusal finish(const std::ostringstream &report, const refusal &refused) {
    output_file(report_path, report.str());
    return refused;
}

}  // namespace

// A failed write is reported but does not replace the class message: the process still ends
// through exit_unknown_class.
void unknown_stage_fclass(const std::string &report) {
    const std::string why = write_whole(report_path, report);
    if (!why.empty()) report_unwritable(report_path, why);
    exit_unknown_class(messages::unknown_stage_class);
}

// R = 10 kOhm rounded through C = T / R to E6, then R = T / C exactly.
refusal TFilter::first_order_stage(std::ostringstream &report, double aim) {
    stage &lag = st[poles / 2];
    lag.fclass = fclass;
    double T = std::fabs(lag.T);
    // For T = 159.15 us, T / R1 is 15.9 nF, C1 becomes 15 nF and R1 is recomputed as about 10610
    // ohms, which keeps T exact.
    lag.R1 = 10000;
    lag.C1 = nearest(T / lag.R1, _e6);
    lag.R1 = T / lag.C1;
    switch (lag.fclass) {
    case Bandpass: return refusal{messages::odd_bandpass_stage};
    case Lowpass:
    case Highpass: break;
    default: unknown_stage_fclass(report.str());
    }
    // Infinite Rd means no input divider, and infinite Ra with Rb = 0 a plain follower;
    // realise_aim may change this next.
    lag.Rd = std::numeric_limits<double>::infinity();
    lag.aim = 0;
    lag.buffered = buffer;
    lag.gain = 1;
    lag.Ra = std::numeric_limits<double>::infinity();
    lag.Rb = 0;
    if (buffer && aim > 0) realise_aim(lag, stage_kind::rc_lag, aim);
    // C1 is already an E6 value, so rescaling is needed only for an asked level or another
    // capacitor series; without a level the present R1 serves as the target.
    if (level_asked || capacitor_series != _e6)
        scale_to_level(lag, stage_kind::rc_lag, 0, level_asked ? resistor_level : lag.R1, capacitor_series);
    // Comes last because any later scaling would move the values off their series again.
    if (!take_series_values(lag, stage_kind::rc_lag, series, capacitor_series)) return refusal{messages::series_unreachable};
    command_out() << "\n" << separator << "First order stage:\n"
              << "R1: " << lag.R1 << "\nC1: " << lag.C1 << "\n";
    // The lag's text ends without a newline, so each optional line below starts with one.
    report << "First order stage:\n" << "R1 = " << lag.R1 << "\nC1 = " << lag.C1;
    if (buffer) {
        command_out() << "Buffered: non-inverting op-amp, gain " << lag.gain << "\n";
        report << "\nBuffered: non-inverting op-amp";
        if (lag.Rb > 0) report << "\nRa = " << lag.Ra << "\nRb = " << lag.Rb;
    }
    if (gain_asked) report << "\nStage gain = " << ideal_figures(built_from(lag, stage_kind::rc_lag)).gain;
    return "";
}

namespace {

// Each stage's aim: with an asked gain, the cascade's shared out within the
// stages' ranges; for headroom, the stages in ascending q (f.stage_slot).
refusal plan_stage_gains(TFilter &f, const topology &t, double *aims) {
    gain_range ranges[max_poles / 2 + 1];
    // The odd order's lag follows the pairs: order 5 has pairs at 0 and 1 and the lag at 2.
    for (std::uint32_t i = 0; i < f.poles / 2 + f.poles % 2; i++) {
        // Works on a copy, so the trial synthesis below leaves the record as it was.
        stage s = f.st[i];
        s.fclass = f.fclass;
        s.gain = t.stage_gain;
        const bool lag = i == f.poles / 2;
        s.buffered = lag && f.buffer;
        // Only the band-pass's range hangs on its values; its synthesis prints nothing.
        if (!lag && s.fclass == Bandpass) (s.*t.synthesise[Bandpass])();
        const stage_kind k = lag ? stage_kind::rc_lag : kind_of(f.cclass);
        ranges[i] = stage_gain_range(s, k);
        // Without an asked gain the stage's own gain stands, which the headroom ordering still
        // needs.
        aims[i] = own_gain(s, k);
    }
    if (f.gain_asked) {
        const refusal refused = plan_gains(f, ranges, aims);
        if (refused) return refused;
    }
    if (f.headroom_order) {
        arrange_for_headroom(f, ranges, aims, f.stage_slot);
        // Set as soon as one pair has left its own slot; the lag is not part of the ordering.
        for (std::uint32_t i = 0; i < f.poles / 2; i++) f.stage_order_used |= f.stage_slot[i] != i;
    }
    return "";
}

// The second-order stage i: synthesised, brought to its aim, level and
// series, echoed and reported.
refusal report_pair_stage(TFilter &f, const topology &t, std::uint32_t i, double aim, std::ostringstream &report) {
    const stage_kind kind = kind_of(f.cclass);
    stage &s = f.st[i];
    s.fclass = f.fclass;
    s.gain = t.stage_gain;
    // The range tests must come first, since the class then indexes a table of four; a null entry
    // is a class this topology does not build.
    if (s.fclass < Lowpass || s.fclass > Bandstop || !t.synthesise[s.fclass]) unknown_stage_fclass(report.str());
    if (t.heading_before_synthesis) heading(t, i);
    void (stage::*const synthesise)() = t.synthesise[s.fclass];
    (s.*synthesise)();
    // Clears divider, aim and buffering before realise_aim, so nothing from an earlier use of the
    // record carries over.
    s.Rd = std::numeric_limits<double>::infinity();
    s.aim = 0;
    s.buffered = false;
    if (f.gain_asked) realise_aim(s, kind, aim);
    // Without an asked level the middle resistor of the stage as built is the target, which keeps
    // the level roughly where synthesis put it.
    if (f.level_asked || f.capacitor_series != _e6)
        scale_to_level(s, kind, f.gain_asked ? aim : 0,
                       f.level_asked ? f.resistor_level : middle_resistor(built_from(s, kind)),
                       f.capacitor_series);
    if (!take_series_values(s, kind, f.series, f.capacitor_series))
        return refusal{messages::series_unreachable};
    report << class_spellings.rows[s.fclass].heading << "\n";
    if (!t.heading_before_synthesis) heading(t, i);
    report << "Stage = " << i << "\n" << t.name << "\n";
    if (s.Tz > 0) {
        command_out() << "Notch: fz = " << 1 / (two_pi * s.Tz) << "\n";
        report << "fz = " << 1 / (two_pi * s.Tz) << "\n";
    }
    if (t.reports_gain) {
        command_out() << "Gain = " << s.gain << "\n";
        report << "Gain = " << s.gain << "\n";
    }
    const bool R3 = t.has_R3(s.fclass), C3 = t.has_C3(s.fclass);
    echo_components(command_out(), s, R3, C3, ": ", ", ");
    echo_components(report, s, R3, C3, " = ", "\n");
    const std::vector<named_value> further = further_parts(s, kind_of(f.cclass));
    for (const named_value &v : further) report << v.name << " = " << v.value << "\n";
    // The state-variable stage's are most of its parts: on the echo too.
    for (std::size_t k = 0; kind == stage_kind::state_variable && k < further.size(); k++)
        command_out() << further[k].name << ": " << further[k].value << (k + 1 < further.size() ? ", " : "\n");
    if (f.gain_asked) {
        echo_stage_gain(command_out(), s, kind, ": ");
        echo_stage_gain(report, s, kind, " = ");
    }
    return "";
}

}  // namespace

refusal report_stages(TFilter &f, const topology &t) {
    std::ostringstream report;
    report.imbue(std::locale::classic());   // decimal points whatever the global locale
    // Filled only by plan_stage_gains; the calls below pass 0, meaning no aim, unless a gain was
    // asked for.
    double aims[max_poles / 2 + 1];
    f.stage_order_used = false;
    // Starts from the identity order, which stands unless headroom ordering rearranges it.
    for (std::uint32_t i = 0; i <= max_poles / 2; i++) f.stage_slot[i] = i;
    if (f.gain_asked || f.headroom_order) {
        const refusal refused = plan_stage_gains(f, t, aims);
        if (refused) return refused;
    }
    report << "Order = " << f.poles << "\n";
    for (std::uint32_t i = 0; i < f.poles / 2; i++) {
        const refusal refused = report_pair_stage(f, t, i, f.gain_asked ? aims[i] : 0, report);
        if (refused) return refused;
    }
    if (f.poles % 2 == 1) {
        const refusal refused =
            f.first_order_stage(report, f.gain_asked && f.buffer ? aims[f.poles / 2] : 0);
        if (refused) return finish(report, refused);
        // Closes the lag's last line so that the cascade's gain starts on a new one.
        if (f.gain_asked) report << "\n";
    }
    if (f.gain_asked) {
        const std::string line = cascade_gain_line(f);
        command_out() << line << "\n";
        report << line << "\n";
    }
    command_out() << separator;
    return finish(report, "");
}
