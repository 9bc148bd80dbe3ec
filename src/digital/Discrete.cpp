#include "engine/Stage_iir.h"
#include "io/Command_output.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <locale>
#include <sstream>

#include "engine/Calcs.h"
#include "io/Constants.h"
#include "io/Messages.h"
#include "io/Output_file.h"
#include "io/Refusal.h"
#include "digital/Bilinear_sections.h"

void iir::transform(filter_class fclass, double Omega_ac, double q, double Omega_z_ac) {
    digital_section s;
    if (Omega_z_ac > 0) {
        bilinear_notch(fclass, Omega_ac, q, Omega_z_ac, s);
    } else if (!bilinear_pair(fclass, Omega_ac, q, s)) {
        b0 = s.b0;
        command_out() << messages::unknown_section_class;
        return;
    }
    a0 = s.a0;
    a1 = s.a1;
    a2 = s.a2;
    b0 = s.b0;
    b1 = s.b1;
    b2 = s.b2;
    command_out() << "a0 =" << a0 << "\n";
    command_out() << "(" << b0 << "+(z^-1)*" << b1 << "+(z^-2)*" << b2 << ")/(" << 1.0
              << "+(z^-1)*" << a1 << "+(z^-2)*" << a2 << ")\n";
    // Zero-frequency gain. At z = 1 the denominator 1 + a1 + a2 is exactly
    // 4/a0, the bilinear image of the analog 1 at s = 0; summing a1 and a2
    // instead cancels to 0 (an infinite gain) once fc is far below fs.
    command_out() << "-->" << (b0 + b1 + b2) * a0 / 4 << "\n";
    command_out() << "[a0 = 1.0, a1 =" << a1 << ", a2 =" << a2 << "; b0 =" << b0 << ", b1 =" << b1
              << ", b2 =" << b2 << "]\n";
}

void iir::write(int stage, std::string &out_c) const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "y%1d = -a%1d1*y%1d[1] - a%1d2*y%1d[2] + b%1d0*x%1d[0] + b%1d1*x%1d[1] + "
                  "b%1d2*x%1d[2];\n",
                  stage, stage, stage, stage, stage, stage, stage, stage, stage, stage, stage);
    out_c += line;
}

namespace {

refusal sampling_refusal(double fc, double fs, double omega_ac) {
    const char *message = nullptr;
    // Written as "not below" so that a non-numeric fc or fs is refused too.
    if (!(fc < fs / 2)) message = messages::above_half_sampling;
    // transform divides by omega_ac^2: with fs some 1e154 times fc that
    // overflows and every coefficient comes out 0 or not a number.
    else if (!std::isfinite(1 / (omega_ac * omega_ac))) message = messages::sampling_too_high;
    if (!message) return {};
    std::ostringstream text;
    text.imbue(std::locale::classic());   // decimal points whatever the global locale
    text << message << "Here fc = " << fc << " and fs = " << fs << "\n";
    return refusal{text.str()};
}

}  // namespace

// "./out.c" is rewritten whole by every realisation, with the lines of the
// stages before a refusal.
refusal TFilter::bilinear() {
    log("<bilinear transformation>");
    std::string out_c;
    for (std::uint32_t i = 0; i < poles / 2; i++) {
        double fc = 1 / (st[i].T * two_pi);
        double fs = samplingfreq;
        double omega = normalise(fc, fs);
        double omega_ac = std::tan(omega / 2);
        const refusal refused = sampling_refusal(fc, fs, omega_ac);
        if (refused) {
            if (i > 0) output_file("./out.c", out_c);
            return refused;
        }
        command_out() << "\nStage " << i << "\nomega =" << omega << "\n";
        command_out() << "omega_ac =" << omega_ac << "\n";
        // The whole section prewarped as one, its zeros moved as its poles:
        // omega_z_ac / omega_ac = T / Tz, as in the analog stage.
        const double omega_z_ac = st[i].Tz > 0 ? omega_ac * (st[i].T / st[i].Tz) : 0;
        if (omega_z_ac > 0) command_out() << "omega_z_ac =" << omega_z_ac << "\n";
        command_out() << "\n";
        st[i].iir1.transform(fclass, omega_ac, st[i].q, omega_z_ac);
        st[i].iir1.write(i, out_c);
    }
    // An order-1 design has no pair: its "./out.c" is empty, not an earlier design's.
    output_file("./out.c", out_c);
    log("</bilinear transformation>");
    return "";
}
