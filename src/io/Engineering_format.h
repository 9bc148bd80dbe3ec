#ifndef TARNWICK_ENGINEERING_FORMAT_H
#define TARNWICK_ENGINEERING_FORMAT_H

// Numbers for people: engineering notation with SI prefixes, the tables'
// and read-outs' figures, and the tick values of an axis. Always with a
// decimal point, whatever the locale. The forms files hold are
// Number_format's.

#include <string>
#include <vector>

// v in engineering notation to `digits` significant digits, trailing zeros
// kept: 44.72 ns, 1.000 kHz, -3.010 dB; 0 is "0 unit". The unit may be empty.
std::string engineering(double v, const char *unit, int digits = 4);

// v rounded to 5 significant digits under a prefix from p to G, trailing
// zeros dropped: "19.1 kΩ", "6.8 nF", "1 kHz"; "—" when not finite.
std::string engineering_trimmed(double v, const std::string &unit);

// A tick value: as short as it can be (500 Hz, 1.5 kHz, 2 kHz).
std::string tick_label(double v, const char *unit);

// %.*f: `decimals` decimals.
std::string fixed_decimals(double v, int decimals);
// A value that rounds to 0 at half_unit reads as 0, not "-0.00".
double unsigned_zero(double v, double half_unit);

// The 6-digit general form, or `missing` where v is not finite.
std::string figure_or(double v, const char *missing);
// The general form followed by " unit", or alone for an empty unit.
std::string figure_with_unit(double v, const char *unit);
// A fraction as a percentage: "97.5 %".
std::string percent_figure(double fraction);
// How far a ratio is from 1, signed, in percent: "+0.012 %"; "—" when not finite.
std::string signed_change(double ratio);
// dB with two decimals: "+0.35 dB", "-1.20 dB", "+0.00 dB" for what rounds to 0.
std::string signed_db(double db);
// dB with two decimals and no sign of its own: "-3.01 dB", "0.00 dB".
std::string db_text(double db);
// A gain in dB with two decimals, as it rounds: "-3.01 dB", "-0.00 dB".
std::string db_of_gain(double gain);
// |db| and where it is: "1.204 dB at 1234.5 Hz".
std::string db_at_hz(double db, double hz);
// 4 significant digits and Hz: "1234 Hz".
std::string hz_text(double hz);

// Multiples of a 1-2-5 step inside [lo, hi], about `count` of them.
std::vector<double> linear_ticks(double lo, double hi, int count);

// The powers of ten inside [lo, hi] (lo > 0).
std::vector<double> decade_ticks(double lo, double hi);

#endif
