/*
 * Thins a polyline with an explicit stack of index runs instead of recursion: each run is split at
 * the point farthest from its chord until none lies beyond the tolerance. Points to keep are only
 * marked, then copied out in their original order. Distances are compared squared, so no square
 * root is taken.
 */
#include "plots/Polyline.h"

#include <utility>

namespace {

// From p to the segment a b, whose 1 / |b - a|^2 is `inverse` (0 for a point).
double squared_distance_to_segment(const plot_point &p, const plot_point &a, const plot_point &b, double inverse) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) * inverse;
    // Clamped, so a foot beyond either end measures to that end point. An inverse of 0 gives t =
    // 0, the distance to a.
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return ex * ex + ey * ey;
}

}  // namespace

std::vector<plot_point> simplified(const std::vector<plot_point> &points, double tolerance) {
    const std::size_t n = points.size();
    if (n < 3) return points;
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::vector<std::pair<std::size_t, std::size_t>> runs{{0, n - 1}};
    while (!runs.empty()) {
        const auto [first, last] = runs.back();
        runs.pop_back();
        double farthest = tolerance * tolerance;
        std::size_t at = 0;
        const plot_point a = points[first], b = points[last];
        const double length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        const double inverse = length2 > 0 ? 1 / length2 : 0;
        for (std::size_t i = first + 1; i < last; i++) {
            const double d = squared_distance_to_segment(points[i], a, b, inverse);
            if (d > farthest) {
                farthest = d;
                at = i;
            }
        }
        // Index 0 can mean "no split", because i starts at first + 1, which is at least 1.
        if (at == 0) continue;
        keep[at] = true;
        runs.push_back({first, at});
        runs.push_back({at, last});
    }
    std::vector<plot_point> out;
    for (std::size_t i = 0; i < n; i++)
        if (keep[i]) out.push_back(points[i]);
    return out;
}
