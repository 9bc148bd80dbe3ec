// The log view's curves keep only the points a stroke needs: every point
// given stays within the tolerance of the polyline kept.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plots/Polyline.h"

namespace {

// Takes the minimum over the segments, not just the vertices. A line of fewer than two points has
// no segment and yields INFINITY, which fails the tolerance check.
double distance_to_polyline(const plot_point &p, const std::vector<plot_point> &line) {
    double best = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); i++) {
        const plot_point a = line[i], b = line[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // Projects p onto the segment and clamps to its ends: for a = (0,0), b = (2,0), p = (3,1),
        // t = 6/4 becomes 1 and the distance is hypot(1,1). Coincident ends take t = 0, avoiding a
        // division by zero.
        const double t = l2 > 0 ? std::fmax(0, std::fmin(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2)) : 0;
        best = std::fmin(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

std::vector<plot_point> sampled(double (*y)(double), int n) {
    std::vector<plot_point> points;
    for (int i = 0; i < n; i++) points.push_back({i / 100.0, y(i / 100.0)});
    return points;
}

TEST(Polyline, KeepsEveryPointWithinTheTolerance) {
    struct shape {
        const char *name;
        double (*y)(double);
        // Without this upper bound, returning all the points unchanged would pass the distance
        // check.
        std::size_t most_kept;  // of 1000
    };
    // The slope starts exactly on sample 400, so three points suffice there.
    const shape shapes[] = {
        {"a straight line", [](double x) { return 3 - 0.5 * x; }, 2},
        {"a flat run, then a slope", [](double x) { return x < 4 ? 1.0 : 1 - 2 * (x - 4); }, 4},
        {"a sine", [](double x) { return std::sin(x); }, 400},
        {"a resonance", [](double x) { return 1 / (0.01 + (x - 5) * (x - 5)); }, 400},
    };
    for (const shape &s : shapes) {
        SCOPED_TRACE(s.name);
        const std::vector<plot_point> all = sampled(s.y, 1000);
        const double tolerance = 1e-4;
        const std::vector<plot_point> kept = simplified(all, tolerance);
        EXPECT_LE(kept.size(), s.most_kept);
        EXPECT_EQ(kept.front().x, all.front().x);
        EXPECT_EQ(kept.back().x, all.back().x);
        for (const plot_point &p : all) EXPECT_LE(distance_to_polyline(p, kept), tolerance);
    }
    // Both ends stay even when the tolerance is as large as the steps between them.
    EXPECT_EQ(simplified({{0, 0}, {1, 1}}, 1).size(), 2u);
}

}  // namespace
