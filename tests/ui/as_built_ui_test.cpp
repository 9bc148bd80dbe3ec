// The resistor selector, the GBW entry and the as-built tables of the
// realisation window, through the real widgets.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/Messages.h"
#include "support.h"

namespace {

void click(GtkWidget *button) {
    gtk_button_clicked(GTK_BUTTON(button));
    pump();
}

// The test framework allows one capture of standard output at a time, so a caller must not be
// capturing already.
std::string click_quietly(GtkWidget *button) {
    testing::internal::CaptureStdout();
    click(button);
    return testing::internal::GetCapturedStdout();
}

// Every label's text under a widget, in packing order.
void collect_labels(GtkWidget *w, std::vector<std::string> &out) {
    if (GTK_IS_LABEL(w)) {
        out.push_back(gtk_label_get_text(GTK_LABEL(w)));
    } else if (GTK_IS_CONTAINER(w)) {
        // The returned list is the caller's to free, the widgets in it are not. The recursion
        // reaches labels at any depth, such as those in a grid inside a box.
        GList *children = gtk_container_get_children(GTK_CONTAINER(w));
        for (GList *l = children; l != nullptr; l = l->next)
            collect_labels(GTK_WIDGET(l->data), out);
        g_list_free(children);
    }
}

// The texts are copies, so a list taken before a click can be compared with one taken after it,
// even if the labels have been replaced meanwhile.
std::vector<std::string> table_texts() {
    std::vector<std::string> texts;
    collect_labels(ui.as_built, texts);
    return texts;
}

// Looks for the part anywhere inside a text; where a whole label has to match, the tests use
// std::find.
bool has(const std::vector<std::string> &texts, const std::string &part) {
    for (const std::string &t : texts)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

// GTK returns a new string, or null when nothing is selected, which becomes "" here.
std::string active(GtkWidget *selector) {
    gchar *t = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(selector));
    std::string s = t ? t : "";
    g_free(t);
    return s;
}

// The fifth-order 1 dB Chebyshev Sallen and Key low-pass at 1 kHz.
controls chebyshev_5(const char *resistors, const char *gbw) {
    // The last two members, the resistor series and the GBW text, are what the tests vary.
    controls c{"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100000", "5", "1", "300"};
    c.resistors = resistors;
    c.gbw = gbw;
    return c;
}

// Pixels of the as-built ink in the Bode plot as the graphics window paints it.
int built_pixels() {
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_px, area_px);
    cairo_t *cr = cairo_create(s);
    paint(view::bode, cr, {area_px, area_px}, filter, 0);
    cairo_destroy(cr);
    int n = 0;
    for (int y = 0; y < area_px; y++)
        for (int x = 0; x < area_px; x++) {
            pixel p = pixel_at(s, x, y);
            // Thresholds for green instead of one exact colour, so the blended pixels at the
            // curve's edges count when they are green enough.
            if (p.g >= 180 && p.r <= 120 && p.b <= 120) n++;
        }
    cairo_surface_destroy(s);
    return n;
}

TEST(AsBuiltControls, ExactAndAnIdealOpAmpByDefault) {
    EXPECT_EQ(active(ui.Resistors), "Exact");
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(ui.Gbw)), "");
    // Reading each choice back shows that the selector really offers it.
    for (const char *s : {"Exact", "E96", "E48", "E24", "E12"}) {
        set_selector(ui.Resistors, s);
        EXPECT_EQ(active(ui.Resistors), s);
    }
}

TEST(AsBuiltTables, EveryValueErrorAndTheLeastGbw) {
    // Five poles make two second-order stages and one first-order RC stage, which is why the
    // labels go up to Stage 3 and built_count is (5 + 1) / 2 = 3.
    set_controls(chebyshev_5("E24", "1e6"));
    click_quietly(ui.s_button);
    ASSERT_TRUE(shown(ui.cct_diagram));
    EXPECT_TRUE(shown(ui.as_built));
    const std::vector<std::string> t = table_texts();
    for (const char *part :
         {"Stage 1: Sallen and Key low-pass", "Stage 2: Sallen and Key low-pass",
          "Stage 3: first-order RC low-pass", "R1", "R2", "C1", "C2", "kΩ", "nF", "E24", "f0", "q",
          "gain", "least GBW", " %", "MHz", "The entered GBW 1 MHz is below it.", "none (passive)",
          "Passband gain: "})
        EXPECT_TRUE(has(t, part)) << part;
    // The resistors shown are the report's.
    const std::string report = read_file("./Circuit.txt");
    EXPECT_NE(report.find("R1 = "), std::string::npos);
    EXPECT_EQ(filter.built_count, 3u);

    // The Bode plot of the same design draws the circuit as built over it.
    click_quietly(ui.f_button);
    // Plotting with unchanged controls must keep the realisation, or there would be no second
    // curve to draw.
    EXPECT_EQ(filter.built_count, 3u);
    // A wide margin over zero, so that a few stray green pixels do not pass for a curve.
    EXPECT_GT(built_pixels(), 500);

    // Another op-amp is another circuit: the curve goes until the next Synth.
    gtk_entry_set_text(GTK_ENTRY(ui.Gbw), "1e7");
    // Only the GBW text has changed and Synth has not been pressed, so the stages built for 1 MHz
    // no longer belong to the 10 MHz on show.
    click_quietly(ui.f_button);
    EXPECT_EQ(filter.built_count, 0u);
    EXPECT_EQ(built_pixels(), 0);
}

TEST(AsBuiltTables, ExactValuesHaveNoSeries) {
    set_controls(chebyshev_5("Exact", ""));
    click_quietly(ui.s_button);
    const std::vector<std::string> t = table_texts();
    EXPECT_TRUE(has(t, "Stage 1: Sallen and Key low-pass"));
    EXPECT_FALSE(has(t, "E24"));
    EXPECT_FALSE(has(t, "is below it"));
    // Exact resistors leave no error, and the table prints that zero with its sign and three
    // decimals.
    EXPECT_TRUE(has(t, "+0.000 %"));
    // The discrete realisation has no components to list.
    controls c = chebyshev_5("Exact", "");
    c.circuit = "Discrete";
    set_controls(c);
    click_quietly(ui.s_button);
    // The rows of the Sallen and Key design before it must be gone as well, not just left without
    // additions.
    EXPECT_TRUE(table_texts().empty());
}

std::string picture() { return ui.picture; }

// With a series the multiple-feedback band-pass gets its input divider R3,
// in its picture and in its table; exact values keep the two-resistor circuit.
TEST(AsBuiltTables, TheBandPassDividerInThePictureAndTheTable) {
    controls c{"Band-pass", "Butterworth", "Rauch", "1000", "100000", "2", "1", "100"};
    c.resistors = "E96";
    set_controls(c);
    click_quietly(ui.s_button);
    EXPECT_EQ(picture(), "./Circuit_diagrams/band_pass_MF_divider.png");
    // The image widget must hold a cairo surface, so the check covers what is displayed as well as
    // the recorded path.
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(ui.image)), GTK_IMAGE_SURFACE);
    std::vector<std::string> t = table_texts();
    // std::find wants a label that reads exactly R3, so a longer text which merely contains it
    // does not count.
    EXPECT_TRUE(std::find(t.begin(), t.end(), "R3") != t.end());
    c.resistors = "Exact";
    set_controls(c);
    click_quietly(ui.s_button);
    EXPECT_EQ(picture(), "./Circuit_diagrams/band_pass_MF.png");
    t = table_texts();
    // Going back to exact values must also take the R3 row away again.
    EXPECT_TRUE(std::find(t.begin(), t.end(), "R3") == t.end());
}

// A successful synthesis with an empty GBW comes first and gives the table, the files and the
// record that each refusal is compared with.
TEST(AsBuiltTables, ABadGbwIsRefusedAndChangesNothing) {
    set_controls(chebyshev_5("E96", ""));
    click_quietly(ui.s_button);
    const std::vector<std::string> before = table_texts();
    const std::string report = read_file("./Circuit.txt"), netlist = read_file("./Circuit.cir"),
                      built = read_file("./bode_built.csv");
    // A word, a negative number, zero, a number beyond the range of a double (about 1.8e308) and a
    // number followed by a unit.
    for (const char *bad : {"fast", "-1", "0", "1e400", "2 MHz"}) {
        SCOPED_TRACE(bad);
        gtk_entry_set_text(GTK_ENTRY(ui.Gbw), bad);
        const std::string out = click_quietly(ui.s_button);
        EXPECT_NE(out.find(messages::gbw), std::string::npos);
        GtkWidget *dialog = ui.refusal_dialog;
        // Stops here without a dialog, as the lines below read its text and answer it.
        ASSERT_NE(dialog, nullptr);
        gchar *text = nullptr;
        g_object_get(dialog, "text", &text, NULL);
        // The printed message ends in a line break that the dialog's text does not have, so one is
        // added before comparing.
        EXPECT_EQ(std::string(text) + "\n", messages::gbw);
        g_free(text);
        EXPECT_EQ(read_file("./Circuit.txt"), report);
        EXPECT_EQ(read_file("./Circuit.cir"), netlist);
        EXPECT_EQ(read_file("./bode_built.csv"), built);
        EXPECT_EQ(table_texts(), before);
        // The empty entry of the first synthesis left 0 here, and a refused text must not replace
        // it.
        EXPECT_EQ(filter.gbw, 0);
        // Answered and pumped inside the loop, so that the next bad text is met by a dialog of its
        // own.
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
        pump(20);
    }
}

}  // namespace
