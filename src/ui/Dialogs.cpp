/*
 * Opens the message boxes and file choosers and returns at once; the user's answer arrives later
 * through GTK's signals. Each dialog has a pointer in the shared `ui`, set when it is built and
 * emptied by its "destroy" handler, so null means not open and decides between building and
 * reusing. A chooser's response handler takes out the path and hands it to the callback stored
 * before the chooser was shown.
 */
#include "ui/Dialogs.h"

#include "cli/Design_file.h"
#include "io/Refusal.h"
#include "ui/Window_widgets.h"

namespace {

ui_widgets &ui = window_widgets();

constexpr const char *save_title = "Save the plot";
constexpr const char *default_plot_name = "plot.png";

// `slot` is the address of the dialog's pointer in `ui`, so it must outlive the dialog, which may
// go by its button, by close_message or with its parent window.
void forget_dialog(GtkWidget *, gpointer slot) { *static_cast<GtkWidget **>(slot) = nullptr; }

// A message on the control window, one of each kind at a time.
void show_message(GtkWidget *&dialog, const std::string &text, const std::string &details) {
    if (dialog == nullptr) {
        // The text goes in through "%s", so a percent sign in it is not read as a format.
        dialog = gtk_message_dialog_new(GTK_WINDOW(ui.window1), GTK_DIALOG_DESTROY_WITH_PARENT,
                                        GTK_MESSAGE_WARNING, GTK_BUTTONS_CLOSE, "%s", text.c_str());
        g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), NULL);
        g_signal_connect(dialog, "destroy", G_CALLBACK(forget_dialog), &dialog);
    } else {
        g_object_set(dialog, "text", text.c_str(), NULL);
    }
    // Set for a new dialog and a reused one alike; null takes away the details of an earlier
    // message.
    g_object_set(dialog, "secondary-text", details.empty() ? nullptr : details.c_str(), NULL);
    gtk_window_present(GTK_WINDOW(dialog));
}

// Destroying runs forget_dialog, which empties the pointer in `ui`, so a copy of the pointer is
// enough here.
void close_message(GtkWidget *dialog) {
    if (dialog != nullptr) gtk_widget_destroy(dialog);
}

// GTK gives null when no local file is chosen, which becomes an empty path; the name returned must
// be freed.
std::string chosen_file(GtkDialog *chooser) {
    gchar *name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    std::string path = name != nullptr ? name : "";
    g_free(name);
    return path;
}

file_chosen design_file_chosen = nullptr;
file_chosen plot_file_chosen = nullptr;

void design_chooser_responded(GtkDialog *chooser, gint response, gpointer) {
    // The path is read before the chooser is destroyed, and the callback runs after, with
    // ui.design_chooser null again. Cancel leaves the path empty, and nothing is called.
    std::string path = response == GTK_RESPONSE_ACCEPT ? chosen_file(chooser) : "";
    gtk_widget_destroy(GTK_WIDGET(chooser));
    if (!path.empty()) design_file_chosen(path);
}

void plot_chooser_responded(GtkDialog *chooser, gint response, gpointer) {
    // The callback runs with ui.save_dialog still set; the chooser then closes whether or not the
    // plot was saved.
    if (response == GTK_RESPONSE_ACCEPT) plot_file_chosen(chosen_file(chooser));
    gtk_widget_destroy(GTK_WIDGET(chooser));
}

void add_file_filter(GtkFileChooser *chooser, const char *name, const std::string &pattern) {
    GtkFileFilter *filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name);
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
}

}  // namespace

void show_refusal(const std::string &message) { show_message(ui.refusal_dialog, shown_words(message), ""); }

void show_file_warning(const std::string &warning, const char *heading) {
    if (warning.empty()) close_message(ui.warning_dialog);
    else show_message(ui.warning_dialog, heading, shown_words(warning));
}

void show_design_file_message(const char *heading, const std::string &why) {
    show_message(ui.design_message, heading, why);
}

void close_design_file_message() { close_message(ui.design_message); }

void show_plot_not_saved(const std::string &message) { show_message(ui.save_error_dialog, message, ""); }

void choose_design_file(GtkFileChooserAction action, file_chosen chosen) {
    design_file_chosen = chosen;
    if (ui.design_chooser != nullptr) {
        gtk_window_present(GTK_WINDOW(ui.design_chooser));
        return;
    }
    const bool open = action == GTK_FILE_CHOOSER_ACTION_OPEN;
    ui.design_chooser = gtk_file_chooser_dialog_new(open ? "Open design" : "Save design", GTK_WINDOW(ui.window1),
                                                  action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  open ? "_Open" : "_Save", GTK_RESPONSE_ACCEPT, NULL);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(ui.design_chooser);
    add_file_filter(chooser, "Design files", std::string("*") + design_file_extension);
    add_file_filter(chooser, "All files", "*");
    // Only saving can overwrite a file or needs a name to start from.
    if (!open) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        gtk_file_chooser_set_current_name(chooser, (std::string("design") + design_file_extension).c_str());
    }
    g_signal_connect(ui.design_chooser, "response", G_CALLBACK(design_chooser_responded), NULL);
    g_signal_connect(ui.design_chooser, "destroy", G_CALLBACK(forget_dialog), &ui.design_chooser);
    gtk_widget_show(ui.design_chooser);
}

void choose_plot_file(file_chosen chosen) {
    plot_file_chosen = chosen;
    if (ui.save_dialog != nullptr) {
        gtk_window_present(GTK_WINDOW(ui.save_dialog));
        return;
    }
    ui.save_dialog = gtk_file_chooser_dialog_new(save_title, GTK_WINDOW(ui.window2), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                 "_Cancel", GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, NULL);
    // Modal, yet without a loop of its own: this function returns before the user answers.
    gtk_window_set_modal(GTK_WINDOW(ui.save_dialog), TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(ui.save_dialog), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(ui.save_dialog), default_plot_name);
    g_signal_connect(ui.save_dialog, "response", G_CALLBACK(plot_chooser_responded), NULL);
    g_signal_connect(ui.save_dialog, "destroy", G_CALLBACK(forget_dialog), &ui.save_dialog);
    gtk_widget_show(ui.save_dialog);
}
