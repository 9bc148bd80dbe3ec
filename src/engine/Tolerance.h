#ifndef TARNWICK_TOLERANCE_H
#define TARNWICK_TOLERANCE_H

#include <cstdint>
#include <optional>
#include <string>

// The components' tolerances: each value drawn within +-tol of its nominal
// (uniform), or Gaussian with the tolerance at 3 sigma. Fractions; 0 where
// not set. The op-amp's GBW spread is drawn the same way.
enum class spread_shape { uniform, gauss };

struct tolerances {
    double r = 0, c = 0, gbw = 0;
    spread_shape shape = spread_shape::uniform;
    bool any() const { return r > 0 || c > 0 || gbw > 0; }
};
inline bool same_tolerances(const tolerances &a, const tolerances &b) {
    return a.r == b.r && a.c == b.c && a.gbw == b.gbw && a.shape == b.shape;
}

// The netlist's Monte Carlo block of the tolerances: its runs and seed, and
// whether it runs or stays commented out.
struct spice_monte_carlo {
    long runs;
    std::uint64_t seed;
    bool active;
};

// The grades offered, in percent.
constexpr double resistor_grades[] = {0.1, 0.5, 1, 2, 5};
constexpr double capacitor_grades[] = {1, 2, 5, 10};
constexpr int resistor_grade_count = 5, capacitor_grade_count = 4;

// The tolerance controls as the window, the command line and design files
// hold them: "1%", "gauss", "10%"; empty where not set.
struct tolerance_controls {
    std::string r, c, distribution, gbw_spread;
    bool empty() const { return r.empty() && c.empty() && distribution.empty() && gbw_spread.empty(); }
};

// The keys of the command line's options (--tolerance-r) and of the design
// file's [tolerance] group, in the order files list them.
extern const char *const tolerance_keys[];
constexpr int tolerance_key_count = 4;
bool is_tolerance_key(const std::string &key);

// Puts the control of `key` to `value` ("1%" or "1"; "" clears it); returns
// "" or why the value is not one it takes (t is then unchanged).
std::string set_tolerance(tolerance_controls &t, const std::string &key, const std::string &value);
const std::string &tolerance_text(const tolerance_controls &t, const std::string &key);

tolerances read_tolerances(const tolerance_controls &t);

#endif
