// Draws the pictures of the realisation window into the directory
// given as the only argument: the Sallen and Key and multiple-feedback stages
// of each class, with the component names of the circuit report, and the
// direct-form-I biquad of the discrete realisation, and the state-variable stage.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int width = 580;
constexpr int height = 620;
const char *const font = "NimbusSans-Regular";
constexpr double label_size = 16;
constexpr double note_size = 14;
constexpr double line_width = 2;

enum side { above, below, left, right };

struct point {
    double x, y;
};

// One picture on a white canvas; every element is given in pixels.
struct picture {
    cairo_surface_t *surface;
    cairo_t *cr;

    picture() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, line_width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_select_font_face(cr, font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    }
    ~picture() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    bool save(const std::string &path) {
        return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }

    // Text centred on (x, y), its baseline placed so that the ink is centred too.
    void text(const std::string &s, double x, double y, double size = label_size) {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, s.c_str());
        cairo_new_path(cr);
    }

    // Text starting at x, centred on y.
    void text_from(const std::string &s, double x, double y, double size = note_size) {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        cairo_move_to(cr, x - e.x_bearing, y - e.height / 2 - e.y_bearing);
        cairo_show_text(cr, s.c_str());
        cairo_new_path(cr);
    }

    // "z" with a raised "-1", centred on (x, y).
    void unit_delay_name(double x, double y) {
        cairo_set_font_size(cr, label_size);
        cairo_text_extents_t z, power;
        cairo_text_extents(cr, "z", &z);
        cairo_set_font_size(cr, note_size - 2);
        cairo_text_extents(cr, "-1", &power);
        double left = x - (z.x_advance + power.x_advance) / 2;
        cairo_set_font_size(cr, label_size);
        cairo_move_to(cr, left, y + z.height / 2);
        cairo_show_text(cr, "z");
        cairo_set_font_size(cr, note_size - 2);
        cairo_move_to(cr, left + z.x_advance, y - z.height / 2 + 2);
        cairo_show_text(cr, "-1");
        cairo_new_path(cr);
    }

    void title(const std::string &s) { text(s, width / 2.0, 32, 20); }

    void wire(std::initializer_list<point> points) {
        bool first = true;
        for (point p : points) {
            if (first) cairo_move_to(cr, p.x, p.y);
            else cairo_line_to(cr, p.x, p.y);
            first = false;
        }
        cairo_stroke(cr);
    }

    void dot(point p) {
        cairo_arc(cr, p.x, p.y, 4, 0, 2 * M_PI);
        cairo_fill(cr);
    }

    // An open terminal with its name beside it.
    void terminal(point p, const std::string &name, side where) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, 5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
        label(name, p, where, 16);
    }

    void label(const std::string &name, point centre, side where, double gap) {
        double x = centre.x, y = centre.y;
        cairo_set_font_size(cr, label_size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, name.c_str(), &e);
        switch (where) {
        case above: y -= gap + e.height / 2; break;
        case below: y += gap + e.height / 2; break;
        case left: x -= gap + e.width / 2; break;
        case right: x += gap + e.width / 2; break;
        }
        text(name, x, y);
    }

    void ground(point p) {
        wire({p, {p.x, p.y + 10}});
        for (int i = 0; i < 3; i++) {
            double half = 14 - 5 * i, y = p.y + 10 + 5 * i;
            wire({{p.x - half, y}, {p.x + half, y}});
        }
    }

    // Draws a two-terminal body of length `body` centred between a and b
    // (a horizontal or vertical pair) with leads to both ends; `shape`
    // draws the body in a frame where the body runs along +x from 0.
    template <class Shape>
    void two_terminal(point a, point b, double body, const std::string &name, side where,
                      double gap, Shape shape) {
        double dx = b.x - a.x, dy = b.y - a.y;
        double len = std::hypot(dx, dy);
        double ux = dx / len, uy = dy / len;
        double s0 = (len - body) / 2;
        wire({a, {a.x + ux * s0, a.y + uy * s0}});
        wire({{b.x - ux * s0, b.y - uy * s0}, b});
        cairo_save(cr);
        cairo_translate(cr, a.x + ux * s0, a.y + uy * s0);
        cairo_rotate(cr, std::atan2(uy, ux));
        shape();
        cairo_restore(cr);
        label(name, {(a.x + b.x) / 2, (a.y + b.y) / 2}, where, gap);
    }

    void resistor(point a, point b, const std::string &name, side where) {
        two_terminal(a, b, 48, name, where, 14, [this] {
            cairo_move_to(cr, 0, 0);
            for (int i = 0; i < 6; i++) cairo_line_to(cr, 4 + 8 * i, i % 2 ? 8 : -8);
            cairo_line_to(cr, 48, 0);
            cairo_stroke(cr);
        });
    }

    void capacitor(point a, point b, const std::string &name, side where) {
        two_terminal(a, b, 10, name, where, 20, [this] {
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, 0, -15);
            cairo_line_to(cr, 0, 15);
            cairo_move_to(cr, 10, -15);
            cairo_line_to(cr, 10, 15);
            cairo_stroke(cr);
            cairo_set_line_width(cr, line_width);
        });
    }

    // Op-amp with its left edge at x and output at (x + 90, y); the inputs at
    // y - 25 and y + 25, with the inverting one on top when asked.
    void opamp(double x, double y, bool inverting_on_top) {
        wire({{x, y - 50}, {x + 90, y}, {x, y + 50}, {x, y - 50}});
        double top = y - 25, bottom = y + 25;
        double minus = inverting_on_top ? top : bottom;
        double plus = inverting_on_top ? bottom : top;
        wire({{x + 8, minus}, {x + 20, minus}});
        wire({{x + 8, plus}, {x + 20, plus}});
        wire({{x + 14, plus - 6}, {x + 14, plus + 6}});
    }

    void arrow_head(point tip, double angle) {
        cairo_save(cr);
        cairo_translate(cr, tip.x, tip.y);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, -11, -5);
        cairo_line_to(cr, -11, 5);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // A signal-flow line from a to b (horizontal or vertical) ending in an arrow.
    void flow(point a, point b) {
        wire({a, b});
        arrow_head(b, std::atan2(b.y - a.y, b.x - a.x));
    }

    void dashed_box(double x1, double y1, double x2, double y2) {
        double dash[] = {6, 5};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_line_width(cr, line_width);
    }
};

// The odd order's RC lag, drawn below the second-order stage. The same two
// components serve both classes; the low-pass picture shows the lag, the
// high-pass picture the lead.
// Whether the pictures being drawn show the first-order stage buffered.
bool buffered_lag = false;

// The lag driving a non-inverting op-amp; its Ra and Rb, where it has them,
// are named in words to keep the block small.
void buffered_first_order_block(picture &p, bool highpass) {
    const double top = 446, y = 505, ox = 330;
    p.dashed_box(24, top, width - 24, height - 14);
    p.text_from("First order stage (odd orders only), buffered", 38, top + 20, 15);
    point in{60, y}, node{200, y}, out{ox + 90, y + 25};
    p.terminal(in, "in", left);
    if (highpass) {
        p.capacitor(in, node, "C1", above);
        p.resistor(node, {node.x, y + 62}, "R1", right);
    } else {
        p.resistor(in, node, "R1", above);
        p.capacitor(node, {node.x, y + 62}, "C1", right);
    }
    p.ground({node.x, y + 62});
    p.wire({node, {ox, y}});
    p.dot(node);
    p.opamp(ox, y + 25, false);
    p.wire({out, {510, out.y}});
    p.wire({{470, out.y}, {470, y + 70}, {310, y + 70}, {310, y + 50}, {ox, y + 50}});
    p.dot({470, out.y});
    p.terminal({510, out.y}, "out", above);
    p.text_from("With gain: Ra from the - input to ground, Rb to out", 38, height - 22, 12);
}

void first_order_block(picture &p, bool highpass) {
    if (buffered_lag) {
        buffered_first_order_block(p, highpass);
        return;
    }
    const double top = 446, y = 522;
    p.dashed_box(24, top, width - 24, height - 14);
    p.text_from("First order stage (odd orders only)", 38, top + 20, 15);
    point in{120, y}, node{290, y}, out{440, y};
    p.terminal(in, "in", left);
    if (highpass) {
        p.capacitor(in, node, "C1", above);
        p.resistor(node, {node.x, y + 58}, "R1", right);
    } else {
        p.resistor(in, node, "R1", above);
        p.capacitor(node, {node.x, y + 58}, "C1", right);
    }
    p.ground({node.x, y + 58});
    p.wire({node, out});
    p.dot(node);
    p.terminal(out, "out", right);
}

// The unity-gain Sallen and Key low-pass or high-pass: series pair into the
// non-inverting input, one element from the junction to the output and one
// from the input to ground; the op-amp is a follower.
void sallen_key_follower(picture &p, bool highpass) {
    const double y = 250, ox = 390;
    point in{40, y}, a{190, y}, b{320, y}, out{510, y + 25};
    p.terminal(in, "in", above);
    if (highpass) {
        p.capacitor(in, a, "C1", above);
        p.capacitor(a, b, "C2", above);
        p.resistor(a, {a.x, 140}, "R2", left);
        p.resistor(b, {b.x, 370}, "R1", left);
    } else {
        p.resistor(in, a, "R1", above);
        p.resistor(a, b, "R2", above);
        p.capacitor(a, {a.x, 140}, "C2", left);
        p.capacitor(b, {b.x, 370}, "C1", left);
    }
    p.ground({b.x, 370});
    p.wire({b, {ox, y}});
    p.wire({{a.x, 140}, {out.x, 140}, out});
    p.opamp(ox, y + 25, false);
    p.wire({{ox + 90, out.y}, {550, out.y}});
    p.wire({out, {out.x, 350}, {365, 350}, {365, y + 50}, {ox, y + 50}});
    p.dot(a);
    p.dot(b);
    p.dot(out);
    p.terminal({550, out.y}, "out", above);
    p.text_from("Unity-gain follower: Gain = 1", 40, 410);
}

// The follower's stage with an asked gain: the amplifier 1 + Rb/Ra, and for
// the low-pass a divider Rd from the junction to ground.
void sallen_key_amplified(picture &p, bool highpass) {
    const double y = 250, ox = 390;
    point in{40, y}, a{190, y}, b{320, y}, out{510, y + 25}, n{365, 322};
    p.terminal(in, "in", above);
    if (highpass) {
        p.capacitor(in, a, "C1", above);
        p.capacitor(a, b, "C2", above);
        p.resistor(a, {a.x, 140}, "R2", left);
        p.resistor(b, {b.x, 370}, "R1", left);
    } else {
        p.resistor(in, a, "R1", above);
        p.resistor(a, b, "R2", above);
        p.capacitor(a, {a.x, 140}, "C2", left);
        p.capacitor(b, {b.x, 370}, "C1", left);
        p.resistor(a, {a.x, 370}, "Rd", left);
        p.ground({a.x, 370});
    }
    p.ground({b.x, 370});
    p.wire({b, {ox, y}});
    p.wire({{a.x, 140}, {out.x, 140}, out});
    p.opamp(ox, y + 25, false);
    p.wire({{ox + 90, out.y}, {550, out.y}});
    p.wire({{ox, y + 50}, {n.x, y + 50}, n});
    p.resistor(n, {out.x, n.y}, "Rb", below);
    p.wire({{out.x, n.y}, out});
    p.resistor(n, {n.x, 378}, "Ra", right);
    p.ground({n.x, 378});
    for (point d : {a, b, out, n}) p.dot(d);
    p.terminal({550, out.y}, "out", above);
    p.text_from("Gain = 1 + Rb/Ra; without Ra and Rb a follower", 40, 412);
    if (!highpass) p.text_from("Below 0 dB: Rd divides the input, with a follower", 40, 432);
}

void low_pass_SK_gain(picture &p) {
    p.title("Sallen and Key low-pass stage with gain");
    sallen_key_amplified(p, false);
    first_order_block(p, false);
}

void high_pass_SK_gain(picture &p) {
    p.title("Sallen and Key high-pass stage with gain");
    sallen_key_amplified(p, true);
    first_order_block(p, true);
}

void low_pass_SK(picture &p) {
    p.title("Sallen and Key low-pass stage");
    sallen_key_follower(p, false);
    first_order_block(p, false);
}

void high_pass_SK(picture &p) {
    p.title("Sallen and Key high-pass stage");
    sallen_key_follower(p, true);
    first_order_block(p, true);
}

// Equal-component band-pass with exact values: T = R C and q = 1/(3 - K),
// with K set by Ra, Rb. A series moves every part on its own: the captions
// say what holds for any values.
void band_pass_SK_stage(picture &p, bool divider) {
    const double y = 250, ox = 390;
    point in{40, y}, a{170, y}, b{300, y}, out{510, y + 25}, n{355, 420};
    p.terminal(in, "in", above);
    if (divider) {
        // Rd from the junction to ground, beside C1.
        const point d{122, y};
        p.resistor(in, d, "R1", above);
        p.wire({d, a});
        p.resistor(d, {d.x, 380}, "Rd", left);
        p.ground({d.x, 380});
        p.dot(d);
    } else {
        p.resistor(in, a, "R1", above);
    }
    p.capacitor(a, b, "C2", above);
    p.capacitor(a, {a.x, 380}, "C1", left);
    p.ground({a.x, 380});
    p.resistor(b, {b.x, 380}, "R2", left);
    p.ground({b.x, 380});
    p.wire({b, {ox, y}});
    p.resistor(a, {a.x, 140}, "R3", left);
    p.wire({{a.x, 140}, {out.x, 140}, out});
    p.opamp(ox, y + 25, false);
    p.wire({{ox + 90, out.y}, {550, out.y}});
    p.wire({{ox, y + 50}, {n.x, y + 50}, n});
    p.resistor(n, {out.x, n.y}, "Rb", below);
    p.wire({{out.x, n.y}, out});
    p.resistor(n, {n.x, 520}, "Ra", left);
    p.ground({n.x, 520});
    for (point d : {a, b, out, n}) p.dot(d);
    p.terminal({550, out.y}, "out", above);
    p.text_from("Gain = 1 + Rb/Ra (the report's Gain)", 40, 560);
    if (divider) {
        p.text_from("f0 = 1 / (2 pi sqrt(R2 C1 C2 (R1 || Rd || R3)))", 40, 582);
        p.text_from("Exact values: R1 || Rd = R3, R2 = 2 R3, C1 = C2, q = 1/(3 - Gain)", 40, 604);
        return;
    }
    p.text_from("f0 = 1 / (2 pi sqrt(R2 C1 C2 (R1 || R3)))", 40, 582);
    p.text_from("Exact values: R1 = R3, R2 = 2 R1, C1 = C2, q = 1/(3 - Gain)", 40, 604);
}

void band_pass_SK(picture &p) {
    p.title("Sallen and Key band-pass stage");
    band_pass_SK_stage(p, false);
}

// An asked gain below the stage's own: R1 and Rd divide the input, R1 || Rd
// in R1's place.
void band_pass_SK_divider(picture &p) {
    p.title("Sallen and Key band-pass stage with a divider");
    band_pass_SK_stage(p, true);
}

// The inverting multiple-feedback frame: series element into node A, shunt
// element from A to ground, one element from A to the inverting input, and
// two feedback paths to the output: from the inverting input (inner) and
// from A (outer). Labels in the order series, shunt, A-to-input, inner, outer.
struct mf_parts {
    bool series_r, shunt_r, link_r, inner_r, outer_r;
    const char *series, *shunt, *link, *inner, *outer;
};

void multiple_feedback(picture &p, const mf_parts &m) {
    const double y = 275, ox = 390, inner = 190, outer = 110;
    point in{40, y}, a{180, y}, n{310, y}, out{510, y + 25};
    auto element = [&p](bool r, point u, point v, const char *name, side where) {
        if (r) p.resistor(u, v, name, where);
        else p.capacitor(u, v, name, where);
    };
    p.terminal(in, "in", above);
    element(m.series_r, in, a, m.series, below);
    if (m.shunt) {
        element(m.shunt_r, a, {a.x, 390}, m.shunt, left);
        p.ground({a.x, 390});
    }
    element(m.link_r, a, n, m.link, below);
    p.wire({n, {ox, y}});
    p.wire({n, {n.x, inner}});
    element(m.inner_r, {n.x, inner}, {out.x, inner}, m.inner, above);
    p.wire({a, {a.x, outer}});
    element(m.outer_r, {a.x, outer}, {out.x, outer}, m.outer, above);
    p.wire({{out.x, outer}, out});
    p.opamp(ox, y + 25, true);
    p.wire({{ox, y + 50}, {360, y + 50}, {360, 390}});
    p.ground({360, 390});
    p.wire({{ox + 90, out.y}, {550, out.y}});
    for (point d : {a, n, out, point{out.x, inner}}) p.dot(d);
    p.terminal({550, out.y}, "out", above);
}

void low_pass_MF(picture &p) {
    p.title("Multiple-feedback low-pass stage");
    multiple_feedback(p, {true, false, true, false, true, "R1", "C1", "R3", "C2", "R2"});
    p.text_from("Gain = -R2/R1 = -1  (R1 = R2)", 40, 422);
    first_order_block(p, false);
}

void low_pass_MF_gain(picture &p) {
    p.title("Multiple-feedback low-pass stage with gain");
    multiple_feedback(p, {true, false, true, false, true, "R1", "C1", "R3", "C2", "R2"});
    p.text_from("Gain = -R2/R1, set by R1", 40, 422);
    first_order_block(p, false);
}

void high_pass_MF_gain(picture &p) {
    p.title("Multiple-feedback high-pass stage with gain");
    multiple_feedback(p, {false, true, false, true, false, "C1", "R1", "C3", "R2", "C2"});
    p.text_from("Gain = -C1/C2, set by C1 (C1 = C2 times the gain)", 40, 422);
    first_order_block(p, true);
}

void high_pass_MF(picture &p) {
    p.title("Multiple-feedback high-pass stage");
    multiple_feedback(p, {false, true, false, true, false, "C1", "R1", "C3", "R2", "C2"});
    p.text_from("Gain = -C1/C2 = -1  (C1 = C2; C3 = C1 with exact values)", 40, 422);
    first_order_block(p, true);
}

void band_pass_MF(picture &p) {
    p.title("Multiple-feedback band-pass stage");
    multiple_feedback(p, {true, false, false, true, false, "R1", nullptr, "C1", "R2", "C2"});
    p.text_from("C1 runs to the inverting input, C2 to the output.", 40, 440);
    p.text_from("No R3: an open circuit, reported as R3 = inf.", 40, 464);
    p.text_from("Centre gain = -(R2/R1) C1/(C1 + C2)", 40, 488);
}

// With a series chosen: R3 from A to ground makes an input divider.
void band_pass_MF_divider(picture &p) {
    p.title("Multiple-feedback band-pass stage");
    multiple_feedback(p, {true, true, false, true, false, "R1", "R3", "C1", "R2", "C2"});
    p.text_from("C1 runs to the inverting input, C2 to the output.", 40, 440);
    p.text_from("R1 || R3 sets f0 and q with R2, C1, C2;", 40, 464);
    p.text_from("Centre gain = -(R2/R1) C1/(C1 + C2)", 40, 488);
    p.text_from("R1 is chosen for -1, then taken from the series.", 40, 512);
}

// With an asked gain: R1 and R3 divide the input down to the stage's share.
void band_pass_MF_gain(picture &p) {
    p.title("Multiple-feedback band-pass stage with gain");
    multiple_feedback(p, {true, true, false, true, false, "R1", "R3", "C1", "R2", "C2"});
    p.text_from("C1 runs to the inverting input, C2 to the output.", 40, 440);
    p.text_from("R1 || R3 sets f0 and q with R2, C1, C2;", 40, 464);
    p.text_from("Centre gain = -(R2/R1) C1/(C1 + C2)", 40, 488);
    p.text_from("R1 is chosen for the stage's gain; at its most, no R3.", 40, 512);
}

// A coefficient multiplier: a triangle pointing along the flow from a to b
// (horizontal), with its name above.
void multiplier(picture &p, point a, point b, const std::string &name) {
    double dir = b.x > a.x ? 1 : -1;
    double mid = (a.x + b.x) / 2;
    double base = mid - dir * 14, tip = mid + dir * 14;
    p.wire({a, {base, a.y}});
    p.wire({{base, a.y - 14}, {tip, a.y}, {base, a.y + 14}, {base, a.y - 14}});
    p.flow({tip, a.y}, {b.x - dir * 13, b.y});
    p.text(name, mid, a.y - 26);
}

void adder(picture &p, point c) {
    cairo_new_sub_path(p.cr);
    cairo_arc(p.cr, c.x, c.y, 13, 0, 2 * M_PI);
    cairo_stroke(p.cr);
    p.wire({{c.x - 7, c.y}, {c.x + 7, c.y}});
    p.wire({{c.x, c.y - 7}, {c.x, c.y + 7}});
}

// A unit delay from a downward to b, with its box between them.
void delay(picture &p, point a, point b) {
    double mid = (a.y + b.y) / 2;
    p.wire({a, {a.x, mid - 18}});
    cairo_rectangle(p.cr, a.x - 26, mid - 18, 52, 36);
    cairo_stroke(p.cr);
    p.unit_delay_name(a.x, mid);
    p.flow({a.x, mid + 18}, b);
}

// Direct form I, named as the statements of "./out.c" name stage 0.
void direct_form_1(picture &p) {
    p.title("Discrete stage: direct form I biquad");
    const double x_taps = 170, x_sum = 300, rows[3] = {120, 250, 380};
    point in{36, rows[0]};
    p.terminal(in, "in", above);
    // The input scale k.
    p.wire({in, {70, in.y}});
    p.wire({{70, in.y - 14}, {98, in.y}, {70, in.y + 14}, {70, in.y - 14}});
    p.text("k", 80, in.y - 26);
    p.wire({{98, in.y}, {x_taps, in.y}});
    const char *b_names[3] = {"b00", "b01", "b02"};
    const char *x_names[3] = {"x0[0]", "x0[1]", "x0[2]"};
    const char *a_names[3] = {nullptr, "-a01", "-a02"};
    const char *y_names[3] = {"y0", "y0[1]", "y0[2]"};
    for (int i = 0; i < 3; i++) {
        double y = rows[i];
        p.dot({x_taps, y});
        p.text_from(x_names[i], x_taps - 62, y + 20, note_size);
        multiplier(p, {x_taps, y}, {x_sum, y}, b_names[i]);
        adder(p, {x_sum, y});
        if (i > 0) p.flow({x_sum, y - 13}, {x_sum, rows[i - 1] + 13});
        if (i < 2) delay(p, {x_taps, y}, {x_taps, rows[i + 1]});
    }
    const double x_out = 430;
    p.flow({x_sum + 13, rows[0]}, {x_out, rows[0]});
    p.wire({{x_out, rows[0]}, {540, rows[0]}});
    p.terminal({544, rows[0]}, "y0", above);
    for (int i = 0; i < 3; i++) {
        double y = rows[i];
        p.dot({x_out, y});
        if (i > 0) {
            p.text_from(y_names[i], x_out + 12, y + 20, note_size);
            multiplier(p, {x_out, y}, {x_sum, y}, a_names[i]);
        }
        if (i < 2) delay(p, {x_out, y}, {x_out, rows[i + 1]});
    }
    p.text_from("y0 = -a01*y0[1] - a02*y0[2] + b00*x0[0] + b01*x0[1] + b02*x0[2];", 30, 470,
                note_size);
    p.text_from("x0[0] = k * in,  x0[1], x0[2]: earlier inputs;  y0[1], y0[2]: earlier outputs.",
                30, 496, note_size);
    p.text_from("Stage n of the cascade uses an1, an2, bn0, bn1, bn2; its output is", 30, 530,
                note_size);
    p.text_from("the next stage's input. The coefficients are printed as", 30, 552, note_size);
    p.text_from("a1, a2, b0, b1, b2 on standard output, with a0 = 1.", 30, 574, note_size);
}

// The state-variable biquad: the loop amplifier A1 (high-pass output HP),
// the integrators A2 (band-pass BP) and A3 (low-pass LP), and below them
// the summing amplifier A4, whose inputs come from the outputs named.
void state_variable(picture &p) {
    p.title("State-variable stage with summing amplifier");
    const double top = 68;
    point in{22, 175}, plus{92, 175}, minus{92, 125}, r4{92, 100}, hp{205, 150}, j1{280, 150}, bp{395, 175},
        j2{460, 175}, lp{570, 200};
    // A1: R1 and R2 to +, R3 and R4 to -.
    p.terminal(in, "in", above);
    p.resistor(in, plus, "R1", below);
    p.wire({plus, {100, plus.y}});
    p.wire({minus, {100, minus.y}});
    p.wire({minus, {minus.x, top}});
    p.dot(r4);
    p.resistor(r4, {hp.x, r4.y}, "R4", above);
    p.wire({{hp.x, r4.y}, hp});
    p.opamp(100, 150, true);
    p.text("A1", 128, 150, note_size);
    p.wire({{190, 150}, hp});
    p.dot(hp);
    p.text("HP", hp.x + 18, 128, note_size);
    p.wire({plus, {plus.x, 250}});
    p.resistor({plus.x, 250}, {bp.x, 250}, "R2", above);
    p.wire({{bp.x, 250}, bp});
    // A2: the first integrator.
    p.resistor(hp, j1, "R5", below);
    p.dot(j1);
    p.wire({j1, {290, j1.y}});
    p.wire({j1, {j1.x, 110}});
    p.capacitor({j1.x, 110}, {bp.x, 110}, "C1", above);
    p.wire({{bp.x, 110}, bp});
    p.opamp(290, 175, true);
    p.text("A2", 318, 175, note_size);
    p.wire({{290, 200}, {275, 200}});
    p.ground({275, 200});
    p.wire({{380, 175}, bp});
    p.dot(bp);
    p.text("BP", bp.x + 16, 160, note_size);
    // A3: the second integrator; LP returns to A1 through R3.
    p.resistor(bp, j2, "R6", below);
    p.dot(j2);
    p.wire({j2, {470, j2.y}});
    p.wire({j2, {j2.x, 120}});
    p.capacitor({j2.x, 120}, {lp.x, 120}, "C2", above);
    p.wire({{lp.x, 120}, lp});
    p.opamp(470, 200, true);
    p.text("A3", 498, 200, note_size);
    p.wire({{470, 225}, {455, 225}});
    p.ground({455, 225});
    p.wire({{560, 200}, lp});
    p.dot(lp);
    p.dot({lp.x, 120});
    p.text("LP", lp.x - 12, 218, note_size);
    p.wire({{lp.x, 120}, {lp.x, top}, {300, top}});
    p.resistor({300, top}, {220, top}, "R3", above);
    p.wire({{220, top}, {minus.x, top}});
    // A4: out = -R10 (HP/R7 + BP/R8 + LP/R9).
    const double bus = 340, rows[3] = {290, 330, 370};
    const char *names[3] = {"HP", "BP", "LP"}, *parts[3] = {"R7", "R8", "R9"};
    for (int i = 0; i < 3; i++) {
        p.terminal({170, rows[i]}, names[i], left);
        p.resistor({170, rows[i]}, {bus, rows[i]}, parts[i], above);
    }
    p.wire({{bus, rows[0]}, {bus, rows[2]}});
    p.wire({{bus, 315}, {380, 315}});
    p.dot({bus, 315});
    p.dot({bus, rows[1]});
    p.dot({360, 315});
    p.wire({{360, 315}, {360, 265}});
    p.resistor({360, 265}, {490, 265}, "R10", above);
    p.wire({{490, 265}, {490, 340}});
    p.opamp(380, 340, true);
    p.text("A4", 408, 340, note_size);
    p.wire({{380, 365}, {365, 365}});
    p.ground({365, 365});
    p.wire({{470, 340}, {550, 340}});
    p.dot({490, 340});
    p.terminal({550, 340}, "out", above);
    p.text_from("Inputs: low-pass R9, high-pass R7, band-pass R8, notch R7 and R9", 30, 410, 12);
    p.text_from("q = (R1 + R2)/(2 R1); fz = f0 sqrt(R7/R9) (R3 = R4, R5 C1 = R6 C2)", 30, 428, 12);
    first_order_block(p, false);
}

struct drawing {
    std::string file;
    void (*draw)(picture &);
    bool buffered = false;
};

const drawing drawings[] = {
    {"low_pass_SK.png", low_pass_SK},   {"high_pass_SK.png", high_pass_SK},
    {"band_pass_SK.png", band_pass_SK}, {"low_pass_MF.png", low_pass_MF},
    {"high_pass_MF.png", high_pass_MF}, {"band_pass_MF.png", band_pass_MF},
    {"band_pass_MF_divider.png", band_pass_MF_divider},
    {"low_pass_SK_gain.png", low_pass_SK_gain}, {"high_pass_SK_gain.png", high_pass_SK_gain},
    {"band_pass_SK_divider.png", band_pass_SK_divider}, {"low_pass_MF_gain.png", low_pass_MF_gain},
    {"high_pass_MF_gain.png", high_pass_MF_gain}, {"band_pass_MF_gain.png", band_pass_MF_gain},
    {"DirectForm1.png", direct_form_1},
    {"state_variable.png", state_variable},
};

// Every picture, and the odd orders' low-pass and high-pass ones again with
// the buffered first-order stage: "low_pass_SK_buffered.png".
std::vector<drawing> all_drawings() {
    std::vector<drawing> all(std::begin(drawings), std::end(drawings));
    for (const drawing &d : drawings) {
        const bool has_lag = d.file.find("low_pass") == 0 || d.file.find("high_pass") == 0 ||
                             d.file.find("state_variable") == 0;
        if (has_lag) all.push_back({d.file.substr(0, d.file.size() - 4) + "_buffered.png", d.draw, true});
    }
    return all;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-directory\n", argv[0]);
        return 2;
    }
    for (const drawing &d : all_drawings()) {
        picture p;
        buffered_lag = d.buffered;
        d.draw(p);
        std::string path = std::string(argv[1]) + "/" + d.file;
        if (!p.save(path)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
