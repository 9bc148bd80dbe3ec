#ifndef TARNWICK_COMMAND_REQUEST_H
#define TARNWICK_COMMAND_REQUEST_H

#include <glib.h>

#include <clocale>
#include <string>
#include <utility>
#include <vector>

#include "cli/Design_command.h"
#include "cli/Specification_text.h"

constexpr gint unset_threads = G_MININT;
constexpr const char *not_threads = "--threads: a number of threads from 1 to ";

// What one command line asks for.
struct request {
    std::vector<std::pair<std::string, std::string>> settings;   // key, value, in order
    gboolean synth = FALSE;
    gboolean spice_mc = FALSE;
    gboolean grades = FALSE;
    gchar *dir = nullptr, *json = nullptr, *load = nullptr, *save = nullptr;
    gchar *out = nullptr, *size = nullptr;
    gchar *pass = nullptr, *stop = nullptr, *ap = nullptr, *as = nullptr, *delay = nullptr;
    gchar *runs = nullptr, *seed = nullptr, *min_yield = nullptr;
    gboolean version = FALSE;
    gchar *batch = nullptr;
    gint threads = unset_threads;

    ~request() {
        for (gchar *s : {dir, json, load, save, out, size, batch, pass, stop, ap, as, delay, runs, seed, min_yield}) g_free(s);
    }
    bool given(const std::string &key) const {
        for (const auto &setting : settings)
            if (setting.first == key) return true;
        return false;
    }
    // The specification of the design file with the options given over it.
    specification_text specification(specification_text t) const {
        const gchar *given[] = {pass, stop, ap, as, delay};
        for (std::size_t i = 0; i < 5; i++)
            if (given[i] != nullptr) t.*specification_keys[i].field = given[i];
        return t;
    }
};

// The options of the design settings and tolerances, and of the files.
std::vector<GOptionEntry> design_entries(request &r);
// The specification's options.
std::vector<GOptionEntry> specification_entries(request &r);
GOptionEntry synth_entry(request &r);
// A context whose main group holds the entries, on r.
GOptionContext *new_context(const char *parameter, const char *summary, request &r,
                            const std::vector<GOptionEntry> &entries);

// Parses with GLib into r and frees the context; returns "" or the one-line
// usage error. --help prints and ends the process with status 0, as GLib does.
std::string parse(GOptionContext *context, int argc, char **argv, std::vector<std::string> &rest,
                  GError **kept = nullptr);

// GLib converts string options from the locale's character set; under a
// UTF-8 one it only checks them, so that they are read as UTF-8 in any.
class utf8_character_set {
public:
    utf8_character_set() {
        const char *now = std::setlocale(LC_CTYPE, nullptr);
        saved_ = now != nullptr ? now : "C";
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    ~utf8_character_set() { std::setlocale(LC_CTYPE, saved_.c_str()); }
    utf8_character_set(const utf8_character_set &) = delete;
    utf8_character_set &operator=(const utf8_character_set &) = delete;

private:
    std::string saved_;
};

// "COMMAND: WHY (see COMMAND --help)" on standard error; the usage status.
int usage_error(const std::string &command, const std::string &why);

// A path the system would refuse as too long, as a whole or in one name.
bool too_long(const std::string &path);
// An option that names a file (or directory) given as "": its message.
std::string empty_file_option(const request &r);
std::string absolute(const gchar *path);
// Writes a file the user names, or says why not on standard error.
bool write_or_say(const std::string &path, const std::string &bytes);

// The controls of the request: the window's initial ones, those of the
// design file, then the options in their order; "" or the usage error.
std::string controls_of(const request &r, controls &c);

#endif
