#ifndef TARNWICK_DRAWING_H
#define TARNWICK_DRAWING_H

#include <gtk/gtk.h>

enum DrawMode { Splane = 0, Step = 1, Bode = 2, Realisation = 3 };

// The user interface's globals, built by build_ui and alive for the whole run.
extern GtkWidget *window1, *window2, *cct_diagram, *image, *Area1, *scale1;
extern GtkAdjustment *scale_adj1;
extern GtkWidget *Type, *Type2, *Circuit;
extern GtkWidget *Freq, *SamplingFreq, *Order, *Ripple, *Bandwidth;
extern GtkWidget *LabelS, *LabelR, *LabelB, *vbox1, *vbox2;
extern GtkWidget *sp_button, *t_button, *f_button, *s_button;
extern const char *Dstring;
extern DrawMode Draw_mode;

struct callback {
    static void clicked(GtkWidget *button, gpointer data);
};
gboolean combo_changed(GtkComboBox *selector, gpointer data);
gdouble slider_changed(GtkAdjustment *adj);
gboolean on_draw(GtkWidget *area, cairo_t *cr, gpointer user_data);

// The plots on the drawing area, whose GdkWindow must exist.
void Draw_poles(cairo_t *cr, gdouble x, gdouble y);
void DrawStep(cairo_t *cr, gdouble x, gdouble y);
void DrawBode(GtkWidget *area, cairo_t *cr, gdouble x, gdouble y);

// The same plots laid out for an area of the given size, on any context.
struct plot_size {
    double width, height;
};
void Draw_poles(cairo_t *cr, plot_size area);
void DrawStep(cairo_t *cr, plot_size area);
void DrawBode(cairo_t *cr, plot_size area);

void print_banner();
void start_log();
void build_ui();            // after gtk_init: the three windows, only the control window shown
int tarnwick_main(int argc, char **argv);

#endif
