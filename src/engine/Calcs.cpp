#include "engine/Calcs.h"
#include "io/Command_scope.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/Design_limits.h"
#include "io/Messages.h"
#include "io/Number_format.h"
#include "io/Output_file.h"
#include "io/Refusal.h"

TFilter filter;

// The fields of an asked gain and the buffer start as without them.
stage::stage()
    : Tz(0.0), pole(0.0, 0.0), zero(0.0, 0.0), Rd(std::numeric_limits<double>::infinity()), aim(0),
      buffered(false) {}

TFilter::TFilter()
    : fclass(Lowpass), cclass(SallKey), sclass(Bessel), frequency(1.0), gain(1.0),
      poles(3), zeroes(0), type('0'), fmax(2.0), tmax(2.0), ripple(0.1), stopband(40.0), bandwidth(0.25),
      a0(design_point_gain), digital(), series(resistor_series::exact), gbw(0), built{}, built_count(0),
      built_series(resistor_series::exact), built_gbw(0), built_gain_asked(false),
      built_headroom_order(false), built_level_asked(false), built_buffer(false), built_resistor_level(0),
      built_capacitors(_e6), built_gain_db(0), built_resp{}, gain_asked(false), gain_db(0),
      headroom_order(false), stage_slot{0, 1, 2, 3, 4, 5}, stage_order_used(false), level_asked(false),
      resistor_level(0), capacitor_series(_e6), buffer(false) {}

namespace {

bool in_range(double v, double lo, double hi) { return v >= lo && v <= hi; }

refusal class_refusal(const TFilter &f) {
    if (f.sclass < Bessel || f.sclass > Elliptic) return refusal{messages::unknown_shape};
    if (f.fclass < Lowpass || f.fclass > Bandstop) return refusal{messages::unknown_class};
    if (f.cclass < SallKey || f.cclass > StateVariable) return refusal{messages::unknown_circuit};
    return {};
}

refusal order_refusal(const TFilter &f) {
    if (f.fclass == Bandpass || f.fclass == Bandstop) {
        if (f.poles < 1 || f.poles > max_poles / 2) return refusal{messages::bandpass_order};
    } else if (f.poles < 1 || f.poles > max_poles) {
        return refusal{messages::order};
    }
    return {};
}

refusal parameter_refusal(const TFilter &f) {
    if (!in_range(f.frequency, least_frequency_hz, largest_frequency_hz)) return refusal{messages::frequency};
    if ((f.fclass == Bandpass || f.fclass == Bandstop) &&
        !(in_range(f.bandwidth, least_frequency_hz, largest_frequency_hz) &&
          in_range(f.bandwidth / f.frequency, least_relative_bandwidth, largest_relative_bandwidth)))
        return refusal{messages::bandwidth};
    if (f.sclass == Chebyshev && !in_range(f.ripple, least_ripple_db, largest_ripple_db))
        return refusal{messages::ripple};
    if ((f.sclass == InverseChebyshev || f.sclass == Elliptic) &&
        !(f.stopband > design_point_db && f.stopband <= largest_stopband_db))
        return refusal{messages::stopband};
    if (f.sclass == Elliptic && !(f.stopband > f.ripple)) return refusal{messages::stopband_not_above_ripple};
    if (f.sclass == Elliptic && !(f.ripple >= least_ripple_db && f.ripple < design_point_db))
        return refusal{messages::elliptic_ripple};
    return {};
}

// After normalisation, with the prototype's real pole sigma in the middle
// slot: the real pole becomes one section only while bw <= 2 f / |sigma|.
// A band-stop's real pole sigma gives a complex pair only while bw < 2 f |sigma|.
refusal bandwidth_refusal(const TFilter &f) {
    if ((f.fclass != Bandpass && f.fclass != Bandstop) || f.poles % 2 == 0) return {};
    const double sigma = std::fabs(f.st[f.poles / 2].pole.real());
    const double widest = f.fclass == Bandpass ? 2 * f.frequency / sigma : 2 * f.frequency * sigma;
    if (f.bandwidth <= widest * (1 - bandwidth_margin)) return {};
    // Printed a little inside the limit, so that the figure shown is accepted.
    return refusal{(f.fclass == Bandpass ? messages::bandwidth_too_wide : messages::bandstop_too_wide) + general(widest * (1 - 10 * bandwidth_margin)) +
                   messages::bandwidth_too_wide_end};
}

bool finite(std::complex<double> c) { return std::isfinite(c.real()) && std::isfinite(c.imag()); }

// The responses need every pair to be a stable complex pair (q > 0.5) and
// the lag to be a stable real pole.
refusal stage_refusal(const TFilter &f) {
    bool sound = true;
    for (unsigned i = 0; i < f.poles; i++) sound = sound && finite(f.st[i].pole);
    for (unsigned j = 0; j < f.poles / 2; j++)
        sound = sound && std::isfinite(f.st[j].T) && f.st[j].T > 0 &&
                std::isfinite(f.st[j].q) && f.st[j].q > 0.5;
    if (f.poles % 2) sound = sound && std::isfinite(f.tau) && f.tau < 0;
    if (sound) return {};
    return refusal{messages::unstable_stages};
}

// The prototypes with zeros are 3 dB down at 1 rad/s as they come.
bool normalised_as_generated(const TFilter &f) { return f.sclass == InverseChebyshev || f.sclass == Elliptic; }

// "" or the refusal the generator printed.
refusal generate_prototype(TFilter &f) {
    f.zeroes = 0;
    for (stage &s : f.st) s.zero = 0;
    switch (f.sclass) {
    case Bessel: {
        refusal refused = f.bessel();
        if (!refused) f.sort();
        return refused;
    }
    case Butterworth: f.butterworth(); break;
    case Chebyshev: f.chebyshev(); break;
    case InverseChebyshev:
        f.inverse_chebyshev();
        f.sort();
        f.sort_zeros();
        break;
    case Elliptic:
        f.elliptic();
        f.sort();
        f.sort_zeros();
        break;
    }
    return "";
}

void list_prototype(TFilter &f) {
    command_out() << "***** Prototype filter *****\n";
    for (unsigned i = 0; i < f.poles; i++) {
        put_complex(command_out() << "Pole: ", f.st[i].pole) << "\n";
        f.log("Pole: " + fixed(f.st[i].pole.real()) + " + i." + fixed(f.st[i].pole.imag()));
    }
    command_out() << "****************************\n";
}

refusal design(TFilter &f) {
    refusal refused = generate_prototype(f);
    if (refused) return refused;
    list_prototype(f);
    f.ts_and_qs();
    if (!normalised_as_generated(f)) refused = f.Proto_normalise();
    if (!refused) refused = bandwidth_refusal(f);
    if (!refused) refused = f.transform();
    if (refused) return refused;
    f.ts_and_qs();
    // The notches are the stages', known only now: after the list's dump.
    if (const std::string notches = f.notch_dump(); !notches.empty())
        output_file("pfile.z", f.pole_dump(f.type) + notches, messages::unable_pfile);
    return stage_refusal(f);
}

}  // namespace

refusal TFilter::check_design() const {
    refusal r = class_refusal(*this);
    if (!r) r = order_refusal(*this);
    if (!r) r = parameter_refusal(*this);
    return r;
}

// The files wait until the design is through: a refusal leaves the record
// and "pfile.z" as they were.
refusal TFilter::Calculate() {
    command_scope command;
    log("<Calculate>");
    refusal refused = check_design();
    if (refused) return refused;
    const TFilter before = *this;
    refused = design(*this);
    if (refused) {
        *this = before;
        return refused;
    }
    command.commit();
    log("</Calculate>");
    return "";
}
