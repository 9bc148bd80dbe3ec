#include "circuits/Nodal_analysis.h"

#include <cmath>

#include "io/Constants.h"

namespace {

using cplx = std::complex<double>;

// A stage's system fits on the stack; a larger one goes to the heap. The
// response is evaluated at every plotted frequency, so no allocation per point.
constexpr int stack_unknowns = 16;

// 1/d by Smith's method: no overflow for large parts, and without the
// library's full complex division, which dominated the elimination.
cplx reciprocal(cplx d) {
    if (std::fabs(d.real()) >= std::fabs(d.imag())) {
        const double r = d.imag() / d.real(), den = d.real() + d.imag() * r;
        return {1 / den, -r / den};
    }
    const double r = d.real() / d.imag(), den = d.imag() + d.real() * r;
    return {r / den, -1 / den};
}
double reciprocal(double d) { return 1 / d; }

// |re| + |im| picks the pivot as well as the modulus, at no square root.
double size_of(cplx z) { return std::fabs(z.real()) + std::fabs(z.imag()); }
double size_of(double d) { return std::fabs(d); }

// LU with partial pivoting in place; returns the determinant and solves for
// rhs when given one, its unknowns from `first` on (the back substitution
// needs no others for them). `singular` tells a singular matrix from a determinant
// of tiny entries that underflows to 0 while the solution is fine. Real
// entries (s on the real axis) take the same steps as complex ones with
// zero imaginary parts, at a quarter of the work.
template <typename T>
T eliminate(T *m, int n, T *rhs, bool &singular, int first = 0) {
    singular = false;
    T det = 1;
    for (int k = 0; k < n; k++) {
        int pivot = k;
        double largest = size_of(m[k * n + k]);
        for (int i = k + 1; i < n; i++)
            if (const double size = size_of(m[i * n + k]); size > largest) {
                pivot = i;
                largest = size;
            }
        if (m[pivot * n + k] == T(0)) {
            singular = true;
            return 0;
        }
        if (pivot != k) {
            // Left of column k nothing is read again.
            for (int j = k; j < n; j++) std::swap(m[k * n + j], m[pivot * n + j]);
            if (rhs) std::swap(rhs[k], rhs[pivot]);
            det = -det;
        }
        const T d = m[k * n + k];
        det *= d;
        m[k * n + k] = reciprocal(d);  // kept for the back substitution
        // A stage's matrix is mostly zeros: only the pivot row's nonzero
        // columns change the rows below.
        int used[stack_unknowns], count = 0;
        const bool sparse = n <= stack_unknowns;
        if (sparse)
            for (int j = k + 1; j < n; j++)
                if (m[k * n + j] != T(0)) used[count++] = j;
        for (int i = k + 1; i < n; i++) {
            // A zero below the pivot leaves its row as it is: f would be 0.
            if (m[i * n + k] == T(0)) continue;
            const T f = m[i * n + k] * m[k * n + k];
            if (f == T(0)) continue;
            if (sparse)
                for (int c = 0; c < count; c++) m[i * n + used[c]] -= f * m[k * n + used[c]];
            else
                for (int j = k + 1; j < n; j++) m[i * n + j] -= f * m[k * n + j];
            if (rhs) rhs[i] -= f * rhs[k];
        }
    }
    if (rhs) {
        for (int k = n - 1; k >= first; k--) {
            T sum = rhs[k];
            for (int j = k + 1; j < n; j++) sum -= m[k * n + j] * rhs[j];
            rhs[k] = sum * m[k * n + k];
        }
    }
    return det;
}


// The matrix and the right-hand side, written whole before they are read:
// left uninitialised, as std::complex's constructor would zero 2.5 kB per
// elimination, a fifth of a small system's time.
template <typename T = cplx>
struct workspace {
    union storage {
        storage() {}
        T entries[stack_unknowns * stack_unknowns + stack_unknowns];
    } fixed;
    std::vector<T> spill;
    T *m, *x;
    explicit workspace(int n) {
        T *p = fixed.entries;
        if (n > stack_unknowns) {
            spill.resize(static_cast<std::size_t>(n) * n + n);
            p = spill.data();
        }
        m = p;
        x = p + static_cast<std::size_t>(n) * n;
    }
};

template <typename T>
void matrix_at(const nodal_system &n, T s, T *m) {
    for (std::size_t i = 0; i < n.G.size(); i++) m[i] = n.G[i] + s * n.C[i];
}

// Every node name in the order the unknowns number them: the input, then
// each element's as it first appears.
template <typename F>
void each_node(const circuit &c, F &&visit) {
    visit(c.input);
    for (const element &e : c.elements) {
        visit(e.a);
        if (e.kind != part::gain_block) visit(e.b);
        if (e.kind == part::opamp || e.kind == part::gain_block) visit(e.out);
    }
}

}  // namespace

int unknown_of(const circuit &c, const std::string &name) {
    if (name == ground_node) return -1;
    std::vector<const std::string *> seen;
    each_node(c, [&](const std::string &n) {
        if (n == ground_node) return;
        for (const std::string *s : seen)
            if (*s == n) return;
        seen.push_back(&n);
    });
    for (std::size_t i = 0; i < seen.size(); i++)
        if (*seen[i] == name) return static_cast<int>(i);
    return -1;
}

circuit opamp_circuit(const circuit &c, const opamp_model &m) {
    if (!(m.rout > 0) && !(m.cin > 0)) return c;
    circuit r = c;
    for (const element &e : c.elements) {
        if (e.kind != part::opamp) continue;
        if (m.cin > 0) r.elements.push_back({part::capacitor, "Cin" + e.name.substr(4), e.a, e.b, "", m.cin});
        if (!(m.rout > 0)) continue;
        const std::string inner = e.name + "_drive";
        for (element &o : r.elements)
            if (o.kind == part::opamp && o.name == e.name) o.out = inner;
        r.elements.push_back({part::resistor, "Rout" + e.name.substr(4), inner, e.out, "", m.rout});
    }
    return r;
}

namespace {

// The circuit's nodes numbered as they first appear, ground -1; a stage has
// a handful of nodes.
class node_numbers {
public:
    explicit node_numbers(const circuit &c) { index_.reserve(3 * c.elements.size() + 1); }  // at most three new nodes per element
    int operator()(const std::string &name) {
        if (name == ground_node) return -1;
        if (const int i = find(name); i >= 0) return i;
        index_.push_back(&name);
        return static_cast<int>(index_.size()) - 1;
    }
    int count() const { return static_cast<int>(index_.size()); }

private:
    int find(const std::string &name) const {
        for (std::size_t i = 0; i < index_.size(); i++)
            if (*index_[i] == name) return static_cast<int>(i);
        return -1;
    }
    std::vector<const std::string *> index_;
};

double &entry_at(nodal_system &n, std::vector<double> &M, int i, int j) { return M[i * n.size + j]; }

void add_admittance(nodal_system &n, std::vector<double> &M, int i, int j, double y) {
    if (i >= 0) entry_at(n, M, i, i) += y;
    if (j >= 0) entry_at(n, M, j, j) += y;
    if (i >= 0 && j >= 0) {
        entry_at(n, M, i, j) -= y;
        entry_at(n, M, j, i) -= y;
    }
}

// The source (1 V at the input, its current the first branch unknown at
// row `nodes`), then each element's entries in G and C, each op-amp's and
// gain block's branch in the rows after it.
void stamp_elements(nodal_system &n, const circuit &c, node_numbers &node, int nodes) {
    std::vector<double> &G = n.G, &C = n.C;
    int row = nodes;
    n.source_row = row;
    if (const int in = node(c.input); in >= 0) {
        entry_at(n, G, in, row) += 1;
        entry_at(n, G, row, in) += 1;
    }
    n.b[row] = 1;
    for (const element &e : c.elements) {
        switch (e.kind) {
        case part::resistor: add_admittance(n, G, node(e.a), node(e.b), 1 / e.value); break;
        case part::capacitor:
            add_admittance(n, C, node(e.a), node(e.b), e.value);
            n.reactive++;
            break;
        case part::opamp: {
            // The output current enters the output node; the row says
            // v_out / A(s) = v+ - v-, 1/A(s) added last.
            row++;
            const int p = node(e.a), q = node(e.b), o = node(e.out);
            entry_at(n, G, o, row) += 1;
            if (p >= 0) entry_at(n, G, row, p) -= 1;
            if (q >= 0) entry_at(n, G, row, q) += 1;
            n.gains.push_back({row, o});
            break;
        }
        case part::gain_block: {
            row++;
            const int p = node(e.a), o = node(e.out);
            entry_at(n, G, o, row) += 1;
            entry_at(n, G, row, o) += 1;
            entry_at(n, G, row, p) -= e.value;
            break;
        }
        }
    }
}

}  // namespace

nodal_system::nodal_system(const circuit &whole, const opamp_model &m) {
    const bool real = m.rout > 0 || m.cin > 0;
    circuit built;
    if (real) built = opamp_circuit(whole, m);
    const circuit &c = real ? built : whole;
    node_numbers node(c);
    each_node(c, node);
    // An input or output no element touches is a node of its own: the
    // input then drives nothing, and the output's empty row makes the system
    // singular.
    node(c.input);
    node(c.output);
    const int nodes = node.count();
    int branches = 1;
    for (const element &e : c.elements)
        if (e.kind == part::opamp || e.kind == part::gain_block) branches++;
    size = nodes + branches;
    G.assign(size * size, 0.0);
    C.assign(size * size, 0.0);
    b.assign(size, 0.0);
    stamp_elements(*this, c, node, nodes);
    output = node(c.output);
    add_opamp_pole(m);
}

// Only the op-amp's own row holds these entries: added after the rest, they
// sum as they would in element order.
void nodal_system::add_opamp_pole(const opamp_model &m) {
    // 1/A(s) = 1/A0 + s / (2 pi gbw); a given A0 alone is a flat gain
    if (m.ideal() && !m.a0_given) return;
    for (const entry &g : gains) {
        G[g.row * size + g.column] += 1 / m.a0;
        if (m.ideal()) continue;
        C[g.row * size + g.column] += 1 / (two_pi * m.gbw);
        reactive++;
    }
}

nodal_system nodal_system::with_opamp(const opamp_model &m) const {
    nodal_system n = *this;
    n.add_opamp_pole(m);
    return n;
}

namespace {

// The output's unknown and the determinant of the system at s.
template <typename T>
struct solution {
    T output, det;
    bool singular;
};

template <typename T>
solution<T> solved(const nodal_system &n, T s) {
    workspace<T> w(n.size);
    matrix_at(n, s, w.m);
    for (int i = 0; i < n.size; i++) w.x[i] = n.b[i];
    solution<T> r;
    r.det = eliminate(w.m, n.size, w.x, r.singular, n.output);
    r.output = w.x[n.output];
    return r;
}

template <typename T>
T solved_transfer(const nodal_system &n, T s) {
    const solution<T> r = solved(n, s);
    return r.singular ? T(std::nan("")) : r.output;
}

}  // namespace

cplx transfer(const nodal_system &n, cplx s) { return solved_transfer(n, s); }
double transfer(const nodal_system &n, double s) { return solved_transfer(n, s); }

bool output_adjoint(const nodal_system &n, cplx s, cplx *y) {
    workspace w(n.size);
    const int size = n.size;
    for (int i = 0; i < size; i++)
        for (int j = 0; j < size; j++) w.m[i * size + j] = n.G[j * size + i] + s * n.C[j * size + i];
    for (int i = 0; i < size; i++) w.x[i] = i == n.output ? 1 : 0;
    bool singular;
    eliminate(w.m, size, w.x, singular);
    for (int i = 0; i < size; i++) y[i] = w.x[i];
    return !singular;
}

cplx determinant(const nodal_system &n, cplx s) {
    workspace w(n.size);
    matrix_at(n, s, w.m);
    bool singular;
    return eliminate(w.m, n.size, static_cast<cplx *>(nullptr), singular);
}

namespace {

template <typename T>
transfer_terms terms_of(const nodal_system &n, T s) {
    const solution<T> r = solved(n, s);
    if (r.singular) return {0, 0};
    return {r.output * r.det, r.det};
}

}  // namespace

transfer_terms terms_at(const nodal_system &n, double s) { return terms_of(n, s); }
transfer_terms terms_at(const nodal_system &n, cplx s) { return terms_of(n, s); }

double determinant(const nodal_system &n, double s) {
    workspace<double> w(n.size);
    matrix_at(n, s, w.m);
    bool singular;
    return eliminate(w.m, n.size, static_cast<double *>(nullptr), singular);
}

namespace {

// std::polar(1.0, two_pi * k / M) and std::polar(1.0, -two_pi * j * k / M),
// formed once for every size a stage's system has: the same values, each a
// sine and a cosine less per use.
constexpr int tabled_sizes = 16;
struct twiddles {
    std::vector<cplx> forward, inverse;  // [k], [j * M + k]
};
const twiddles *twiddles_for(int M) {
    static const std::vector<twiddles> table = [] {
        std::vector<twiddles> t(tabled_sizes + 1);
        for (int M = 1; M <= tabled_sizes; M++) {
            for (int k = 0; k < M; k++) t[M].forward.push_back(std::polar(1.0, two_pi * k / M));
            for (int j = 0; j < M; j++)
                for (int k = 0; k < M; k++) t[M].inverse.push_back(std::polar(1.0, -two_pi * j * k / M));
        }
        return t;
    }();
    return M >= 1 && M <= tabled_sizes ? &table[M] : nullptr;
}

}  // namespace

cplx circle_point(double r, int k, int M) {
    // polar(r, t) is (r cos t, r sin t)
    if (const twiddles *w = twiddles_for(M)) return {r * w->forward[k].real(), r * w->forward[k].imag()};
    return std::polar(r, two_pi * k / M);
}

void coefficients_from_circle(const cplx *upper, int M, double *a) {
    cplx fixed[2 * stack_unknowns];
    std::vector<cplx> spill;
    cplx *values = fixed;
    if (M > 2 * stack_unknowns) {
        spill.resize(M);
        values = spill.data();
    }
    for (int k = 0; k <= M / 2; k++) values[k] = upper[k];
    for (int k = M / 2 + 1; k < M; k++) values[k] = std::conj(upper[M - k]);
    // e^(-2 pi i k / M), the inverse transform's first row; w^(jk) = w^(jk mod M)
    const twiddles *table = twiddles_for(M);
    std::vector<cplx> roots;
    const cplx *w = table && M > 1 ? &table->inverse[M] : nullptr;
    if (!w) {
        for (int k = 0; k < M; k++) roots.push_back(std::polar(1.0, -two_pi * k / M));
        w = roots.data();
    }
    for (int j = 0; j < M; j++) {
        double sum = 0;  // the real part is all a real polynomial has
        for (int k = 0, jk = 0; k < M; k++, jk = jk + j < M ? jk + j : jk + j - M) {  // jk = j k mod M
            const cplx t = values[k] * w[jk];
            sum += t.real();
        }
        a[j] = sum / M;
    }
}

std::vector<double> coefficients_from_circle(const std::vector<cplx> &upper, int M) {
    std::vector<double> a(M);
    coefficients_from_circle(upper.data(), M, a.data());
    return a;
}

std::vector<double> denominator(const nodal_system &n, double scale) {
    // det(scale w^k) = sum_j a_j w^(jk) for the M-th roots of unity w, M
    // above the degree: a_j = (1/M) sum_k det(scale w^k) w^(-jk).
    const int M = n.reactive + 2;
    const twiddles *w = twiddles_for(M);
    std::vector<cplx> values(M);
    // On the real axis in real arithmetic: the same real part, and the
    // imaginary one is 0 there.
    for (int k = 0; k < M; k++)
        values[k] = k == 0 ? cplx(determinant(n, scale)) : determinant(n, circle_point(scale, k, M));
    std::vector<double> a(M);
    for (int j = 0; j < M; j++) {
        cplx sum = 0;
        for (int k = 0; k < M; k++)
            sum += values[k] * (w ? w->inverse[j * M + k] : std::polar(1.0, -two_pi * j * k / M));
        a[j] = (sum / static_cast<double>(M)).real();
    }
    drop_vanishing(a);
    return a;
}

void drop_vanishing(std::vector<double> &a) {
    constexpr double vanishing = 1e-11;  // of the largest
    double largest = 0;
    for (double c : a) largest = std::max(largest, std::fabs(c));
    while (a.size() > 1 && std::fabs(a.back()) <= vanishing * largest) a.pop_back();
}

namespace {

// The remainders b1 x + (b0 + u b1) of a / (x^2 + u_i x + v_i) for the
// five (u_i, v_i) one Newton step needs, in one pass over a: each is the
// same recurrence b_k = a_k - u b_{k+1} - v b_{k+2} it would be alone, five
// independent chains side by side.
constexpr int probes = 5;
void remainders(const std::vector<double> &a, const double (&u)[probes], const double (&v)[probes],
                double (&b1)[probes], double (&b0)[probes]) {
    double next[probes] = {}, after[probes] = {};  // b_{k+1}, b_{k+2}
    for (int i = 0; i < probes; i++) b1[i] = 0;
    for (int k = static_cast<int>(a.size()) - 1; k >= 0; k--) {
        for (int i = 0; i < probes; i++) {
            const double bk = a[k] - u[i] * next[i] - v[i] * after[i];
            after[i] = next[i];
            next[i] = bk;
        }
        if (k == 1)
            for (int i = 0; i < probes; i++) b1[i] = next[i];
    }
    for (int i = 0; i < probes; i++) b0[i] = next[i];
}

}  // namespace

bool quadratic_factor(const std::vector<double> &a, double &u, double &v) {
    const int degree = static_cast<int>(a.size()) - 1;
    if (degree < 2) return false;
    if (degree == 2) {
        u = a[1] / a[2];
        v = a[0] / a[2];
        return std::isfinite(u) && std::isfinite(v);
    }
    // Newton on (b1, b0) = 0 over (u, v), the Jacobian by central differences.
    for (int pass = 0; pass < 200; pass++) {
        const double hu = 1e-6 * (1 + std::fabs(u)), hv = 1e-6 * (1 + std::fabs(v));
        const double us[probes] = {u, u + hu, u - hu, u, u};
        const double vs[probes] = {v, v, v, v + hv, v - hv};
        double r1[probes], r0[probes];
        remainders(a, us, vs, r1, r0);
        const double f1 = r1[0], f0 = r0[0];
        const double j11 = (r1[1] - r1[2]) / (2 * hu), j21 = (r0[1] - r0[2]) / (2 * hu);
        const double j12 = (r1[3] - r1[4]) / (2 * hv), j22 = (r0[3] - r0[4]) / (2 * hv);
        const double det = j11 * j22 - j12 * j21;
        if (!(det != 0) || !std::isfinite(det)) return false;
        const double du = (f1 * j22 - f0 * j12) / det, dv = (j11 * f0 - j21 * f1) / det;
        u -= du;
        v -= dv;
        if (!std::isfinite(u) || !std::isfinite(v)) return false;
        if (std::fabs(du) + std::fabs(dv) < 1e-12 * (1 + std::fabs(u) + std::fabs(v))) return true;
    }
    return false;
}
