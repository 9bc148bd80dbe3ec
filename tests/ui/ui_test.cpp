/*
 * Drives the control, graphics and realisation windows through their real widgets and checks what
 * then shows on screen, in the global filter, on standard output and in the files of the working
 * directory. The tests share one `ui` and one `filter`, so each test that runs a command first
 * sets the controls to known values. A click is followed by a run of the main loop before anything
 * is read, because redraws are only queued by it. Several tests first spoil a state, by moving the
 * slider or removing a file, so that a command which did nothing cannot pass. The refusal tests do
 * the reverse: they record a good design and require it to be unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "support.h"

namespace {

// The window must have a title: GTK returns null for one without, and a std::string cannot be made
// from that.
std::string title_of(GtkWidget *w) { return gtk_window_get_title(GTK_WINDOW(w)); }

double slider() { return gtk_adjustment_get_value(ui.scale_adj1); }

// Leaves standard output alone, so that click_capturing can put a capture of its own around it.
void click(GtkWidget *button) {
    gtk_button_clicked(GTK_BUTTON(button));
    pump();
}

// The capture lasts through the pump inside click, so text printed by work that the click only
// queued is in the result too.
std::string click_capturing(GtkWidget *button) {
    testing::internal::CaptureStdout();
    click(button);
    return testing::internal::GetCapturedStdout();
}

// The plot's draw handler stops the emission, so count through a hook that
// sees every emission of "draw".
gboolean count_area_draw(GSignalInvocationHint *, guint, const GValue *params, gpointer n) {
    // The hook is called for every widget's "draw"; the first parameter of an emission is the
    // widget itself, which picks out the plot area.
    if (g_value_get_object(&params[0]) == ui.Area1) ++*static_cast<int *>(n);
    // TRUE keeps the hook installed. With FALSE it would be gone after the first draw of any
    // widget, and the count would be worthless.
    return TRUE;
}

// Draws of the plot area during an idle stretch of the main loop.
int draws_while_idle(int ms) {
    // The hook is in place before the loop runs, so a draw already queued at the call is counted
    // as well; a test that expects none has to pump beforehand.
    int n = 0;
    guint draw = g_signal_lookup("draw", GTK_TYPE_WIDGET);
    gulong hook = g_signal_add_emission_hook(draw, 0, count_area_draw, &n, nullptr);
    pump(ms);
    // The hook holds the address of the local n and must be gone before this function returns.
    g_signal_remove_emission_hook(draw, hook);
    return n;
}

// Looks through GTK's own list of windows and not at ui.refusal_dialog, so that a test can hold
// the one against the other. A hidden message dialog is passed over, and null means none is
// showing.
GtkWidget *refusal_dialog() {
    GtkWidget *found = nullptr;
    GList *all = gtk_window_list_toplevels();
    for (GList *l = all; l != nullptr; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            found = GTK_WIDGET(l->data);
    g_list_free(all);
    return found;
}

// A text of blanks alone comes out empty: the first search finds nothing and everything is erased,
// then the second gives npos, and npos + 1 is 0, which erases from the start of an empty string.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \n"));
    s.erase(s.find_last_not_of(" \n") + 1);
    return s;
}

// The list the Synth command is expected to print, rebuilt from the filter. Two poles make a stage
// and an odd one left over makes the lag: 5 poles give stages 0 and 1, then the Tau line. Numbers
// have the stream's default six significant digits, so a change of precision in the program's list
// has to be made here too.
std::string stage_list(const TFilter &f) {
    std::ostringstream s;
    s << "\n";
    for (unsigned i = 0; i < f.poles / 2; i++)
        s << "Stage " << i << ": T = " << f.st[i].T << "; q = " << f.st[i].q << "\n";
    if (f.poles % 2 == 1) s << "Simple lag: Tau = " << f.tau << "\n";
    return s.str();
}

// The lengths are compared first because they are unsigned: for a tail longer than s the
// subtraction would wrap to a huge position.
bool ends_with(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(StartUp, OnlyTheControlWindowWithItsFixedEntries) {
    EXPECT_TRUE(startup.controls);
    EXPECT_FALSE(startup.graphics);
    EXPECT_FALSE(startup.realisation);
    EXPECT_FALSE(startup.labelS || startup.samplingfreq || startup.labelR || startup.ripple ||
                 startup.labelB || startup.bandwidth);
    EXPECT_EQ(startup.dstring, "");
    EXPECT_EQ(title_of(ui.window1), "tarnwick controls");
    EXPECT_EQ(title_of(ui.cct_diagram), "Realisation");
    EXPECT_TRUE(gtk_window_get_deletable(GTK_WINDOW(ui.cct_diagram)));    // closing it hides it
    int w, h;
    gtk_widget_get_size_request(ui.Area1, &w, &h);
    EXPECT_EQ(w, 750);
    EXPECT_EQ(h, 750);
    EXPECT_FALSE(gtk_scale_get_draw_value(GTK_SCALE(ui.scale1)));
    // GTK holds an adjustment's value to its upper bound less its page size, so this difference,
    // and not the upper bound, is how far the slider can go.
    EXPECT_EQ(gtk_adjustment_get_upper(ui.scale_adj1) - gtk_adjustment_get_page_size(ui.scale_adj1), 990);
}

// The flags are the expected visibility of each optional label and its entry. The last one has a
// default, so rows without a stopband entry can leave it out.
struct selector_case {
    const char *type, *type2, *circuit;
    bool sampling, bandwidth, ripple, stopband = false;
};

TEST(Selectors, ShowTheirOptionalEntriesAndHideTheDrawing) {
    // The sampling frequency goes with Discrete, the bandwidth with band-pass and band-stop, the
    // ripple with Chebyshev and Elliptic, the stopband with Inverse Chebyshev and Elliptic. The
    // last row follows one that shows all four, so it also checks that they are hidden again.
    const selector_case cases[] = {
        {"Low-pass", "Bessel", "Sallen and Key", false, false, false},
        {"Band-pass", "Butterworth", "Rauch", false, true, false},
        {"High-pass", "Chebyshev", "Discrete", true, false, true},
        {"Band-pass", "Chebyshev", "Discrete", true, true, true},
        {"Low-pass", "Inverse Chebyshev", "Rauch", false, false, false, true},
        {"High-pass", "Elliptic", "Sallen and Key", false, false, true, true},
        {"Band-stop", "Elliptic", "Discrete", true, true, true, true},
        {"Low-pass", "Butterworth", "Sallen and Key", false, false, false},
    };
    set_controls(lowpass_1k());
    click(ui.s_button);
    // The realisation window has to be open at the start, or finding it hidden after the first
    // change of selectors would prove nothing.
    ASSERT_TRUE(shown(ui.cct_diagram));
    for (const selector_case &k : cases) {
        set_selector(ui.Type, k.type);
        set_selector(ui.Type2, k.type2);
        set_selector(ui.Circuit, k.circuit);
        pump(20);
        SCOPED_TRACE(std::string(k.type) + " " + k.type2 + " " + k.circuit);
        EXPECT_EQ(shown(ui.LabelS), k.sampling);
        EXPECT_EQ(shown(ui.SamplingFreq), k.sampling);
        EXPECT_EQ(shown(ui.LabelB), k.bandwidth);
        EXPECT_EQ(shown(ui.Bandwidth), k.bandwidth);
        EXPECT_EQ(shown(ui.LabelR), k.ripple);
        EXPECT_EQ(shown(ui.Ripple), k.ripple);
        EXPECT_EQ(shown(ui.LabelA), k.stopband);
        EXPECT_EQ(shown(ui.Stopband), k.stopband);
        EXPECT_FALSE(shown(ui.Area1));
        EXPECT_FALSE(shown(ui.cct_diagram));
    }
}

// Has the signature of a GtkCallback so that it can pass itself down the tree.
// gtk_container_forall also visits internal children, which gtk_container_foreach leaves out, and
// the cell view of a combo box is one of those. If there are several, the last one visited is
// kept.
void find_cell_view(GtkWidget *widget, gpointer found) {
    if (GTK_IS_CELL_VIEW(widget)) *static_cast<GtkWidget **>(found) = widget;
    else if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), find_cell_view, found);
}

// A cell's size as it measures it itself, over every row of its selector.
struct cell_size {
    int min_width, width, min_height, height;
};
// Lifts the cell's fixed size, measures it with each row's text in turn and keeps the largest of
// each figure: rows 60 and 90 wide give 90. A height is measured at that row's own natural width.
// An empty model gives zeros.
cell_size own_size(GtkWidget *selector, GtkCellRenderer *cell, GtkWidget *view) {
    int fixed_width = 0, fixed_height = 0;
    gtk_cell_renderer_get_fixed_size(cell, &fixed_width, &fixed_height);
    gtk_cell_renderer_set_fixed_size(cell, -1, -1);
    GtkCellArea *area = gtk_cell_layout_get_area(GTK_CELL_LAYOUT(selector));
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(selector));
    cell_size own{};
    GtkTreeIter it;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &it); ok; ok = gtk_tree_model_iter_next(model, &it)) {
        // Loads this row's text into the cell; without it every turn would measure whatever text
        // the cell held last.
        gtk_cell_area_apply_attributes(area, model, &it, FALSE, FALSE);
        cell_size row{};
        gtk_cell_renderer_get_preferred_width(cell, view, &row.min_width, &row.width);
        gtk_cell_renderer_get_preferred_height_for_width(cell, view, row.width, &row.min_height, &row.height);
        own = {std::max(own.min_width, row.min_width), std::max(own.width, row.width),
               std::max(own.min_height, row.min_height), std::max(own.height, row.height)};
    }
    // The selector gets back the size it was given. Left at -1, the cell would go on measuring
    // itself, and a later comparison could be of that measure with itself.
    gtk_cell_renderer_set_fixed_size(cell, fixed_width, fixed_height);
    return own;
}

// Each selector's rows, in its box and in its list, are as large as the text
// cell would make them without being told, in the theme's font and after the
// font has changed (smaller, so that the control window does not grow).
TEST(Selectors, RowsAsLargeAsTheirTextInAnyFont) {
    GtkSettings *settings = gtk_settings_get_default();
    gchar *theme_font = nullptr;
    // This copy of the font name is the first font tried and the one put back at the end, so it is
    // freed only after that.
    g_object_get(settings, "gtk-font-name", &theme_font, NULL);
    for (const char *font : {static_cast<const char *>(theme_font), "DejaVu Serif 7", "Nimbus Sans 8"}) {
        g_object_set(settings, "gtk-font-name", font, NULL);
        pump(20);
        for (GtkWidget *selector : {ui.Type, ui.Type2, ui.Circuit, ui.Resistors}) {
            GtkWidget *view = nullptr;
            find_cell_view(selector, &view);
            ASSERT_NE(view, nullptr);
            GList *cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(selector));
            ASSERT_NE(cells, nullptr);
            GtkCellRenderer *cell = GTK_CELL_RENDERER(cells->data);
            g_list_free(cells);
            // The held size is read before own_size runs, as that changes the cell's fixed size
            // while it measures.
            cell_size held{};
            gtk_cell_renderer_get_preferred_width(cell, view, &held.min_width, &held.width);
            gtk_cell_renderer_get_preferred_height(cell, view, &held.min_height, &held.height);
            const cell_size own = own_size(selector, cell, view);
            SCOPED_TRACE(font);
            EXPECT_EQ(held.min_width, own.min_width);
            EXPECT_EQ(held.width, own.width);
            EXPECT_EQ(held.min_height, own.min_height);
            EXPECT_EQ(held.height, own.height);
            // Two sizes of zero would also be equal, so the measure must have found some text.
            EXPECT_GT(own.width, 0);
        }
    }
    g_object_set(settings, "gtk-font-name", theme_font, NULL);
    g_free(theme_font);
    pump(20);
}

struct plot_case {
    GtkWidget *const *button;
    const char *dstring, *title;
    bool slider_shown;
    view mode;
};

TEST(PlotButtons, ShowTheGraphicsWindowWithTheirPlot) {
    const plot_case cases[] = {
        {&ui.sp_button, "S-p\n", "S-plane", false, view::poles},
        {&ui.t_button, "T-d\n", "Step response", true, view::step},
        {&ui.f_button, "F-d\n", "Bode diagram", true, view::bode},
    };
    for (const plot_case &k : cases) {
        SCOPED_TRACE(k.title);
        set_controls(lowpass_1k());
        gtk_entry_set_text(GTK_ENTRY(ui.Order), "4");
        pump(20);
        // The slider is moved off zero so that the command's return of it to 0 can be seen.
        gtk_adjustment_set_value(ui.scale_adj1, 300);
        // With both files gone, the line counts below can only come from this command.
        std::remove("./bode.csv");
        std::remove("./step.csv");
        click(*k.button);
        EXPECT_STREQ(ui.Dstring, k.dstring);
        EXPECT_TRUE(shown(ui.window2));
        EXPECT_TRUE(shown(ui.Area1));
        EXPECT_TRUE(gtk_widget_get_mapped(ui.Area1));
        EXPECT_EQ(title_of(ui.window2), k.title);
        EXPECT_EQ(shown(ui.scale1), k.slider_shown);
        EXPECT_EQ(ui.shown, k.mode);
        EXPECT_EQ(slider(), 0.0);
        EXPECT_EQ(filter.fclass, Lowpass);
        EXPECT_EQ(filter.sclass, Butterworth);
        EXPECT_EQ(filter.frequency, 1000.0);
        EXPECT_EQ(filter.poles, 4u);
        // Each of the three commands writes both files, whichever plot it shows, the S-plane
        // included.
        EXPECT_EQ(count_lines("./bode.csv"), 1001);
        EXPECT_EQ(count_lines("./step.csv"), 1000);
    }
}

// The picture the realisation window holds, pixel for pixel against its
// file as cairo reads it: the count of pixels that differ, -1 for sizes.
int picture_differences(const char *file) {
    // The property comes with a reference of its own, which is released at the end; it stays null
    // when the image holds no surface.
    cairo_surface_t *held = nullptr;
    g_object_get(ui.image, "surface", &held, NULL);
    cairo_surface_t *want = cairo_image_surface_create_from_png(file);
    const int w = cairo_image_surface_get_width(want), h = cairo_image_surface_get_height(want);
    // The held picture is drawn into a plain image of the file's size and format, so that its
    // pixels can be read directly whatever kind of surface the widget keeps.
    cairo_surface_t *got = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t *cr = cairo_create(got);
    if (held != nullptr) cairo_set_source_surface(cr, held, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // cairo requires a flush before a surface's pixels are read directly.
    cairo_surface_flush(got);
    // -1 also stands for a file that does not load as RGB24, for instance one with an alpha
    // channel, because the comparison below relies on that layout. The loop is then skipped.
    int differ = held == nullptr || cairo_image_surface_get_format(want) != CAIRO_FORMAT_RGB24 ? -1 : 0;
    for (int y = 0; differ >= 0 && y < h; y++) {
        auto row = [y](cairo_surface_t *s) {
            return reinterpret_cast<const uint32_t *>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        };
        // A pixel of RGB24 takes 32 bits, of which the top 8 are unused and may hold anything, so
        // the mask compares the colours alone.
        for (int x = 0; x < w; x++) differ += (row(got)[x] & 0xffffff) != (row(want)[x] & 0xffffff);
    }
    cairo_surface_destroy(got);
    cairo_surface_destroy(want);
    if (held != nullptr) cairo_surface_destroy(held);
    return differ;
}

struct synth_case {
    const char *type, *circuit, *order;
    const char *picture;
    double gain;
};

TEST(SynthButton, ShowsThePictureAndListsTheStages) {
    // The picture follows from the type and the circuit, except that the Discrete rows share one.
    // The gain is -1 for the Rauch circuits and 1 for the others.
    const synth_case cases[] = {
        {"Low-pass", "Sallen and Key", "3", "./Circuit_diagrams/low_pass_SK.png", 1.0},
        {"High-pass", "Sallen and Key", "4", "./Circuit_diagrams/high_pass_SK.png", 1.0},
        {"Band-pass", "Sallen and Key", "2", "./Circuit_diagrams/band_pass_SK.png", 1.0},
        {"Low-pass", "Rauch", "5", "./Circuit_diagrams/low_pass_MF.png", -1.0},
        {"High-pass", "Rauch", "3", "./Circuit_diagrams/high_pass_MF.png", -1.0},
        {"Band-pass", "Rauch", "2", "./Circuit_diagrams/band_pass_MF.png", -1.0},
        {"Low-pass", "Discrete", "4", "./Circuit_diagrams/DirectForm1.png", 1.0},
        {"High-pass", "Discrete", "3", "./Circuit_diagrams/DirectForm1.png", 1.0},
        {"Band-pass", "Discrete", "2", "./Circuit_diagrams/DirectForm1.png", 1.0},
    };
    for (const synth_case &k : cases) {
        SCOPED_TRACE(std::string(k.type) + " " + k.circuit + " " + k.order);
        controls c = lowpass_1k();
        c.type = k.type;
        c.circuit = k.circuit;
        c.order = k.order;
        set_controls(c);
        // Opens the graphics window and moves the slider first, so that Synth has something to
        // hide and to reset.
        click(ui.f_button);
        gtk_adjustment_set_value(ui.scale_adj1, 500);
        std::string out = click_capturing(ui.s_button);
        EXPECT_STREQ(ui.Dstring, "Syn\n");
        EXPECT_FALSE(shown(ui.window2));
        EXPECT_TRUE(shown(ui.cct_diagram));
        EXPECT_TRUE(shown(ui.image));
        EXPECT_EQ(slider(), 0.0);
        EXPECT_EQ(filter.gain, k.gain);
        EXPECT_EQ(ui.picture, k.picture);
        EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(ui.image)), GTK_IMAGE_SURFACE) << "picture not loaded";
        EXPECT_EQ(picture_differences(k.picture), 0);
        // The stage list has to be the last thing printed; whatever comes before it in the output
        // is left out of the comparison.
        EXPECT_TRUE(ends_with(out, stage_list(filter))) << out;
        // The test is on the poles, not the order: a band-pass of order 2 has two full stages, so
        // 4 poles and no lag. Where there is a lag, its tau is negative.
        if (filter.poles % 2 == 1) {
            EXPECT_LT(filter.tau, 0);
        }
    }
}

// A 5-pole design: two stages and the lag; band-pass of order 2: two stages, no lag.
TEST(SynthButton, StageListCounts) {
    struct {
        const char *type, *order;
        int stages;
        bool lag;
    } cases[] = {{"Low-pass", "5", 2, true}, {"Band-pass", "2", 2, false}};
    for (const auto &k : cases) {
        controls c = lowpass_1k();
        c.type = k.type;
        c.order = k.order;
        set_controls(c);
        std::string out = click_capturing(ui.s_button);
        // The search is from the end, so an earlier list in the same output would not be counted
        // with the last one.
        size_t from = out.rfind("\nStage 0: ");
        ASSERT_NE(from, std::string::npos) << out;
        std::string list = out.substr(from);
        int stages = 0;
        for (size_t p = list.find("Stage "); p != std::string::npos; p = list.find("Stage ", p + 1)) stages++;
        EXPECT_EQ(stages, k.stages) << list;
        // The minus sign is part of the text looked for, as the lag's tau is printed with its
        // negative sign.
        EXPECT_EQ(list.find("Simple lag: Tau = -") != std::string::npos, k.lag) << list;
    }
}

TEST(PlotButtons, AfterSynthShowTheGraphicsAgainAndKeepTheRealisation) {
    set_controls(lowpass_1k());
    click(ui.s_button);
    ASSERT_TRUE(shown(ui.cct_diagram));
    ASSERT_FALSE(shown(ui.window2));
    // Synth has just hidden the graphics window, so the plot command must bring it back while the
    // realisation stays open.
    click(ui.sp_button);
    EXPECT_TRUE(shown(ui.window2));
    EXPECT_TRUE(shown(ui.cct_diagram));
}

TEST(Selectors, ChangeLeavesNoDrawingUntilTheNextCommand) {
    set_controls(lowpass_1k());
    click(ui.f_button);
    set_selector(ui.Type2, "Chebyshev");
    pump();
    EXPECT_TRUE(shown(ui.window2));
    EXPECT_FALSE(shown(ui.Area1));
    EXPECT_EQ(draws_while_idle(150), 0);
    // A redraw asked for the whole window must not reach the plot area either, since that is
    // hidden until a command runs.
    gtk_widget_queue_draw(ui.window2);
    EXPECT_EQ(draws_while_idle(150), 0);
    click(ui.f_button);
    EXPECT_TRUE(shown(ui.Area1));
    // The same request after a command does draw the plot, which also shows that the zero counts
    // above were not due to a counter that never counts.
    gtk_widget_queue_draw(ui.window2);
    EXPECT_GE(draws_while_idle(150), 1);
}

// Every plot, left alone, costs nothing: no redraw queues the next one.
TEST(GraphicsWindow, IdlePlotsAreNotRedrawn) {
    // The S-plane comes first and again last, so it is also tried after plots that use the slider.
    for (GtkWidget *button : {ui.sp_button, ui.f_button, ui.t_button, ui.sp_button}) {
        set_controls(lowpass_1k());
        click(button);
        // One draw is allowed for, as a late one may still follow the click; a plot that queued
        // its own redraw would go on drawing and exceed it.
        EXPECT_LE(draws_while_idle(400), 1) << ui.Dstring;
    }
}

TEST(GraphicsWindow, SliderRunsFrom0To990AndRedraws) {
    set_controls(lowpass_1k());
    click(ui.f_button);
    // Beyond the end on purpose: the value is held to 990, and the window's own record of the
    // position must follow it.
    gtk_adjustment_set_value(ui.scale_adj1, 1000);
    EXPECT_EQ(ui.slider_position, 990.0);
    gtk_adjustment_set_value(ui.scale_adj1, 500);
    EXPECT_GE(draws_while_idle(100), 1);
    EXPECT_EQ(ui.slider_position, 500.0);
}

// The step plot recomputes its response at every redraw, so moving the slider
// rewrites the CSV file and lengthens the trace log.
TEST(GraphicsWindow, StepPlotRecomputesOnEverySliderMove) {
    set_controls(lowpass_1k());
    click(ui.t_button);
    // Removed after the command has written it, so the file counted below must come from the
    // slider's move.
    std::remove("./step.csv");
    // Only growth is checked, so the size is taken after the command has added its own part to the
    // log.
    size_t log_before = read_file("./tarnwick.log").size();
    gtk_adjustment_set_value(ui.scale_adj1, 200);
    pump();
    EXPECT_EQ(count_lines("./step.csv"), 1000);
    EXPECT_GT(read_file("./tarnwick.log").size(), log_before);
}

struct refusal_case {
    const char *what;
    controls c;
    GtkWidget *const *button;
};

// The array of saved contents and both loops in the test below use a literal 5, which has to
// change together with this list.
const char *const design_files[] = {"pfile.z", "./bode.csv", "./step.csv", "./Circuit.txt", "./out.c"};

TEST(Refusals, ShowADialogAndChangeNothing) {
    // A band-pass has two poles for each order, so order 11 asks for 22, more than the 21 refused
    // in the first row. The Discrete row puts 600 Hz against a sampling of 1000, whose half is
    // 500. Between them the rows use all four command buttons.
    const refusal_case cases[] = {
        {"too many poles", {"Low-pass", "Butterworth", "Sallen and Key", "500", "100000", "21", "0.5", "300"}, &ui.f_button},
        {"band-pass over 10", {"Band-pass", "Butterworth", "Rauch", "500", "100000", "11", "0.5", "300"}, &ui.s_button},
        {"negative order", {"Low-pass", "Chebyshev", "Sallen and Key", "500", "100000", "-1", "0.5", "300"}, &ui.t_button},
        {"stopband not a number", {"Band-pass", "Elliptic", "Sallen and Key", "500", "100000", "2", "0.5", "300", "Exact", "", "x"}, &ui.sp_button},
        {"discrete above half the sampling", {"Low-pass", "Butterworth", "Discrete", "600", "1000", "4", "0.5", "300"}, &ui.s_button},
    };
    for (const refusal_case &k : cases) {
        SCOPED_TRACE(k.what);
        // Sets up what a refusal must preserve: an accepted design on the Bode plot, the slider at
        // 300, the files as that command left them and a copy of the filter.
        set_controls(lowpass_1k());
        click(ui.f_button);
        gtk_adjustment_set_value(ui.scale_adj1, 300);
        pump(20);
        std::string files_before[5];
        for (int i = 0; i < 5; i++) files_before[i] = read_file(design_files[i]);
        TFilter before = filter;

        set_controls(k.c);
        pump(20);
        std::string out = click_capturing(*k.button);

        GtkWidget *dialog = refusal_dialog();
        ASSERT_NE(dialog, nullptr) << out;
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(ui.window1));
        gchar *text = nullptr;
        g_object_get(dialog, "text", &text, NULL);
        EXPECT_FALSE(trimmed(out).empty());
        // The dialog's text must be found within the printed output, which may hold more than the
        // message.
        EXPECT_NE(trimmed(out).find(text), std::string::npos) << text << " / " << out;
        g_free(text);

        // All of this belongs to the earlier Bode command. An accepted command would have put the
        // slider back to 0, and an accepted Synth would have swapped the graphics window for the
        // realisation.
        EXPECT_STREQ(ui.Dstring, "F-d\n");
        EXPECT_TRUE(shown(ui.window2));
        EXPECT_FALSE(shown(ui.cct_diagram));
        EXPECT_EQ(slider(), 300.0);
        EXPECT_EQ(filter.frequency, before.frequency);
        EXPECT_EQ(filter.poles, before.poles);
        EXPECT_EQ(filter.fclass, before.fclass);
        EXPECT_EQ(filter.cclass, before.cclass);
        // The responses are compared byte for byte, so one computed anew with the slightest
        // difference would be noticed.
        EXPECT_EQ(0, std::memcmp(filter.freq_resp, before.freq_resp, sizeof before.freq_resp));
        EXPECT_EQ(0, std::memcmp(filter.step_resp, before.step_resp, sizeof before.step_resp));
        for (int i = 0; i < 5; i++) EXPECT_EQ(read_file(design_files[i]), files_before[i]) << design_files[i];

        // Closed before the next row, so that the dialog found there is sure to be its own.
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
        pump(20);
        EXPECT_EQ(refusal_dialog(), nullptr);
    }
}

}  // namespace

namespace {

// Unlike refusal_dialog, this counts hidden message dialogs too, so one that was hidden but not
// destroyed is noticed.
int message_dialogs() {
    int n = 0;
    GList *all = gtk_window_list_toplevels();
    for (GList *l = all; l != nullptr; l = l->next) n += GTK_IS_MESSAGE_DIALOG(l->data);
    g_list_free(all);
    return n;
}

std::string dialog_text(GtkWidget *dialog) {
    gchar *text = nullptr;
    g_object_get(dialog, "text", &text, NULL);
    std::string s = text != nullptr ? text : "";
    g_free(text);
    return s;
}

// One refusal dialog at a time: each new refusal replaces the text of the
// open one, and closing it lets the next refusal open a new one.
TEST(Refusals, OneDialogAtATime) {
    controls too_many = lowpass_1k(), flat_elliptic = lowpass_1k();
    too_many.order = "21";
    flat_elliptic.type2 = "Elliptic";
    flat_elliptic.stopband = "0.1";
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100; i++) {
        set_controls(i % 2 == 0 ? too_many : flat_elliptic);
        // Clicked directly, without the pump that click adds, and under the single capture opened
        // before the loop.
        gtk_button_clicked(GTK_BUTTON(ui.f_button));
    }
    pump();
    // The last turn, i = 99, is odd, so the dialog should hold the refusal of flat_elliptic.
    // Asking design_command for it directly gives the expected text; it runs before the capture
    // ends, so that what it prints is dropped.
    std::string last = design_command(filter, "F-d\n", flat_elliptic).refusal;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(message_dialogs(), 1);
    ASSERT_NE(ui.refusal_dialog, nullptr);
    EXPECT_EQ(ui.refusal_dialog, refusal_dialog());
    EXPECT_EQ(dialog_text(ui.refusal_dialog), trimmed(last));

    gtk_dialog_response(GTK_DIALOG(ui.refusal_dialog), GTK_RESPONSE_CLOSE);
    pump(20);
    // Closing must both clear the pointer and destroy the dialog; the refusal that follows then
    // has to make a new one.
    EXPECT_EQ(ui.refusal_dialog, nullptr);
    EXPECT_EQ(message_dialogs(), 0);
    set_controls(too_many);
    click_capturing(ui.f_button);
    EXPECT_EQ(message_dialogs(), 1);
    // Leaves no dialog open behind the test.
    gtk_dialog_response(GTK_DIALOG(ui.refusal_dialog), GTK_RESPONSE_CLOSE);
    pump(20);
}

}  // namespace
