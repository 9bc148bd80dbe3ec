#ifndef TARNWICK_NUMBER_FORMAT_H
#define TARNWICK_NUMBER_FORMAT_H

#include <complex>
#include <iosfwd>
#include <string>

// Numbers for machines: the forms of standard output, the trace log, the
// files, the JSON, the netlist and filter.h, all as in the "C" locale
// whatever the process's locale is. The forms people read (engineering
// notation, read-outs) are Engineering_format's.

// %g with 6 significant digits, written at p; returns the end.
char *put_general(char *p, double d);
std::string general(double d);
// "(" re "," im ")", both parts general.
std::string complex_form(std::complex<double> c);
// `out << c` and `out << d`: on a stream in its default state with the "C"
// locale, the forms above, without the temporary stream and the locale's
// conversion the library's operators go through; on any other, those operators.
std::ostream &put_complex(std::ostream &out, std::complex<double> c);
std::ostream &put_general(std::ostream &out, double d);
// %f: six decimals.
std::string fixed(double d);
// %.*g: `digits` significant digits, the shortest form.
std::string general_digits(double v, int digits);
// A value as the netlist writes it: 12 significant digits.
std::string spice_number(double v);
// 17 significant digits, which read back to the same double, trailing zeros
// kept so that columns line up: filter.h's coefficients.
std::string c_literal(double v);
// The shortest text that reads back to v.
std::string shortest(double v);
// A tolerance as design files hold it: "1%", "0.5%".
std::string percent_text(double fraction);

// Whether every value from lo to hi prints the same in the general form
// with 6 and with 4 significant digits and in %0.3f (the step response's
// file and read-outs); may say no when unsure.
bool prints_alike(double lo, double hi);

// "x, y\n" for each of the n points, both general: a CSV file's lines.
std::string csv_lines(const double *x, const double *y, int n);

#endif
