#ifndef TARNWICK_NODAL_ANALYSIS_H
#define TARNWICK_NODAL_ANALYSIS_H

#include <complex>
#include <string>
#include <vector>

#include "circuits/Stage_circuit.h"

#include "engine/Opamp_model.h"

// Modified nodal analysis of a circuit driven by 1 V at its input:
// (G + s C) x = b, unknowns the node voltages, then the source current and
// one output current per op-amp or gain block. Every entry is affine in s,
// so the determinant is a polynomial in s whose zeros are the circuit's
// natural frequencies.
struct nodal_system {
    int size = 0;
    int output = -1;           // unknown index of the output node
    int source_row = -1;       // the input source's current: the first branch
    int reactive = 0;          // capacitors and one-pole op-amps: the determinant's degree bound
    std::vector<double> G, C;  // row-major size x size
    std::vector<double> b;
    // Where 1/A(s) sits: each op-amp's row and the column of its output voltage.
    struct entry {
        int row, column;
    };
    std::vector<entry> gains;

    nodal_system(const circuit &c, const opamp_model &m);
    // The same circuit's system with op-amp m, from this one's with ideal
    // op-amps: the very entries the constructor gives, without the circuit.
    nodal_system with_opamp(const opamp_model &m) const;

private:
    void add_opamp_pole(const opamp_model &m);
};

// V(output) / V(input) at s (rad/s).
std::complex<double> transfer(const nodal_system &n, std::complex<double> s);
// The same on the real axis, every nonzero bit as the complex one's real part.
double transfer(const nodal_system &n, double s);
std::complex<double> determinant(const nodal_system &n, std::complex<double> s);

// The output's part of every unknown's equation at s: y with (G + s C)^T y
// = e_output, into y[0 .. size-1]. A current i into node k adds y[k] i to
// V(output), a voltage v in an op-amp's row (in series with its
// non-inverting input) y[row] v, and y[size - branches], the source's row,
// is V(output)/V(input). False for a singular system.
bool output_adjoint(const nodal_system &n, std::complex<double> s, std::complex<double> *y);
// The circuit nodal_system solves for op-amp m: with an output resistance,
// each op-amp drives its output through it from a node of its own
// ("Xamp_s1_drive", the resistor "Rout_s1"); with an input capacitance,
// "Cin_s1" across its inputs. c itself when m has neither.
circuit opamp_circuit(const circuit &c, const opamp_model &m);
// The unknown of a node of c, as nodal_system numbers them; -1 for ground
// or a node c does not have.
int unknown_of(const circuit &c, const std::string &node);

// The transfer function's two polynomials at s, from one elimination:
// the determinant and V(output) times it. Both 0 for a singular system.
struct transfer_terms {
    std::complex<double> numerator, denominator;
};
transfer_terms terms_at(const nodal_system &n, std::complex<double> s);
// The same on the real axis, as the complex ones give them there.
transfer_terms terms_at(const nodal_system &n, double s);
double determinant(const nodal_system &n, double s);

// The real coefficients, ascending in x = s / r, of a real polynomial of
// degree below M from its values at s = r e^(2 pi i k / M) for k = 0 .. M/2,
// the upper half of the circle (the lower half's are their conjugates): the
// inverse discrete Fourier transform.
std::vector<double> coefficients_from_circle(const std::vector<std::complex<double>> &upper, int M);
// The same into a[0 .. M-1].
void coefficients_from_circle(const std::complex<double> *upper, int M, double *a);
// r e^(2 pi i k / M) for 0 <= k < M, every bit as std::polar(r, 2 pi k / M).
std::complex<double> circle_point(double r, int k, int M);
// The M-th roots of unity on the real axis: w^0 = 1 and, for an even M, w^(M/2) = -1.
inline bool on_real_axis(int k, int M) { return k == 0 || 2 * k == M; }

// The determinant's coefficients in x = s / scale, ascending, with the
// leading ones that vanish beside the largest dropped: found by evaluating
// it on the circle |s| = scale and transforming back.
std::vector<double> denominator(const nodal_system &n, double scale);
// The leading coefficients that vanish beside the largest dropped: what is
// left of a coefficient that is zero is the rounding of the sum.
void drop_vanishing(std::vector<double> &a);

// The quadratic factor x^2 + u x + v of a polynomial (ascending
// coefficients) nearest the start, by Bairstow's iteration. False when it
// does not converge.
bool quadratic_factor(const std::vector<double> &a, double &u, double &v);

#endif
