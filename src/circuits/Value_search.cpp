#include "circuits/Value_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "circuits/Circuit_relations.h"
#include "circuits/Preferred_values.h"
#include "circuits/State_variable.h"

namespace {

using field = double built_stage::*;
constexpr double open = std::numeric_limits<double>::infinity();

// The stage's figures, or nothing when a value or a figure is unusable.
std::optional<relation_figures> usable_figures(const built_stage &s) {
    for (field f : {&built_stage::R1, &built_stage::R2, &built_stage::R3, &built_stage::C1,
                    &built_stage::C2, &built_stage::C3, &built_stage::Ra, &built_stage::Rb,
                    &built_stage::Rd})
        if (std::isnan(s.*f) || s.*f < 0) return std::nullopt;
    for (double v : {s.sv.R4, s.sv.R5, s.sv.R6, s.sv.R7, s.sv.R8, s.sv.R9, s.sv.R10})
        if (std::isnan(v) || v < 0) return std::nullopt;
    const relation_figures r = ideal_figures(s);
    if (std::isfinite(r.f0) && r.f0 > 0 && (s.kind == stage_kind::rc_lag || (std::isfinite(r.q) && r.q > 0)))
        return r;
    return std::nullopt;
}

bool usable(const built_stage &s) { return usable_figures(s).has_value(); }

// The gain error against the stage's aim; without one, the multiple-feedback
// band-pass's against -1, and the others have no gain to aim at.
double gain_error(const built_stage &s, const relation_figures &r) {
    if (s.aim > 0) return std::fabs(std::fabs(r.gain) / s.aim - 1);
    // The state-variable stage's own gain is 1 at its reference: without an
    // aim it decides between sets that meet f0, q and fz alike.
    if (s.kind == stage_kind::state_variable) return std::fabs(std::fabs(r.gain) - 1);
    if (s.kind != stage_kind::multiple_feedback || s.fclass != Bandpass) return 0;
    return std::fabs(-r.gain - 1);
}

// The error a search minimises: f0 and q as relation_error gives it, and
// with an aim the gain as well.
double stage_error(const built_stage &s, const relation_figures &r) {
    const double f0_error = std::fabs(r.f0 / design_f0(s) - 1);
    double e = s.kind == stage_kind::rc_lag ? f0_error : std::max(f0_error, std::fabs(r.q / s.q - 1));
    if (s.Tz > 0) e = std::max(e, std::fabs(r.fz / design_fz(s) - 1));
    return s.aim > 0 ? std::max(e, gain_error(s, r)) : e;
}

struct best {
    std::optional<built_stage> stage;
    double error = open, gain_miss = open;

    void offer(const built_stage &s) {
        const std::optional<relation_figures> r = usable_figures(s);
        if (!r) return;
        const double e = stage_error(s, *r), g = gain_error(s, *r);
        if (e < error || (e == error && g < gain_miss)) {
            stage = s;
            error = e;
            gain_miss = g;
        }
    }
};

// The member of E6 the value stands for and its two neighbours.
std::vector<double> capacitor_choices(double c, int capacitors) {
    const series e6 = preferred_series(static_cast<ee>(capacitors));
    const double m = nearest_member(c, e6);
    return {neighbours_of(m * (1 - 1e-6), e6).lower, m, neighbours_of(m * (1 + 1e-6), e6).upper};
}

// Rp = T/(q (C1 + C2)), R2 = T^2/(Rp C1 C2); R1 = R2 C1/((C1 + C2) g) for
// a centre gain of -g (the aim, or 1) and R3 = R1 Rp/(R1 - Rp), or no
// divider when that R1 is not above Rp.
void band_divider(built_stage &s) {
    const double Rp = s.T / (s.q * (s.C1 + s.C2));
    s.R2 = s.T * s.T / (Rp * s.C1 * s.C2);
    const double R1 = s.R2 * s.C1 / ((s.C1 + s.C2) * (s.aim > 0 ? s.aim : 1));
    if (R1 > Rp) {
        s.R1 = R1;
        s.R3 = R1 * Rp / (R1 - Rp);
    } else {
        s.R1 = Rp;
        s.R3 = open;
    }
}

// a r^2 - b r + c = 0: a set for each of its roots (both positive when
// real), the root taken into the set by `assign`.
template <typename Assign>
void sets_at_roots(std::vector<built_stage> &sets, built_stage &s, double a, double b, double c, Assign assign) {
    const double disc = b * b - 4 * a * c;
    if (!(disc >= 0)) return;
    for (double r : {(b + std::sqrt(disc)) / (2 * a), (b - std::sqrt(disc)) / (2 * a)}) {
        assign(r);
        sets.push_back(s);
    }
}

void sallen_key_resistors(built_stage s, std::vector<built_stage> &sets) {
    const double T = s.T, q = s.q;
    if (s.fclass == Lowpass && s.gain != 1) {
        // (C1 + (1 - K) C2) R1^2 - (T/q) R1 + T^2/C2 = 0, R2 = T^2/(R1 C1 C2)
        const double P = T * T / (s.C1 * s.C2), a = s.C1 + (1 - s.gain) * s.C2;
        const double b = T / q, c = s.C1 * P, disc = b * b - 4 * a * c;
        if (!(disc >= 0)) return;
        for (double r : {(b + std::sqrt(disc)) / (2 * a), (b - std::sqrt(disc)) / (2 * a)}) {
            if (!(r > 0) || !std::isfinite(r)) continue;
            s.R1 = r;
            s.R2 = P / r;
            sets.push_back(s);
        }
    } else if (s.fclass == Lowpass) {
        // R1 + R2 = T/(q C1), R1 R2 = T^2/(C1 C2)
        const double P = T * T / (s.C1 * s.C2);
        sets_at_roots(sets, s, 1, T / (q * s.C1), P, [&](double r) {
            s.R1 = r;
            s.R2 = P / r;
        });
    } else if (s.fclass == Highpass) {
        // (C1 + C2) R2^2 - (T/q) R2 + (1 - K) C2 T^2/(C1 C2) = 0
        const double P = T * T / (s.C1 * s.C2), a = s.C1 + s.C2, b = T / q;
        const double c = (1 - s.gain) * P * s.C2;
        s.R2 = s.gain == 1 ? T / (q * (s.C1 + s.C2))
                           : (b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
        s.R1 = P / s.R2;
        sets.push_back(s);
    } else {
        // R1 = R3 = R, R2 = 2R: w0 = 1/(R sqrt(C1 C2)); the gain sets q.
        s.R1 = s.R3 = T / std::sqrt(s.C1 * s.C2);
        s.R2 = 2 * s.R1;
        sets.push_back(s);
    }
}

void multiple_feedback_resistors(built_stage s, std::vector<built_stage> &sets) {
    const double T = s.T, q = s.q;
    if (s.fclass == Lowpass) {
        // R2 = x, R1 = x/g, R3 = y: (1 + g) y^2 - (T/(q C2)) y + T^2/(C1 C2) = 0,
        // x y = T^2/(C1 C2); g = 1 without an aim
        const double P = T * T / (s.C1 * s.C2), g = s.aim > 0 ? s.aim : 1;
        sets_at_roots(sets, s, 1 + g, T / (q * s.C2), P, [&](double y) {
            s.R3 = y;
            s.R2 = P / y;
            s.R1 = s.R2 / g;
        });
    } else if (s.fclass == Highpass) {
        s.R1 = T / (q * (s.C1 + s.C2 + s.C3));
        s.R2 = T * T / (s.R1 * s.C2 * s.C3);
        sets.push_back(s);
    } else {
        band_divider(s);
        sets.push_back(s);
    }
}

// An asked gain below what the Sallen and Key stage gives splits its R1
// into a divider of the same resistance.
void divide_for_asked_gain(const built_stage &s, std::vector<built_stage> &sets) {
    if (s.kind != stage_kind::sallen_key || !(s.aim > 0) || !std::isfinite(s.Rd)) return;
    for (built_stage &set : sets) {
        set.Rd = open;
        const double a = s.aim / std::fabs(ideal_figures(set).gain);
        if (a >= 1) continue;
        const double R = set.R1;
        set.R1 = R / a;
        set.Rd = R / (1 - a);
    }
}

// The exact resistor sets that meet T and q with the stage's capacitors.
std::vector<built_stage> exact_resistors(built_stage s) {
    std::vector<built_stage> sets;
    switch (s.kind) {
    case stage_kind::rc_lag:
        s.R1 = s.T / s.C1;
        sets.push_back(s);
        break;
    case stage_kind::state_variable:
        // R3 is the stage's level.
        state_variable_resistors(s, s.R3, s.aim > 0 ? s.aim : 1);
        sets.push_back(s);
        break;
    case stage_kind::sallen_key: sallen_key_resistors(s, sets); break;
    case stage_kind::multiple_feedback: multiple_feedback_resistors(s, sets); break;
    }
    divide_for_asked_gain(s, sets);
    return sets;
}

// The amplifier gain K that gives the design q with the chosen R1..R3 and
// C1, C2: from w0/q = (C2 (G1 + (1 - K) G3) + G2 (C1 + C2)) / (C1 C2).
double needed_gain(const built_stage &s) {
    const double G1 = 1 / s.R1 + 1 / s.Rd, G2 = 1 / s.R2, G3 = 1 / s.R3;
    const double w0 = std::sqrt(G2 * (G1 + G3) / (s.C1 * s.C2));
    const double damping = s.C1 * s.C2 * w0 / s.q;
    return 1 - (damping - G2 * (s.C1 + s.C2) - G1 * s.C2) / (G3 * s.C2);
}

// Every gain pair of the series, Ra over the decade from 10 kOhm and Rb up to
// three times Ra, in ascending Rb/Ra.
struct gain_pair {
    double ratio, Ra, Rb;
};

std::vector<gain_pair> all_gain_pairs(const series &t) {
    std::vector<gain_pair> pairs;
    for (int i = 0; i < t.count; i++) {
        const double Ra = neighbours_of(t.values[i] * gain_resistor, t).lower;
        for (double decade : {0.1, 1.0, 10.0})
            for (int j = 0; j < t.count; j++) {
                const double Rb = neighbours_of(t.values[j] * decade * gain_resistor, t).lower;
                if (Rb / Ra <= 3) pairs.push_back({Rb / Ra, Ra, Rb});
            }
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const gain_pair &a, const gain_pair &b) { return a.ratio < b.ratio; });
    return pairs;
}

// Each series' table built on its first use only (E96's is most of the work).
template <resistor_series series>
const std::vector<gain_pair> &gain_pairs_of() {
    static const std::vector<gain_pair> table = all_gain_pairs(resistor_table(series));
    return table;
}

const std::vector<gain_pair> &gain_pairs(resistor_series choice) {
    static const std::vector<gain_pair> none;
    switch (choice) {
    case resistor_series::e96: return gain_pairs_of<resistor_series::e96>();
    case resistor_series::e48: return gain_pairs_of<resistor_series::e48>();
    case resistor_series::e24: return gain_pairs_of<resistor_series::e24>();
    case resistor_series::e12: return gain_pairs_of<resistor_series::e12>();
    default: return none;
    }
}

// The Sallen and Key band-pass gain: the pairs whose Rb/Ra brackets the
// K - 1 that meets q with the chosen R1..R3, C1, C2 (q moves one way with K,
// f0 not at all), or a follower.
void offer_gain_pairs(best &b, built_stage s, const std::vector<gain_pair> &pairs) {
    const double K = needed_gain(s);
    if (!(K >= 1)) return;
    auto above = std::lower_bound(pairs.begin(), pairs.end(), K - 1,
                                  [](const gain_pair &p, double r) { return p.ratio < r; });
    for (auto p : {above - 1, above}) {
        if (p < pairs.begin() || p == pairs.end()) continue;
        s.Ra = p->Ra;
        s.Rb = p->Rb;
        s.gain = 1 + p->Rb / p->Ra;
        b.offer(s);
    }
    s.Ra = open;
    s.Rb = 0;
    s.gain = 1;
    b.offer(s);
}

// A Sallen and Key low-pass or high-pass amplifying to its aim: the pairs
// nearest Rb/Ra = K - 1 on either side (K sets q as well as the gain).
void offer_aimed_pairs(best &b, built_stage s, const std::vector<gain_pair> &pairs) {
    auto above = std::lower_bound(pairs.begin(), pairs.end(), s.aim - 1,
                                  [](const gain_pair &p, double r) { return p.ratio < r; });
    for (auto p = above - 2; p <= above + 1; ++p) {
        if (p < pairs.begin() || p >= pairs.end()) continue;
        s.Ra = p->Ra;
        s.Rb = p->Rb;
        s.gain = 1 + p->Rb / p->Ra;
        b.offer(s);
    }
}

// `k` members of the series at or below v and `k` at or above it.
std::vector<double> members_around(double v, const series &t, int k) {
    std::vector<double> out;
    const neighbours n = neighbours_of(v, t);
    double lower = n.lower, upper = n.upper;
    for (int i = 0; i < k; i++) {
        out.push_back(lower);
        if (upper != lower) out.push_back(upper);
        lower = neighbours_of(lower * (1 - 1e-6), t).lower;
        upper = neighbours_of(upper * (1 + 1e-6), t).upper;
    }
    return out;
}

// Every combination of the neighbours of the free resistors. The equal-
// component band-pass's q = 1/(3 - K) hangs on a small difference of R1,
// R3 and K: two neighbours on each side give the gain pair more to work with.
// The state-variable stage in the steps its figures part into: the loop's
// T from R3 to R6 with the capacitors (T^2 = R5 C1 R6 C2 R3/R4) and, for
// each such set, its q from the best R1 and R2 (q = sqrt(m T1/T2) / ((1 +
// m) b)); then for the loops nearest the design, Tz and the gain from the
// summing amplifier's resistors solved for that loop, each to its
// neighbours (State_variable.h).
void offer_state_variable(best &b, const built_stage &exact, const series &t) {
    const double level = exact.R3, gain = exact.aim > 0 ? exact.aim : 1;
    struct loop {
        double error;
        built_stage s;
    };
    std::vector<loop> loops;
    built_stage s = exact;
    const std::vector<double> R3s = members_around(exact.R3, t, 2), R4s = members_around(exact.sv.R4, t, 2),
                              R5s = members_around(exact.sv.R5, t, 2), R6s = members_around(exact.sv.R6, t, 2);
    for (double R3 : R3s)
        for (double R4 : R4s)
            for (double R5 : R5s)
                for (double R6 : R6s) {
                    const double m = R4 / R3, T1 = R5 * s.C1, T2 = R6 * s.C2;
                    const double f0_error = std::fabs(exact.T / std::sqrt(T1 * T2 / m) - 1);
                    const double ratio = (1 + m) * exact.q / std::sqrt(m * T1 / T2) - 1;  // R2/R1
                    if (!(ratio > 0)) continue;
                    double q_error = open;
                    for (double r1 : members_around(level / std::sqrt(ratio), t, 2))
                        for (double r2 : members_around(level * std::sqrt(ratio), t, 2)) {
                            const double e =
                                std::fabs(std::sqrt(m * T1 / T2) * (r1 + r2) / ((1 + m) * r1 * exact.q) - 1);
                            if (e < q_error) q_error = e, s.R1 = r1, s.R2 = r2;
                        }
                    s.R3 = R3;
                    s.sv.R4 = R4;
                    s.sv.R5 = R5;
                    s.sv.R6 = R6;
                    loops.push_back({std::max(f0_error, q_error), s});
                }
    constexpr std::size_t kept_loops = 8;
    const std::size_t kept = std::min(kept_loops, loops.size());
    std::partial_sort(loops.begin(), loops.begin() + kept, loops.end(),
                      [](const loop &x, const loop &y) { return x.error < y.error; });
    for (std::size_t i = 0; i < kept; i++) {
        s = loops[i].s;
        state_variable_summer(s, level, gain);
        std::vector<double *> summer;
        for (double *v : {&s.sv.R7, &s.sv.R8, &s.sv.R9, &s.sv.R10})
            if (std::isfinite(*v)) summer.push_back(v);
        std::vector<std::vector<double>> choices;
        for (double *v : summer) choices.push_back(members_around(*v, t, 2));
        std::vector<std::size_t> pick(summer.size(), 0);
        for (;;) {
            for (std::size_t k = 0; k < summer.size(); k++) *summer[k] = choices[k][pick[k]];
            b.offer(s);
            std::size_t k = 0;
            while (k < summer.size() && ++pick[k] == choices[k].size()) pick[k++] = 0;
            if (k == summer.size()) break;
        }
    }
}

void offer_neighbours(best &b, const built_stage &exact, resistor_series choice) {
    const series t = resistor_table(choice);
    if (exact.kind == stage_kind::state_variable) return offer_state_variable(b, exact, t);
    const bool sk_band = exact.kind == stage_kind::sallen_key && exact.fclass == Bandpass;
    const bool sk_amplified = ((exact.kind == stage_kind::sallen_key && !sk_band) || exact.buffered) && exact.Rb > 0;
    std::vector<field> free;
    switch (exact.kind) {
    case stage_kind::rc_lag: free = {&built_stage::R1}; break;
    case stage_kind::sallen_key:
        free = {&built_stage::R1, &built_stage::R2};
        if (sk_band) free.push_back(&built_stage::R3);
        if (std::isfinite(exact.Rd)) free.push_back(&built_stage::Rd);
        break;
    case stage_kind::state_variable: break;
    case stage_kind::multiple_feedback:
        // Without an aim the low-pass keeps R1 = R2, its gain of -1.
        free = {&built_stage::R1, &built_stage::R2};
        if (exact.fclass == Lowpass)
            free = exact.aim > 0 ? std::vector<field>{&built_stage::R1, &built_stage::R2, &built_stage::R3}
                                 : std::vector<field>{&built_stage::R1, &built_stage::R3};
        if (exact.fclass == Bandpass && std::isfinite(exact.R3)) free.push_back(&built_stage::R3);
        break;
    }
    std::vector<std::vector<double>> choices;
    for (field f : free)
        choices.push_back(members_around(
            exact.*f, t, sk_band && f != &built_stage::R2 && f != &built_stage::Rd ? 2 : 1));
    std::vector<std::size_t> pick(free.size(), 0);
    for (;;) {
        built_stage s = exact;
        for (std::size_t k = 0; k < free.size(); k++) s.*free[k] = choices[k][pick[k]];
        if (exact.kind == stage_kind::multiple_feedback && exact.fclass == Lowpass && !(exact.aim > 0))
            s.R2 = s.R1;
        if (sk_band)
            offer_gain_pairs(b, s, gain_pairs(choice));
        else if (sk_amplified)
            offer_aimed_pairs(b, s, gain_pairs(choice));
        else
            b.offer(s);
        std::size_t k = 0;
        while (k < free.size() && ++pick[k] == choices[k].size()) pick[k++] = 0;
        if (k == free.size()) break;
    }
}

}  // namespace

built_stage with_gain_pair(built_stage s) {
    if (s.kind != stage_kind::sallen_key || s.fclass != Bandpass) return s;
    if (s.gain == 1) {
        s.Ra = open;
        s.Rb = 0;
    } else {
        s.Ra = gain_resistor;
        s.Rb = (s.gain - 1) * gain_resistor;  // negative below 1: a gain block
    }
    return s;
}

std::optional<built_stage> rounded_each(const built_stage &synthesised, resistor_series choice) {
    const series t = resistor_table(choice);
    built_stage s = synthesised;
    if (s.kind == stage_kind::multiple_feedback && s.fclass == Bandpass) band_divider(s);
    for (field f : {&built_stage::R1, &built_stage::R2, &built_stage::R3, &built_stage::Rd})
        if (std::isfinite(s.*f) && s.*f > 0) s.*f = nearest_member(s.*f, t);
    if (s.kind == stage_kind::state_variable)
        for (double *v : {&s.sv.R4, &s.sv.R5, &s.sv.R6, &s.sv.R7, &s.sv.R8, &s.sv.R9, &s.sv.R10})
            if (std::isfinite(*v) && *v > 0) *v = nearest_member(*v, t);
    if (((s.kind == stage_kind::sallen_key && s.fclass != Bandpass) || s.buffered) && s.Rb > 0) {
        s.Rb = nearest_member(s.Rb, t);
        s.gain = 1 + s.Rb / s.Ra;
    }
    if (s.kind == stage_kind::sallen_key && s.fclass == Bandpass) {
        if (!(s.gain >= 1)) return std::nullopt;
        s = with_gain_pair(s);
        if (s.Rb > 0) {
            s.Rb = nearest_member(s.Rb, t);
            s.gain = 1 + s.Rb / s.Ra;
        }
    }
    if (!usable(s)) return std::nullopt;
    return s;
}

std::optional<built_stage> searched(const built_stage &synthesised, resistor_series choice) {
    const series t = resistor_table(choice);
    if (t.count == 0) return synthesised;
    best b;
    if (auto r = rounded_each(synthesised, choice)) b.offer(*r);
    if (synthesised.kind == stage_kind::sallen_key && synthesised.fclass == Bandpass &&
        !(synthesised.gain >= 1))
        return std::nullopt;
    // The multiple-feedback high-pass keeps C1 = C2, its gain of -1.
    const bool mf_high =
        synthesised.kind == stage_kind::multiple_feedback && synthesised.fclass == Highpass;
    const std::vector<double> first =
        capacitor_choices(mf_high ? synthesised.C2 : synthesised.C1, synthesised.capacitors);
    const std::vector<double> second =
        synthesised.kind == stage_kind::rc_lag
            ? std::vector<double>{0}
            : capacitor_choices(mf_high ? synthesised.C3 : synthesised.C2, synthesised.capacitors);
    for (double c1 : first)
        for (double c2 : second) {
            built_stage s = synthesised;
            s.C1 = c1;
            // With an aim its C1 is C2 times the gain.
            if (mf_high)
                s.C2 = c1, s.C3 = c2, s.C1 = s.aim > 0 ? s.aim * c1 : c1;
            else if (s.kind != stage_kind::rc_lag)
                s.C2 = c2;
            for (const built_stage &exact : exact_resistors(s)) offer_neighbours(b, exact, choice);
        }
    return b.stage;
}
