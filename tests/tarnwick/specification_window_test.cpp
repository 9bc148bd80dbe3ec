// The control window's "Specification" section through its widgets: closed
// at start, a refused specification changes nothing and names its entry, a
// row of the order table sets the controls.
#include <gtest/gtest.h>

#include <string>

#include "Messages.h"
#include "support.h"

namespace {

// Writes all five entries, so leaving out the delay also clears one typed by an earlier case.
void set_specification(const char *pass, const char *stop, const char *ap, const char *as, const char *delay = "") {
    const char *texts[] = {pass, stop, ap, as, delay};
    for (int i = 0; i < 5; i++) gtk_entry_set_text(GTK_ENTRY(ui.spec_entries[i]), texts[i]);
}

std::string entry(GtkWidget *e) { return gtk_entry_get_text(GTK_ENTRY(e)); }

// "" stands for no dialog as well as for an empty text. g_object_get hands out a copy, which is
// freed here.
std::string refusal_text() {
    if (ui.refusal_dialog == nullptr) return "";
    gchar *text = nullptr;
    g_object_get(ui.refusal_dialog, "text", &text, nullptr);
    std::string s = text != nullptr ? text : "";
    g_free(text);
    return s;
}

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
    // Each row is tried on low-pass controls and is paired with the message it must bring: in the
    // first the passband edge of 2k lies above the stopband edge of 1k, in the third 1 dB is more
    // than 0.5 dB.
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
        for (GtkWidget *button : {ui.spec_design_button, ui.spec_orders_button}) {
            gtk_button_clicked(GTK_BUTTON(button));
            pump();
            const std::string message = b.message;
            // The message's last two characters are left out of the search, so its ending may
            // differ in the dialog.
            EXPECT_NE(refusal_text().find(message.substr(0, message.size() - 2)), std::string::npos)
                << refusal_text();
            // Closed before the next press, so that each press is judged by its own dialog.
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
    ASSERT_EQ(g_list_length(rows), 5u);
    GtkWidget *chebyshev = GTK_WIDGET(g_list_nth_data(rows, 1));
    // Frees the list alone; the row's button still belongs to the container.
    g_list_free(rows);
    const std::string label = gtk_button_get_label(GTK_BUTTON(chebyshev));
    // rfind from position 0 matches only at the start. For 0.5 dB at 1k and 60 dB at 2k the
    // Chebyshev formula gives acosh(2862.8)/acosh(2) = 6.57, rounded up to order 7.
    EXPECT_EQ(label.rfind("chebyshev: order 7", 0), 0u) << label;
    gtk_button_clicked(GTK_BUTTON(chebyshev));
    pump();
    gchar *response = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(ui.Type2));
    EXPECT_STREQ(response, "Chebyshev");
    g_free(response);
    EXPECT_EQ(entry(ui.Order), "7");
    // Six characters are compared, which leaves the further digits open.
    EXPECT_EQ(entry(ui.Freq).substr(0, 6), "1041.4");
    press(ui.f_button);
    EXPECT_EQ(refusal_text(), "");
    // The design took its order from the control that the row had set.
    EXPECT_EQ(filter.poles, 7u);
}

}  // namespace
