#ifndef TARNWICK_NUMBER_FORMAT_H
#define TARNWICK_NUMBER_FORMAT_H

#include <complex>
#include <string>

// The number forms of standard output, the trace log and the files, all as
// in the "C" locale whatever the process's locale is.

// %g with 6 significant digits, written at p; returns the end.
char *put_general(char *p, double d);
std::string general(double d);
// "(" re "," im ")", both parts general.
std::string complex_form(std::complex<double> c);
// %f: six decimals.
std::string fixed(double d);

// Whether every value from lo to hi prints the same in the general form
// with 6 and with 4 significant digits and in %0.3f (the step response's
// file and read-outs); may say no when unsure.
bool prints_alike(double lo, double hi);

// "x, y\n" for each of the n points, both general: a CSV file's lines.
std::string csv_lines(const double *x, const double *y, int n);

#endif
