#ifndef TARNWICK_ELLIPTIC_FUNCTIONS_H
#define TARNWICK_ELLIPTIC_FUNCTIONS_H

// Jacobi elliptic functions and integrals of a modulus k given with its
// complement k' = sqrt(1 - k^2), both to full precision (a modulus near 1 is
// known only through its complement), by the descending Landen
// transformation, i.e. the arithmetic-geometric mean (Abramowitz and Stegun
// 16.4 and 17.6).

struct modulus {
    double k, kc;   // k and k' = sqrt(1 - k^2)
};

// k from k' and k' from k, without cancellation.
modulus from_k(double k);
modulus from_kc(double kc);

// The complete integral K(k) = pi / (2 AGM(1, k')).
double complete_integral(const modulus &m);

// The incomplete integral F(phi, k) of the first kind, 0 <= phi < pi/2.
double incomplete_integral(double phi, const modulus &m);

struct jacobi {
    double sn, cn, dn;
};
jacobi jacobi_functions(double u, const modulus &m);
// The same at u[0 .. count - 1] into out.
void jacobi_functions(const double *u, int count, const modulus &m, jacobi *out);

// The modulus whose nome is exp(log_q), log_q < 0: k = theta2^2/theta3^2
// or k' = theta4^2/theta3^2 = the same of the complementary nome
// exp(pi^2/log q), whichever of the two nomes is the smaller.
modulus modulus_of_nome(double log_q);

#endif
