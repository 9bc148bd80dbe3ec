/*
 * Shows the realised circuit: its picture, its notes and its tables as built.
 * build_realisation_window makes the widgets and stores them in the shared ui, and has to run
 * before the others; show_realisation then renews the contents from its arguments and from filter.
 * show_spread adds a Monte Carlo run's details to the same box that show_as_built_tables empties,
 * so a new realisation also clears away the earlier run.
 */
#include "ui/Realisation_window.h"

#include <cassert>
#include <initializer_list>
#include <vector>

#include "circuits/As_built_design.h"
#include "circuits/As_built_table.h"
#include "circuits/Noise_table.h"
#include "engine/Calcs.h"
#include "io/Refusal.h"
#include "ui/Held_picture.h"
#include "ui/Tolerance_section.h"
#include "ui/Window_widgets.h"

namespace {

ui_widgets &ui = window_widgets();

// Wrapped at 48 characters: the rows' notes and warnings are long.
GtkWidget *wrapped_cell(const std::string &text, const char *markup_format = nullptr) {
    GtkWidget *label = text_cell(text, markup_format);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 48);
    return label;
}

// A title and its rows in a grid: labelled rows in four columns, notes across them.
void pack_table(GtkBox *box, const stage_table &st) {
    gtk_box_pack_start(box, wrapped_cell(st.title, bold_markup), FALSE, FALSE, 0);
    GtkWidget *grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    int row = 0;
    for (const table_row &r : st.rows) {
        // A note has neither label nor heading mark. It starts at column 1 and spans 3, which
        // leaves the label column clear.
        if (r.label.empty() && !r.heading) {
            gtk_grid_attach(GTK_GRID(grid), wrapped_cell(r.value), 1, row++, 3, 1);
            continue;
        }
        int column = 0;
        for (const std::string *text : {&r.label, &r.value, &r.detail, &r.error})
            gtk_grid_attach(GTK_GRID(grid), wrapped_cell(*text, r.heading ? italic_markup : nullptr), column++,
                            row, 1, 1);
        row++;
    }
    gtk_box_pack_start(box, grid, FALSE, FALSE, 0);
}

// One grid per stage: the components with unit and series, then f0 and q
// (design, as built, error), the gain and the least GBW; the output noise
// where it is asked for.
void show_as_built_tables() {
    // The list is GTK's fresh copy of the children, so destroying them does not disturb the walk;
    // the list itself is freed here.
    GList *old = gtk_container_get_children(GTK_CONTAINER(ui.as_built));
    for (GList *l = old; l != nullptr; l = l->next) gtk_widget_destroy(GTK_WIDGET(l->data));
    g_list_free(old);
    // Comes after the clearing, so with nothing built the pane is hidden and holds no tables of an
    // earlier circuit.
    set_shown(ui.as_built_view, filter.built_count > 0);
    if (filter.built_count == 0) return;
    const as_built_tables t = tables_for(built_stages(filter), filter.built_series, built_opamp(filter),
                                         filter.frequency, filter.built_gain_asked || filter.built_headroom_order,
                                         filter.built_level_asked);
    GtkBox *box = GTK_BOX(ui.as_built);
    // Worked out when some tolerance is set; otherwise the list is empty and the loop below adds
    // no sensitivity grid.
    const std::vector<stage_sensitivity> sensitivities =
        filter.tol.any() ? record_sensitivities(filter) : std::vector<stage_sensitivity>{};
    std::size_t number = 0;
    for (const stage_table &st : t.stages) {
        pack_table(box, st);
        // Tables and sensitivities are paired by position, and the test covers a list that is
        // empty or shorter than the stages.
        if (number < sensitivities.size()) gtk_box_pack_start(box, sensitivity_grid(sensitivities[number]), FALSE, FALSE, 4);
        number++;
    }
    gtk_box_pack_start(box, wrapped_cell(t.passband, bold_markup), FALSE, FALSE, 6);
    for (const std::string &w : t.warnings) gtk_box_pack_start(box, wrapped_cell("Warning: " + w), FALSE, FALSE, 0);
    if (filter.built_noise.asked) pack_table(box, noise_table(filter.built_noise_figures, filter.built_range));
    // New GTK widgets start hidden, so the rebuilt contents need showing.
    gtk_widget_show_all(ui.as_built);
}

// A file held_picture does not read (another kind of PNG, or none) goes to
// the image as before, which shows it, or shows it as broken.
void show_picture(const std::string &file) {
    ui.picture = file;
    cairo_surface_t *held = held_picture(gtk_widget_get_window(ui.cct_diagram), file);
    if (held == nullptr) return gtk_image_set_from_file(GTK_IMAGE(ui.image), file.c_str());
    // The image takes its own reference to the surface, so the destroy below gives up the caller's
    // one and the picture stays.
    gtk_image_set_from_surface(GTK_IMAGE(ui.image), held);
    cairo_surface_destroy(held);
}

}  // namespace

void build_realisation_window() {
    ui.cct_diagram = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    assert(ui.cct_diagram != NULL);
    gtk_widget_set_size_request(ui.cct_diagram, 600, 650);
    gtk_window_set_title(GTK_WINDOW(ui.cct_diagram), "Realisation");
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_container_add(GTK_CONTAINER(ui.cct_diagram), box);
    ui.image = gtk_image_new();
    gtk_container_add(GTK_CONTAINER(box), ui.image);
    ui.digital_notes = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(ui.digital_notes), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(ui.digital_notes), 40);
    gtk_label_set_xalign(GTK_LABEL(ui.digital_notes), 0);
    gtk_box_pack_start(GTK_BOX(box), ui.digital_notes, FALSE, FALSE, 8);
    ui.as_built_view = gtk_scrolled_window_new(NULL, NULL);
    GtkWidget *scrolled = ui.as_built_view;
    // No sideways scrolling: the pane asks for its contents' full width, and a vertical bar
    // appears when the tables are too tall.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_widget_set_size_request(scrolled, 460, 620);
    gtk_box_pack_start(GTK_BOX(box), scrolled, TRUE, TRUE, 6);
    ui.as_built = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_add(GTK_CONTAINER(scrolled), ui.as_built);
    // Closing hides the window instead of destroying it, so the pointers in ui stay good for the
    // next show_realisation.
    g_signal_connect(ui.cct_diagram, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), NULL);
}

// The graphics window is hidden first and this one shown last, once its picture, notes and tables
// are renewed. Empty notes hide their label.
void show_realisation(const std::string &picture, const std::string &notes) {
    set_shown(ui.window2, false);
    show_picture(picture);
    set_shown(ui.image, true);
    gtk_label_set_text(GTK_LABEL(ui.digital_notes), shown_words(notes).c_str());
    set_shown(ui.digital_notes, !notes.empty());
    show_as_built_tables();
    set_shown(ui.cct_diagram, true);
}

void show_spread(GtkWidget *details) {
    // The details of the last run shown. show_as_built_tables may have destroyed them since, so
    // the pointer is compared with the box's present children and used when it is found among
    // them.
    static GtkWidget *shown = nullptr;
    GList *children = gtk_container_get_children(GTK_CONTAINER(ui.as_built));
    for (GList *l = children; l != nullptr; l = l->next)
        if (l->data == shown) gtk_widget_destroy(shown);
    g_list_free(children);
    // From here the box holds these details, and the next call looks for them in order to replace
    // them.
    shown = details;
    gtk_box_pack_start(GTK_BOX(ui.as_built), details, FALSE, FALSE, 8);
    gtk_widget_show_all(details);
    // The drawing area is redrawn for the new spread, but not before the graphics window exists.
    if (ui.window2 != nullptr) gtk_widget_queue_draw(ui.Area1);
}
