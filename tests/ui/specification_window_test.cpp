// The control window's "Specification" section through its widgets: closed
// at start, a refused specification changes nothing and names its entry, a
// row of the order table sets the controls.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log_response.h"
#include "io/Messages.h"
#include "plots/Plots.h"
#include "support.h"
#include "cli/Log_view_responses.h"

namespace {

// Typed as a user would, in the opened section.
void set_specification(const char *pass, const char *stop, const char *ap, const char *as, const char *delay = "") {
    // The texts go in by index, so the order of the array must stay the order of ui.spec_entries:
    // pass edge, stop edge, Ap, As, delay.
    gtk_expander_set_expanded(GTK_EXPANDER(ui.spec_expander), TRUE);
    const char *texts[] = {pass, stop, ap, as, delay};
    for (int i = 0; i < 5; i++) gtk_entry_set_text(GTK_ENTRY(ui.spec_entries[i]), texts[i]);
}

std::string entry(GtkWidget *e) { return gtk_entry_get_text(GTK_ENTRY(e)); }

// An absent dialog gives an empty text, so a comparison with "" says that nothing was refused.
// g_object_get hands over its own copy of the property, hence the g_free after it is copied into
// s.
std::string refusal_text() {
    if (ui.refusal_dialog == nullptr) return "";
    gchar *text = nullptr;
    g_object_get(ui.refusal_dialog, "text", &text, nullptr);
    std::string s = text != nullptr ? text : "";
    g_free(text);
    return s;
}

// Run after each refusal: a dialog left open would still hold its old text, and the next case
// could pass on it.
void close_refusal() {
    if (ui.refusal_dialog != nullptr) gtk_widget_destroy(ui.refusal_dialog);
    pump();
}

TEST(SpecificationSection, ClosedAtStart) { EXPECT_FALSE(gtk_expander_get_expanded(GTK_EXPANDER(ui.spec_expander))); }

TEST(SpecificationSection, ARefusedSpecificationNamesItsEntryAndChangesNothing) {
    struct bad {
        const char *pass, *stop, *ap, *as, *delay;
        const char *message;
    };
    // Each row spoils one thing: the pass edge at 2k lies above the stop edge at 1k, Ap is not a
    // number, Ap of 1 is above As of 0.5, the stop edge is empty, the delay is 150.
    const bad cases[] = {
        {"2k", "1k", "0.5", "60", "", messages::mask_low_order},
        {"1k", "2k", "x", "60", "", messages::mask_ap},
        {"1k", "2k", "1", "0.5", "", messages::mask_ap_below_as},
        {"1k", "", "1", "40", "", messages::mask_stop_edge},
        {"1k", "2k", "1", "40", "150", messages::mask_delay},
    };
    set_controls(lowpass_1k());
    for (const bad &b : cases) {
        set_specification(b.pass, b.stop, b.ap, b.as, b.delay);
        // Both buttons read the same entries, so both have to refuse with the same message and
        // leave the order and frequency entries as lowpass_1k put them.
        for (GtkWidget *button : {ui.spec_design_button, ui.spec_orders_button}) {
            gtk_button_clicked(GTK_BUTTON(button));
            pump();
            const std::string message = b.message;
            // The last two characters of the constant are left out and the rest is searched for,
            // so the dialog may end the message differently or put text around it.
            EXPECT_NE(refusal_text().find(message.substr(0, message.size() - 2)), std::string::npos)
                << refusal_text();
            close_refusal();
            EXPECT_EQ(entry(ui.Order), lowpass_1k().order);
            EXPECT_EQ(entry(ui.Freq), lowpass_1k().freq);
        }
    }
}

TEST(SpecificationSection, ARowOfTheTableSetsTheControlsAndTheDesignGoesAhead) {
    set_controls(lowpass_1k());
    set_specification("1k", "2k", "0.5", "60");
    gtk_button_clicked(GTK_BUTTON(ui.spec_orders_button));
    pump();
    GList *rows = gtk_container_get_children(GTK_CONTAINER(ui.spec_rows));
    // The row is picked by its place, index 1, so the count is checked first. g_list_free drops
    // the list alone; the button still belongs to its container and can be clicked afterwards.
    ASSERT_EQ(g_list_length(rows), 5u);
    GtkWidget *chebyshev = GTK_WIDGET(g_list_nth_data(rows, 1));
    g_list_free(rows);
    const std::string label = gtk_button_get_label(GTK_BUTTON(chebyshev));
    // The textbook order for 0.5 dB at 1 kHz and 60 dB at 2 kHz is acosh(sqrt((10^6 - 1) /
    // (10^0.05 - 1))) / acosh(2), about 6.57, which rounds up to 7.
    EXPECT_NE(label.find("chebyshev: order 7,"), std::string::npos) << label;
    gtk_button_clicked(GTK_BUTTON(chebyshev));
    pump();
    gchar *response = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(ui.Type2));
    EXPECT_STREQ(response, "Chebyshev");
    g_free(response);
    EXPECT_EQ(entry(ui.Order), "7");
    // Five characters are compared, "1041.", which fixes the whole hertz and leaves the decimals
    // free.
    EXPECT_EQ(entry(ui.Freq).substr(0, 5), "1041.") << "the 3 dB point beyond the 1 kHz pass edge";
    press(ui.f_button);
    EXPECT_EQ(refusal_text(), "");
    EXPECT_EQ(filter.poles, 7u);
}

// Red must lead both green and blue by more than 30, so white, grey and black, with equal
// channels, never count. Reddish ink of another kind would, so a sampled point has to lie clear of
// it.
bool shaded(pixel p) { return p.r > p.g + 30 && p.r > p.b + 30; }

// Over the pass band the region below -Ap is shaded and the one above is
// not; over the stop band the region above -As is.
TEST(SpecificationSection, TheMaskIsShadedOnTheFrequencyViews) {
    set_controls(lowpass_1k());
    set_specification("1k", "2k", "0.5", "60");
    gtk_button_clicked(GTK_BUTTON(ui.spec_orders_button));
    pump();
    GList *rows = gtk_container_get_children(GTK_CONTAINER(ui.spec_rows));
    gtk_button_clicked(GTK_BUTTON(g_list_nth_data(rows, 1)));   // Chebyshev 7, 3 dB at 1041 Hz
    g_list_free(rows);
    press(ui.f_button);
    // Paints into an image of its own, so no other window can cover the sampled points. The
    // logarithmic view also needs its cached response, taken here from the current filter. The
    // caller destroys the surface returned.
    const auto painted = [](view v) {
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area_px, area_px);
        cairo_t *cr = cairo_create(s);
        view_caches views;
        if (v == view::bode_log) views.log = log_view_of(filter);
        paint(v, cr, {area_px, area_px}, filter, 0, with_views(views));
        cairo_destroy(cr);
        return s;
    };
    cairo_surface_t *linear = painted(view::bode);
    // 0 to 2083 Hz across: 200 Hz near the left, 2050 Hz near the right.
    EXPECT_TRUE(shaded(pixel_at(linear, 80, 700))) << "below -Ap in the pass band";
    EXPECT_FALSE(shaded(pixel_at(linear, 80, 200))) << "above 0 dB";
    EXPECT_TRUE(shaded(pixel_at(linear, 744, 200))) << "above -As in the stop band";
    // By the two frequencies given above, x = 600 is near 1650 Hz, between the edges at 1 and 2
    // kHz, where the specification asks for nothing.
    EXPECT_FALSE(shaded(pixel_at(linear, 600, 200))) << "the transition band";
    cairo_surface_destroy(linear);
    cairo_surface_t *log = painted(view::bode_log);
    int shaded_pixels = 0;
    for (int y = 0; y < area_px; y++)
        for (int x = 0; x < area_px; x++) shaded_pixels += shaded(pixel_at(log, x, y));
    // On this view an area is counted instead of points: each shaded pixel adds one, and more than
    // a tenth of the picture must be shaded.
    EXPECT_GT(shaded_pixels, area_px * area_px / 10);
    cairo_surface_destroy(log);
    // Without a specification nothing is shaded.
    set_specification("", "", "", "");
    // The command runs again on the emptied entries, and the point sampled is one that was shaded
    // before. The entries also stay empty for the tests that follow.
    press(ui.f_button);
    cairo_surface_t *plain = painted(view::bode);
    EXPECT_FALSE(shaded(pixel_at(plain, 80, 700)));
    cairo_surface_destroy(plain);
}

}  // namespace
