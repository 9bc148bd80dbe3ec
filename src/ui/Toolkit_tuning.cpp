#include "ui/Toolkit_tuning.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/Display_loss.h"

namespace {

constexpr const char *no_display_named = "tarnwick: cannot open display '%s'\n";
constexpr const char *no_display_set = "tarnwick: cannot open display (DISPLAY is not set)\n";

// A radio button drawn as a plain button hides its indicator, yet the theme's
// indicator image (an SVG) is still loaded when its style is computed, and with
// it librsvg, libxml2 and ICU; this rule leaves the hidden indicator imageless.
const char no_hidden_indicator_css[] = "button.radio radio { -gtk-icon-source: none; }";

// Adwaita names the combo boxes' and expanders' arrows by their icon names,
// and looking one up loads the whole icon theme (hicolor's index of some 650
// directories among it), an eighth of start-up, for a 16-pixel image. Where
// the theme would take that image from the Adwaita icons' 16-pixel folder,
// the file itself, recoloured from the same palette, draws the same arrow
// without the theme. The expanders' rules hold the theme's order: closed,
// closed right to left, open.
struct arrow_rule {
    const char *css;
    const char *file;
    bool combo;    // the combo boxes' arrow, which tune_selector then centres
};
constexpr arrow_rule arrow_rules[] = {
    {"combobox arrow { -gtk-icon-source: -gtk-recolor(url(\"%s\")); }",
     "Adwaita/16x16/ui/pan-down-symbolic.symbolic.png", true},
    {"expander > title > arrow { -gtk-icon-source: -gtk-recolor(url(\"%s\")); }",
     "Adwaita/16x16/ui/pan-end-symbolic.symbolic.png", false},
    {"expander > title > arrow:dir(rtl) { -gtk-icon-source: -gtk-recolor(url(\"%s\")); }",
     "Adwaita/16x16/ui/pan-end-symbolic-rtl.symbolic.png", false},
    {"expander > title > arrow:checked { -gtk-icon-source: -gtk-recolor(url(\"%s\")); }",
     "Adwaita/16x16/ui/pan-down-symbolic.symbolic.png", false},
};

// The icon folders in the icon theme's search order; none where the theme
// would draw something else: another theme or icon theme, a scaled screen
// (a larger image).
std::vector<std::string> adwaita_icon_folders() {
    gchar *theme = nullptr, *icons = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-theme-name", &theme, "gtk-icon-theme-name", &icons, NULL);
    bool adwaita = g_strcmp0(theme, "Adwaita") == 0 && g_strcmp0(icons, "Adwaita") == 0;
    g_free(theme);
    g_free(icons);
    GdkMonitor *monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    if (!adwaita || monitor == nullptr || gdk_monitor_get_scale_factor(monitor) != 1) return {};
    std::vector<std::string> folders = {std::string(g_get_user_data_dir()) + "/icons",
                                        std::string(g_get_home_dir()) + "/.icons"};
    for (const gchar *const *dir = g_get_system_data_dirs(); *dir != nullptr; ++dir)
        folders.push_back(std::string(*dir) + "/icons");
    return folders;
}

// The file's URI in the first folder that has it, or nullptr.
gchar *icon_uri(const std::vector<std::string> &folders, const char *name) {
    for (const std::string &folder : folders) {
        std::string file = folder + "/" + name;
        if (g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) return g_filename_to_uri(file.c_str(), nullptr, nullptr);
    }
    return nullptr;
}

void add_style(const char *rules) {
    GtkCssProvider *css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, rules, -1, NULL);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

bool arrow_from_file = false;

}  // namespace

void spare_the_icon_theme() {
    add_style(no_hidden_indicator_css);
    const std::vector<std::string> folders = adwaita_icon_folders();
    for (const arrow_rule &a : arrow_rules) {
        gchar *uri = icon_uri(folders, a.file);
        if (uri == nullptr) continue;
        arrow_from_file = arrow_from_file || a.combo;
        gchar *rule = g_strdup_printf(a.css, uri);
        add_style(rule);
        g_free(rule);
        g_free(uri);
    }
}

namespace {

// An image from a file fills the arrow's box, as tall as the combo box's text,
// where the theme's icon keeps its size at the box's centre; so the box is held
// at the arrow's own size, centred.
void center_arrow(GtkWidget *widget, gpointer) {
    const GtkWidgetPath *path = gtk_widget_get_path(widget);
    if (g_strcmp0(gtk_widget_path_iter_get_object_name(path, -1), "arrow") == 0) {
        gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
    } else if (GTK_IS_CONTAINER(widget)) {
        gtk_container_forall(GTK_CONTAINER(widget), center_arrow, NULL);
    }
}

// A combo box asks its text cell for the size of every row of its list, the
// height once more for each width it is asked about, and the cell lays out the
// row's text for each answer; the rows are lines of one font, so the cell is
// given its size once, as it computes it (the widest line and the height of a
// line, with its padding around), and again whenever the font may have changed.
void hold_row_size(GtkWidget *cell_view, gpointer cell) {
    int xpad = 0, ypad = 0, line = 0, widest = 0;
    gtk_cell_renderer_get_padding(GTK_CELL_RENDERER(cell), &xpad, &ypad);
    PangoLayout *layout = gtk_widget_create_pango_layout(cell_view, "");
    pango_layout_get_pixel_size(layout, nullptr, &line);
    GtkTreeModel *model = gtk_cell_view_get_model(GTK_CELL_VIEW(cell_view));
    GtkTreeIter it;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it)) {
        gchar *t = nullptr;
        gtk_tree_model_get(model, &it, 0, &t, -1);
        pango_layout_set_text(layout, t, -1);
        g_free(t);
        int w = 0;
        pango_layout_get_pixel_size(layout, &w, nullptr);
        widest = std::max(widest, w);
    }
    g_object_unref(layout);
    gtk_cell_renderer_set_fixed_size(GTK_CELL_RENDERER(cell), widest + 2 * xpad, line + 2 * ypad);
}

void find_cell_view(GtkWidget *widget, gpointer found) {
    if (GTK_IS_CELL_VIEW(widget)) *static_cast<GtkWidget **>(found) = widget;
    else if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), find_cell_view, found);
}

void hold_row_sizes(GtkWidget *combo) {
    GtkWidget *cell_view = nullptr;
    find_cell_view(combo, &cell_view);
    GList *cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
    if (cell_view != nullptr && cells != nullptr && cells->next == nullptr && GTK_IS_CELL_RENDERER_TEXT(cells->data))
        g_signal_connect(cell_view, "style-updated", G_CALLBACK(hold_row_size), cells->data);
    g_list_free(cells);
}

}  // namespace

void tune_selector(GtkWidget *combo) {
    if (arrow_from_file) center_arrow(combo, nullptr);
    hold_row_sizes(combo);
}

bool start_toolkit(int *argc, char ***argv) {
    // Everything is drawn with cairo: without this GDK's choice of visual
    // maps OpenGL and its software renderer, most of the memory, and on a
    // display where no GTK program has chosen one yet (GDK keeps its choice
    // in the root window's GDK_VISUALS) it probes them, most of start-up.
    // A user's own setting stands.
    g_setenv("GDK_GL", "disable", FALSE);
    // Pango reads the font configuration in a thread of its own from the
    // moment the font map exists: begun here, that goes on while the display
    // is opened instead of holding up the first label.
    pango_cairo_font_map_get_default();
    if (!gtk_init_check(argc, argv)) {
        const char *name = gdk_get_display_arg_name();
        if (name == nullptr || *name == '\0') name = g_getenv("DISPLAY");
        if (name == nullptr || *name == '\0') std::fputs(no_display_set, stderr);
        else std::fprintf(stderr, no_display_named, name);
        return false;
    }
    say_when_display_lost();
    // gtk_init took the user's locale; entries, files and plots read and
    // write numbers with a decimal point whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    return true;
}
