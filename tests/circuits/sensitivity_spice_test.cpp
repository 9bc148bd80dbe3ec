// The sensitivities of f0 and q against central differences of ngspice's
// own solution of the stage's netlist, each part moved by +-1 %: f0 where
// the output's phase passes -90 degrees (+90 for the inverting stage), q
// the gain there over the gain at 0 Hz (an ideal op-amp).
#include <cmath>
#include <cstdio>
#include <string>

#include "circuits/Sensitivity.h"
#include "circuits/Spice_netlist.h"
#include "circuits/Stage_parts.h"
#include "as_built_support.h"
#include "circuits/Stage_circuit.h"

namespace {

using namespace as_built_test;

struct measured {
    bool ok;
    double f0, q;
};

measured measure(const built_stage &s, const std::string &name) {
    const double f0 = 1 / (two_pi * s.T);
    std::string text = spice_netlist({s}, {}, {10, f0 / 10, f0 * 10}, "sensitivity");
    text = text.substr(0, text.find(".ac "));
    // The output is inverted by the multiple-feedback stage: its phase is
    // 180 degrees at 0 Hz and 90 at f0.
    const char *at = s.kind == stage_kind::multiple_feedback ? "1.5707963267949" : "-1.5707963267949";
    char control[512];
    std::snprintf(control, sizeof control,
                  ".control\nac dec 4000 %.12g %.12g\nmeas ac fp when vp(s1_out)=%s\n"
                  "meas ac mp find vm(s1_out) when vp(s1_out)=%s\nmeas ac m0 find vm(s1_out) at=%.12g\n.endc\n.end\n",
                  f0 / 1000, f0 * 3, at, at, f0 / 1000);
    text += control;
    const std::string path = name + ".cir";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    FILE *p = popen(("ngspice -b '" + path + "' 2>&1").c_str(), "r");
    measured m{false, 0, 0};
    double mp = 0, m0 = 0;
    int found = 0;
    char line[512];
    while (p != nullptr && std::fgets(line, sizeof line, p)) {
        char key[32];
        double v;
        if (std::sscanf(line, "%31s = %lf", key, &v) != 2) continue;
        const std::string k = key;
        if (k == "fp") m.f0 = v, found++;
        if (k == "mp") mp = v, found++;
        if (k == "m0") m0 = v, found++;
    }
    if (p != nullptr) pclose(p);
    // At f0/1000 the gain is the one at 0 Hz within 1e-6 q^-2 of itself.
    m.ok = found == 3;
    m.q = mp / m0;
    return m;
}

struct spice_case {
    stage_kind kind;
    double f0, q;
};

TEST(SensitivitySpice, FiniteDifferencesOfNgspiceAgree) {
    const spice_case cases[] = {{stage_kind::sallen_key, 1000, 1.3}, {stage_kind::multiple_feedback, 2000, 2}};
    for (const spice_case &c : cases) {
        built_stage s = synthesised(c.kind, Lowpass, c.f0, c.q);
        s.R2 *= 1.3;
        SCOPED_TRACE(kind_name(c.kind));
        const stage_sensitivity ours = sensitivity_of(s, {}, {});
        const std::vector<stage_part> parts = stage_parts(s);
        ASSERT_EQ(parts.size(), ours.parts.size());
        for (std::size_t i = 0; i < parts.size(); i++) {
            built_stage up = s, down = s;
            parts[i].of(up) *= 1.01;
            parts[i].of(down) *= 0.99;
            const measured a = measure(up, "sens_up"), b = measure(down, "sens_down");
            ASSERT_TRUE(a.ok && b.ok) << parts[i].name;
            const double dx = std::log(1.01 / 0.99);
            EXPECT_NEAR(std::log(a.f0 / b.f0) / dx, ours.parts[i].f0, 2e-3) << parts[i].name;
            EXPECT_NEAR(std::log(a.q / b.q) / dx, ours.parts[i].q, 2e-3) << parts[i].name;
        }
    }
}

}  // namespace
