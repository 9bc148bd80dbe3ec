#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "Calcs.h"
#include "Design_command.h"
#include "Drawing.h"

GtkWidget *window1, *window2, *cct_diagram, *image, *Area1, *scale1;
GtkAdjustment *scale_adj1;
GtkWidget *Type, *Type2, *Circuit;
GtkWidget *Freq, *SamplingFreq, *Order, *Ripple, *Bandwidth;
GtkWidget *LabelS, *LabelR, *LabelB, *vbox1, *vbox2;
GtkWidget *sp_button, *t_button, *f_button, *s_button;
const char *Dstring = "";
DrawMode Draw_mode;

static gdouble slider_position = 0;

static const char *const splane_string = "S-p\n";
static const char *const time_string = "T-d\n";
static const char *const freq_string = "F-d\n";
static const char *const synth_string = "Syn\n";

// Every visibility change queues a redraw; changing only what differs keeps a
// redraw from queueing the next one.
static void set_shown(GtkWidget *w, bool shown) {
    if (gtk_widget_get_visible(w) != static_cast<gboolean>(shown)) gtk_widget_set_visible(w, shown);
}

// What showing a window with all its children and hiding it again leaves
// (the window created and hidden, its children shown), without mapping and
// unmapping it on the screen, which only costs start-up time.
static void show_contents(GtkWidget *window) {
    gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(window)));
    gtk_widget_realize(window);
}

static bool starts_with(const char *s, const char *prefix) {
    return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// ---------------------------------------------------------------- plots

namespace {

struct rgb {
    double r, g, b;
};

void set_ink(cairo_t *cr, rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

constexpr double line_width = 0.02;
constexpr double pixels_per_unit = 75;
constexpr double origin_offset = 1;    // pixels, in each direction
constexpr const char *plot_font = "NimbusSans-Regular";
constexpr double readout_font_size = 0.2;
constexpr rgb black{0, 0, 0};
constexpr rgb white{1, 1, 1};
constexpr rgb curve_ink{0.5, 0.5, 1.0};
constexpr rgb bode_cursor_ink{0.9, 0.9, 1.0};

struct plot_style {
    const char *title;
    int request_width, request_height;
    rgb background, ink;
    bool full_clip_width;    // width from clip_x1 rather than from left
    bool negative_height;
    double font_size;
};

constexpr plot_style pole_style{"S-plane", 400, 750, {0.5, 0.5, 0.8}, black, false, false, 0.25};
constexpr plot_style step_style{"Step response", 750, 750, black, curve_ink, true, false, 0.2};
constexpr plot_style bode_style{"Bode diagram", 750, 750, black, curve_ink, false, true, 0.2};

struct plot_frame {
    double clip_x1, clip_y1, clip_x2, clip_y2;
    double left, width, height, yy;
};

void label_window(const plot_style &s) {
    if (window2 == nullptr) return;
    if (std::strcmp(gtk_window_get_title(GTK_WINDOW(window2)), s.title) != 0)
        gtk_window_set_title(GTK_WINDOW(window2), s.title);
    gtk_widget_set_size_request(window2, s.request_width, s.request_height);
}

// The corners of the whole area in the plot's user units: the layout follows
// them, not the clip, so that a partial redraw only cuts the same picture.
void area_extents(cairo_t *cr, plot_size area, double x0, double y0, plot_frame &f) {
    double x1 = x0 + area.width, y1 = y0 + area.height;
    cairo_device_to_user(cr, &x0, &y0);
    cairo_device_to_user(cr, &x1, &y1);
    f.clip_x1 = x0;
    f.clip_y1 = y0;
    f.clip_x2 = x1;
    f.clip_y2 = y1;
}

plot_frame set_up(cairo_t *cr, const plot_style &s, plot_size area) {
    label_window(s);
    cairo_set_line_width(cr, line_width);
    set_ink(cr, s.background);
    cairo_paint(cr);

    double x0 = 0, y0 = 0;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_translate(cr, origin_offset, origin_offset);
    cairo_scale(cr, pixels_per_unit, pixels_per_unit);

    plot_frame f;
    area_extents(cr, area, x0, y0, f);
    set_ink(cr, s.ink);
    cairo_select_font_face(cr, plot_font, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, s.font_size);

    f.left = f.clip_x1 + (f.clip_x2 - f.clip_x1) / 100;
    f.width = s.full_clip_width ? f.clip_x2 - f.clip_x1 : f.clip_x2 - f.left;
    f.height = s.negative_height ? f.clip_y1 - f.clip_y2 : f.clip_y2 - f.clip_y1;
    f.yy = (2 * f.clip_y1 + f.clip_y2) / 3;
    return f;
}

void line(cairo_t *cr, double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
}

// The slider's cursor; vertical bar from yc - half to yc + half.
void cursor(cairo_t *cr, const plot_frame &f, double xc, double yc, double half) {
    line(cr, xc - 0.04 * f.width, yc, xc + 0.04 * f.width, yc);
    line(cr, xc, yc - half, xc, yc + half);
}

void show_text_at(cairo_t *cr, double x, double y, const char *text) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

double readout_y(const plot_frame &f) { return 0.9 * f.clip_y1 + 0.1 * f.clip_y2; }

int cursor_index() { return static_cast<int>(slider_position); }

double cursor_x(const plot_frame &f) { return f.left + slider_position * f.width / 1000; }

// T < 0.001 with 6 decimals, below 0.01 with 5, else 4.
int decimals_for(double t) { return t < 0.001 ? 6 : t < 0.01 ? 5 : 4; }

void draw_pole(cairo_t *cr, const plot_frame &f, double xyscale, std::complex<double> p) {
    double xx = f.left + 0.9 * f.width + 0.5 * f.width * p.real() / xyscale;
    double yy = 0.5 * f.height + 0.5 * f.height * p.imag() / xyscale;
    line(cr, xx - 0.025 * f.width, yy, xx + 0.025 * f.width, yy);
    line(cr, xx, yy - 0.025 * f.height, xx, yy + 0.025 * f.height);
    char text[96];
    std::snprintf(text, sizeof text, "%0.2f + i*%0.2f ", p.real(), p.imag());
    show_text_at(cr, xx - 0.25 * f.width, yy, text);
}

void draw_stage_row(cairo_t *cr, const plot_frame &f, unsigned row, const char *text) {
    show_text_at(cr, f.left + 0.025 * f.width, (row + 1) * f.height / 20, text);
}

void draw_zeroes(cairo_t *cr, const plot_frame &f) {
    double cx = f.left + 0.9 * f.width, cy = f.clip_y1 + 0.5 * f.height;
    char text[32];
    std::snprintf(text, sizeof text, "%d zeroes", static_cast<int>(filter.zeroes));
    show_text_at(cr, f.left + 0.8 * f.width, cy - 0.025 * f.width, text);
    set_ink(cr, white);
    double r = 0.025 * f.width;
    cairo_move_to(cr, cx + r, cy);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// y of a gain on the Bode plot: half a decade per 0.3 of the height; a gain
// of 0 has no logarithm and sits on the bottom edge.
double bode_y(const plot_frame &f, double gain) {
    if (!(gain > 0)) return f.clip_y2;
    return f.yy + 0.5 * std::log10(gain) * 0.6 * f.height;
}

struct step_layout {
    double yy, g;    // zero line, fraction of the height per unit of response
};

step_layout step_layout_for(const plot_frame &f) {
    switch (filter.fclass) {
    case Highpass: return {0.4 * f.clip_y1 + 0.6 * f.clip_y2, 0.5};
    case Bandpass: return {0.5 * f.clip_y1 + 0.5 * f.clip_y2, 0.4};
    default: return {0.2 * f.clip_y1 + 0.8 * f.clip_y2, 0.6};
    }
}

plot_size area_size() {
    GdkWindow *window = gtk_widget_get_window(Area1);
    assert(window != NULL);
    (void)window;
    return {static_cast<double>(gtk_widget_get_allocated_width(Area1)),
            static_cast<double>(gtk_widget_get_allocated_height(Area1))};
}

}  // namespace

void Draw_poles(cairo_t *cr, plot_size area) {
    plot_frame f = set_up(cr, pole_style, area);
    line(cr, f.left + 0.9 * f.width, f.clip_y1, f.left + 0.9 * f.width, f.clip_y2);
    line(cr, f.left, f.clip_y1 + 0.5 * f.height, f.left + f.width, f.clip_y1 + 0.5 * f.height);
    cairo_stroke(cr);

    double xyscale = scale(filter);
    char text[96];
    for (unsigned i = 0; i < filter.poles; i++) {
        draw_pole(cr, f, xyscale, filter.st[i].pole);
        if (i < filter.poles / 2) {
            double T = filter.st[i].T;
            std::snprintf(text, sizeof text, "T = %0.*f q = %0.2f ", decimals_for(T), T, filter.st[i].q);
            draw_stage_row(cr, f, i, text);
        }
    }
    if (filter.poles % 2 == 1) {
        double tau = -filter.tau;
        std::snprintf(text, sizeof text, "Tau = %0.*f ", decimals_for(tau), tau);
        draw_stage_row(cr, f, filter.poles / 2, text);
    }
    cairo_stroke(cr);
    if (filter.zeroes != 0) draw_zeroes(cr, f);
    cairo_stroke(cr);
}

void DrawBode(cairo_t *cr, plot_size area) {
    plot_frame f = set_up(cr, bode_style, area);
    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, f.yy, f.clip_x2, f.yy);
    cairo_stroke(cr);

    cairo_move_to(cr, f.left, bode_y(f, filter.freq_resp[0]));
    for (int i = 1; i < grid_points; i++)
        cairo_line_to(cr, f.left + i * f.width / 1000, bode_y(f, filter.freq_resp[i]));
    cairo_stroke(cr);

    cairo_set_font_size(cr, readout_font_size);
    cairo_move_to(cr, f.left, readout_y(f));
    double ftest = slider_position * filter.fmax / 1000;
    double gain = filter.freq_resp[cursor_index()];
    char text[96];
    std::snprintf(text, sizeof text, "%0.3f Hz: gain = %0.3f", ftest, gain);
    set_ink(cr, bode_cursor_ink);
    cairo_show_text(cr, text);
    cairo_stroke(cr);

    cursor(cr, f, cursor_x(f), bode_y(f, gain), -0.05 * f.height);
    cairo_stroke(cr);
}

void DrawStep(cairo_t *cr, plot_size area) {
    plot_frame f = set_up(cr, step_style, area);
    step_layout s = step_layout_for(f);
    line(cr, f.left, f.clip_y1, f.left, f.clip_y2);
    line(cr, f.left, s.yy, f.clip_x2, s.yy);
    cairo_stroke(cr);

    filter.step_calc();
    cairo_move_to(cr, f.left, s.yy - s.g * filter.step_resp[0] * f.height);
    for (int i = 1; i < grid_points; i++)
        cairo_line_to(cr, f.left + i * f.width / 1000, s.yy - s.g * filter.step_resp[i] * f.height);
    cairo_stroke(cr);

    double v = filter.step_resp[cursor_index()];
    cursor(cr, f, cursor_x(f), s.yy - s.g * v * f.height, 0.05 * f.height);
    cairo_stroke(cr);

    cairo_set_font_size(cr, readout_font_size);
    set_ink(cr, white);
    char text[96];
    std::snprintf(text, sizeof text, "t=%0.3f: f(t)=%0.3f", slider_position * filter.tmax / 1000, v);
    show_text_at(cr, f.left, readout_y(f), text);
    cairo_stroke(cr);
}

void Draw_poles(cairo_t *cr, gdouble, gdouble) { Draw_poles(cr, area_size()); }
void DrawStep(cairo_t *cr, gdouble, gdouble) { DrawStep(cr, area_size()); }
void DrawBode(GtkWidget *, cairo_t *cr, gdouble, gdouble) { DrawBode(cr, area_size()); }

// ---------------------------------------------------------------- graphics window

gboolean on_draw(GtkWidget *area, cairo_t *cr, gpointer) {
    set_shown(window2, true);
    bool poles = std::strncmp(Dstring, splane_string, 2) == 0;
    set_shown(scale1, !poles);
    if (poles) {
        Draw_mode = Splane;
        Draw_poles(cr, 250, 250);
    }
    if (std::strncmp(Dstring, time_string, 2) == 0) {
        Draw_mode = Step;
        DrawStep(cr, 250, 250);
    }
    if (std::strncmp(Dstring, freq_string, 2) == 0) {
        Draw_mode = Bode;
        DrawBode(area, cr, 250, 250);
    }
    return TRUE;
}

gdouble slider_changed(GtkAdjustment *) {
    slider_position = gtk_adjustment_get_value(scale_adj1);
    gtk_widget_queue_draw(window2);
    return slider_position;
}

static void build_graphics_window() {
    window2 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(window2 != NULL);
    g_signal_connect(window2, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_window_set_position(GTK_WINDOW(window2), GTK_WIN_POS_CENTER);
    gtk_widget_set_size_request(window2, 600, 650);
    gtk_window_set_title(GTK_WINDOW(window2), "tarnwick graphics");

    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(window2), box);

    scale_adj1 = gtk_adjustment_new(500, 0, 1000, 10, 10, 10);
    scale1 = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, scale_adj1);
    gtk_scale_set_draw_value(GTK_SCALE(scale1), FALSE);
    gtk_box_pack_start(GTK_BOX(box), scale1, FALSE, FALSE, 0);
    g_signal_connect(scale1, "value-changed", G_CALLBACK(slider_changed), NULL);

    Area1 = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(box), Area1);
    gtk_widget_set_size_request(Area1, 640, 480);
    gtk_widget_set_size_request(Area1, 750, 750);
    g_signal_connect(Area1, "draw", G_CALLBACK(on_draw), NULL);
}

static void build_realisation_window() {
    cct_diagram = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(cct_diagram != NULL);
    gtk_widget_set_size_request(cct_diagram, 600, 650);
    gtk_window_set_title(GTK_WINDOW(cct_diagram), "Realisation");
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_container_add(GTK_CONTAINER(cct_diagram), box);
    image = gtk_image_new();
    gtk_container_add(GTK_CONTAINER(box), image);
    gtk_window_set_deletable(GTK_WINDOW(cct_diagram), FALSE);
}

// ---------------------------------------------------------------- control window

static std::string active_text(GtkWidget *selector) {
    gchar *text = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(selector));
    std::string s = text != nullptr ? text : "";
    g_free(text);
    return s;
}

static std::string entry_text(GtkWidget *entry) { return gtk_entry_get_text(GTK_ENTRY(entry)); }

static controls read_widgets() {
    controls c;
    c.type = active_text(Type);
    c.type2 = active_text(Type2);
    c.circuit = active_text(Circuit);
    c.freq = entry_text(Freq);
    c.samplingfreq = entry_text(SamplingFreq);
    c.order = entry_text(Order);
    c.ripple = entry_text(Ripple);
    c.bandwidth = entry_text(Bandwidth);
    return c;
}

// The same words as on standard output, for a user who started the program
// from a desktop; it must not block the main loop.
static void show_refusal(const std::string &message) {
    std::string words = message;
    words.erase(0, words.find_first_not_of(" \n"));
    words.erase(words.find_last_not_of(" \n") + 1);
    GtkWidget *dialog = gtk_message_dialog_new(GTK_WINDOW(window1), GTK_DIALOG_DESTROY_WITH_PARENT,
                                               GTK_MESSAGE_WARNING, GTK_BUTTONS_CLOSE, "%s",
                                               words.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), NULL);
    gtk_widget_show(dialog);
}

static void show_realisation(const std::string &picture) {
    set_shown(window2, false);
    gtk_image_set_from_file(GTK_IMAGE(image), picture.c_str());
    set_shown(image, true);
    set_shown(cct_diagram, true);
}

void callback::clicked(GtkWidget *, gpointer data) {
    const char *previous = Dstring;
    Dstring = static_cast<const char *>(data);
    command_outcome out = design_command(filter, Dstring, read_widgets());
    if (!out.refusal.empty()) {
        Dstring = previous;
        show_refusal(out.refusal);
        return;
    }
    set_shown(LabelS, filter.cclass == ZDomain);
    set_shown(Area1, true);
    if (starts_with(Dstring, "Syn")) show_realisation(out.picture);
    else set_shown(window2, true);
    gtk_adjustment_set_value(scale_adj1, 0.0);
    gtk_widget_queue_draw(window2);
}

gboolean combo_changed(GtkComboBox *, gpointer) {
    bool discrete = starts_with(active_text(Circuit).c_str(), "D");
    set_shown(LabelS, discrete);
    set_shown(SamplingFreq, discrete);
    bool bandpass = starts_with(active_text(Type).c_str(), "B");
    set_shown(LabelB, bandpass);
    set_shown(Bandwidth, bandpass);
    bool chebyshev = starts_with(active_text(Type2).c_str(), "C");
    set_shown(LabelR, chebyshev);
    set_shown(Ripple, chebyshev);
    set_shown(Area1, false);
    set_shown(cct_diagram, false);
    gtk_widget_queue_draw(window1);
    return TRUE;
}

// The entries are read only by the design command.
static void Freq_callback(GtkEditable *, gpointer) {}
static void SFreq_callback(GtkEditable *, gpointer) {}
static void order_callback(GtkEditable *, gpointer) {}
static void ripple_callback(GtkEditable *, gpointer) {}
static void bandwidth_callback(GtkEditable *, gpointer) {}

static GtkWidget *caption(const char *text, gboolean expand, guint padding) {
    GtkWidget *label = gtk_label_new(text);
    gtk_box_pack_start(GTK_BOX(vbox1), label, expand, FALSE, padding);
    return label;
}

static GtkWidget *selector(const char *const texts[3]) {
    GtkWidget *combo = gtk_combo_box_text_new();
    for (int i = 0; i < 3; i++) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), texts[i]);
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    gtk_container_add(GTK_CONTAINER(vbox1), combo);
    g_signal_connect(combo, "changed", G_CALLBACK(combo_changed), NULL);
    return combo;
}

static GtkWidget *entry(const char *initial, GCallback changed) {
    GtkWidget *e = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(e), initial);
    gtk_box_pack_start(GTK_BOX(vbox1), e, TRUE, FALSE, 0);
    g_signal_connect(e, "changed", changed, e);
    return e;
}

static void fill_parameters() {
    static const char *const classes[3] = {"Low-pass", "High-pass", "Band-pass"};
    static const char *const responses[3] = {"Bessel", "Butterworth", "Chebyshev"};
    static const char *const circuits[3] = {"Sallen and Key", "Rauch", "Discrete"};
    caption("Class", FALSE, 1);
    Type = selector(classes);
    caption("Response", FALSE, 1);
    Type2 = selector(responses);
    caption("Circuit", FALSE, 1);
    Circuit = selector(circuits);
    caption("Freq", TRUE, 0);
    Freq = entry("1.0", G_CALLBACK(Freq_callback));
    LabelS = caption("Sampling Freq", TRUE, 0);
    SamplingFreq = entry("100", G_CALLBACK(SFreq_callback));
    caption("Prototype order", TRUE, 0);
    Order = entry("3", G_CALLBACK(order_callback));
    LabelR = caption("Ripple (dB)", TRUE, 0);
    Ripple = entry("0.99", G_CALLBACK(ripple_callback));
    LabelB = caption("Bandwidth", TRUE, 0);
    Bandwidth = entry("1.0", G_CALLBACK(bandwidth_callback));
}

static GtkWidget *command_button(const char *label, const char *data) {
    GtkWidget *button = gtk_button_new_with_label(label);
    gtk_box_pack_start(GTK_BOX(vbox2), button, TRUE, FALSE, 20);
    g_signal_connect(button, "clicked", G_CALLBACK(callback::clicked),
                     const_cast<char *>(data));
    return button;
}

static void fill_control_window() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_container_add(GTK_CONTAINER(window1), box);
    GtkWidget *columns = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 1);
    gtk_box_pack_start(GTK_BOX(box), columns, TRUE, TRUE, 0);
    vbox1 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), vbox1, TRUE, TRUE, 0);
    vbox2 = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_box_pack_start(GTK_BOX(columns), vbox2, TRUE, TRUE, 0);

    fill_parameters();
    sp_button = command_button("s-plane", splane_string);
    t_button = command_button("Time", time_string);
    f_button = command_button("Freq", freq_string);
    s_button = command_button("Synth", synth_string);
}

void build_ui() {
    window1 = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(window1 != NULL);
    gtk_window_set_default_size(GTK_WINDOW(window1), 300, 400);
    gtk_window_set_title(GTK_WINDOW(window1), "tarnwick controls");
    g_signal_connect(window1, "destroy", G_CALLBACK(gtk_main_quit), NULL);

    build_graphics_window();
    build_realisation_window();
    gtk_window_move(GTK_WINDOW(window1), 100, 100);
    fill_control_window();
    Draw_mode = Splane;

    gtk_widget_show_all(window1);
    for (GtkWidget *w : {LabelB, Bandwidth, LabelR, Ripple, LabelS, SamplingFreq}) gtk_widget_hide(w);
    show_contents(window2);
    show_contents(cct_diagram);
}

// ---------------------------------------------------------------- start-up

void print_banner() {
    std::cout << "'tarnwick' version \n2.2\nWritten by the tarnwick developers.\n\n" << std::flush;
}

void start_log() {
    std::ofstream log("./tarnwick.log", std::ios::trunc);
    log << "tarnwick log file.\n******************\n";
}

int tarnwick_main(int argc, char **argv) {
    print_banner();
    start_log();
    gtk_init(&argc, &argv);
    build_ui();
    gtk_main();
    return 0;
}
