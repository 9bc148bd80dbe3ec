/*
 * Turns a command line into a request, and the request into controls, with GLib's option parser in
 * between. The entry builders tie options to one request, new_context makes that request the
 * callbacks' data, and parse fills it in, so the request must stay at one address until parsing
 * ends. Design settings take a longer path: take_setting tries the value on scratch controls and
 * stores key and text, and controls_of applies the stored pairs after the design file. The
 * remaining functions report usage errors and check or write the paths that options name.
 */
#include "cli/Command_request.h"

#include <glib.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <iostream>

#include "cli/Command_line.h"
#include "cli/Control_words.h"
#include "cli/Design_file.h"
#include "cli/Opamp_words.h"
#include "engine/Enum_words.h"
#include "io/Output_file.h"
#include "io/Refusal.h"

namespace {

constexpr const char *could_not_write = "could not write ";
constexpr const char *no_file_name = ": the name is empty";   // after the option
constexpr const char *not_utf8 = " is not UTF-8 text";         // after the quoted value

// A design setting or a tolerance, by its option's key.
std::string apply_setting(controls &c, const std::string &key, const std::string &value) {
    if (is_tolerance_key(key)) return set_tolerance(c.tolerance, key, value);
    return set_control(c, key, value);
}

gboolean take_setting(const gchar *option_name, const gchar *value, gpointer data, GError **error) {
    // GLib hands over the user data of the option group, which new_context sets to the request.
    request &r = *static_cast<request *>(data);
    // Skipping two characters relies on the long form of the name. The entries using this callback
    // have no short name, so GLib passes "--freq" and the key becomes "freq".
    std::string key = option_name + 2;   // "--freq"
    // The value is tried on throwaway controls, so that a bad one is reported while its option is
    // still known. The real controls cannot be filled yet, because a design file given later on
    // the line must still come first.
    controls scratch = initial_controls();
    std::string why = apply_setting(scratch, key, value);
    if (!why.empty()) {
        // The error code matters: parse shows messages with G_OPTION_ERROR_BAD_VALUE unchanged, so
        // the option's name and the reason arrive whole.
        g_set_error(error, G_OPTION_ERROR, G_OPTION_ERROR_BAD_VALUE, "%s: %s", option_name, why.c_str());
        return FALSE;
    }
    r.settings.emplace_back(key, value);
    return TRUE;
}

// G_OPTION_FLAG_FILENAME: the value's bytes as given, whatever the locale's
// character set; set_control refuses bytes that are no setting's text.
// A switch without a value: "--buffer" is the setting buffer=yes.
gboolean take_switch(const gchar *option_name, const gchar *, gpointer data, GError **error) {
    return take_setting(option_name, "yes", data, error);
}

// GLib's message when a string option is not UTF-8 names no option: the
// first argument that is not, with its option.
std::string not_utf8_option(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (g_utf8_validate(argv[i], -1, nullptr)) continue;
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        // The value is attached: for "--seed=X" with a bad X, the part before the equals sign is
        // the option and the part after it is quoted.
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos)
            return arg.substr(0, equals) + ": " + quoted_value(arg.substr(equals + 1)) + not_utf8;
        // The value stands alone, so the argument before it is taken as its option if that starts
        // with a dash. The test i > 1 keeps the program's name from being taken for one.
        if (i > 1 && argv[i - 1][0] == '-') return std::string(argv[i - 1]) + ": " + quoted_value(arg) + not_utf8;
        return quoted_value(arg) + not_utf8;
    }
    return "";
}

}  // namespace

// GLib stores the callback as a plain pointer, hence the cast. The entry carries no pointer to the
// request; that comes from the group's user data.
#define SETTING(name, what, arg) \
    {name, 0, G_OPTION_FLAG_FILENAME, G_OPTION_ARG_CALLBACK, reinterpret_cast<gpointer>(take_setting), what, arg}

// The entries hold bare pointers. The joined word lists are static so that the c_str() pointers
// stay valid after the return, and the &r addresses tie the entries to this one request.
std::vector<GOptionEntry> design_entries(request &r) {
    static const std::string classes = class_spellings.words("|"), responses = response_spellings.words("|"),
                             circuits = circuit_spellings.words("|"), resistors = resistor_spellings.words("|"),
                             stage_orders = stage_order_spellings.words("|"),
                             capacitors = capacitor_spellings.words("|");
    std::vector<GOptionEntry> entries = {
        SETTING("class", "Filter class (low-pass, high-pass, band-pass, band-stop)", classes.c_str()),
        SETTING("response", "Response", responses.c_str()),
        SETTING("circuit", "Realisation (mfb: multiple feedback)", circuits.c_str()),
        SETTING("freq", "Cut-off frequency, or band-pass centre, in Hz (SI prefixes: 1k, 4.7M)", "HZ"),
        SETTING("order", "Prototype order", "N"),
        SETTING("ripple", "Chebyshev and elliptic pass-band ripple in dB", "DB"),
        SETTING("stopband", "Inverse Chebyshev and elliptic stopband attenuation in dB", "DB"),
        SETTING("bandwidth", "Band-pass bandwidth in Hz", "HZ"),
        SETTING("fs", "Sampling frequency of the discrete realisation in Hz", "HZ"),
        SETTING("resistors", "Resistor series of the op-amp stages", resistors.c_str()),
        SETTING("gbw", "Op-amp gain-bandwidth product in Hz; empty for an ideal op-amp", "HZ"),
        SETTING("gain", "Pass-band gain of the op-amp circuit in dB; empty for the circuit's own", "DB"),
        SETTING("stage-order", "Order of the op-amp stages: as designed, or low q first for headroom",
                stage_orders.c_str()),
        SETTING("resistor-level", "Resistor level of the op-amp stages in ohms; empty for the syntheses' own", "OHM"),
        SETTING("capacitors", "Capacitor series of the op-amp stages", capacitors.c_str()),
        {"buffer", 0, G_OPTION_FLAG_NO_ARG, G_OPTION_ARG_CALLBACK, reinterpret_cast<gpointer>(take_switch),
         "Build the first-order stage with a non-inverting op-amp", nullptr},
        SETTING("tolerance-r", "Resistors' tolerance: 0.1%, 0.5%, 1%, 2% or 5%", "PCT"),
        SETTING("tolerance-c", "Capacitors' tolerance: 1%, 2%, 5% or 10%", "PCT"),
        SETTING("distribution", "How values spread within their tolerance (gauss: the tolerance at 3 sigma)",
                "uniform|gauss"),
        SETTING("gbw-spread", "Op-amp GBW spread in percent", "PCT"),
        {"load", 0, 0, G_OPTION_ARG_FILENAME, &r.load,
         "Start from the settings of a design file (options given override them)", "FILE"},
        {"save", 0, 0, G_OPTION_ARG_FILENAME, &r.save, "Write the settings as a design file", "FILE"},
        {"dir", 0, 0, G_OPTION_ARG_FILENAME, &r.dir,
         "Write the design's files into DIR (made if missing), not the working directory", "DIR"},
        {"json", 0, 0, G_OPTION_ARG_FILENAME, &r.json,
         "Write the design as JSON to FILE, or to standard output for -", "FILE"},
        {"monte-carlo", 0, 0, G_OPTION_ARG_STRING, &r.runs,
         "Run the circuit as built N times with values drawn from the tolerances (1000 with --min-yield)", "N"},
        {"seed", 0, 0, G_OPTION_ARG_STRING, &r.seed, "The Monte Carlo runs' seed (1)", "N"},
        {"min-yield", 0, 0, G_OPTION_ARG_STRING, &r.min_yield,
         "Exit with status 3 when the Monte Carlo yield is below PCT", "PCT"},
        {"grades", 0, 0, G_OPTION_ARG_NONE, &r.grades,
         "With --monte-carlo: the yield of every resistor grade with every capacitor grade", nullptr},
        {"spice-monte-carlo", 0, 0, G_OPTION_ARG_NONE, &r.spice_mc,
         "Circuit.cir runs its Monte Carlo block (--monte-carlo runs, --seed) in place of leaving it commented out",
         nullptr},
    };
    // The op-amp settings come from their own table and use the same callback, so a row added
    // there becomes an option without a change here.
    for (int i = 0; i < opamp_word_count; i++)
        entries.push_back(SETTING(opamp_words[i].key, opamp_words[i].help, opamp_words[i].arg));
    return entries;
}

#undef SETTING

// These values are numbers, yet they are declared as file names: GLib then stores the bytes as
// given instead of converting them from the locale's character set. Their text is not checked at
// this point.
std::vector<GOptionEntry> specification_entries(request &r) {
    return {
        {"pass", 0, 0, G_OPTION_ARG_FILENAME, &r.pass,
         "Pass-band edge in Hz; LOW,HIGH for the band classes", "HZ"},
        {"stop", 0, 0, G_OPTION_ARG_FILENAME, &r.stop,
         "Stop-band edge in Hz; LOW,HIGH for the band classes", "HZ"},
        {"ap", 0, 0, G_OPTION_ARG_FILENAME, &r.ap,
         "Largest pass-band attenuation in dB", "DB"},
        {"as", 0, 0, G_OPTION_ARG_FILENAME, &r.as,
         "Least stop-band attenuation in dB", "DB"},
        {"delay", 0, 0, G_OPTION_ARG_FILENAME, &r.delay,
         "Bessel: the largest group-delay deviation over the pass band in %", "PCT"},
    };
}

// Parses with GLib into r and frees the context; returns "" or the one-line
// usage error. --help prints and ends the process with status 0, as GLib does.
std::string parse(GOptionContext *context, int argc, char **argv, std::vector<std::string> &rest, GError **kept) {
    // GLib removes the arguments it has used and frees them, so it gets its own copy; argv stays
    // whole for not_utf8_option. The extra zeroed element is the null that ends the array.
    gchar **args = g_new0(gchar *, argc + 1);
    for (int i = 0; i < argc; i++) args[i] = g_strdup(argv[i]);
    GError *error = nullptr;
    // Which text is shown depends on the error. A bad value keeps its message, which may be
    // take_setting's own; a conversion error is traced back to its option through argv; another
    // message passes through shown_value, since it can quote what the user typed.
    std::string why;
    if (!g_option_context_parse_strv(context, &args, &error)) {
        // GLib's own messages quote the argument they stop at.
        why = g_error_matches(error, G_OPTION_ERROR, G_OPTION_ERROR_BAD_VALUE) ? error->message
              : error->domain == G_CONVERT_ERROR                                ? not_utf8_option(argc, argv)
                                                                                : shown_value(error->message, 100);
        // With kept given, the error passes to the caller, who must free it. On success *kept is
        // not written, so the caller has to set it to null beforehand.
        if (kept != nullptr) *kept = error;
        else g_error_free(error);
    }
    // What GLib left over are the positional arguments. Index 0 is the program's name and is
    // skipped.
    for (int i = 1; args[i] != nullptr; i++) rest.push_back(args[i]);
    g_strfreev(args);
    // The context is freed on success and on failure alike, so the caller must not use it after
    // this call.
    g_option_context_free(context);
    return why;
}

int usage_error(const std::string &command, const std::string &why) {
    std::cerr << command << ": " << why << " (see " << command << " --help)\n";
    return exit_usage;
}

// ---------------------------------------------------------------- files

// A path the system would refuse as too long, as a whole or in one name.
bool too_long(const std::string &path) {
    // PATH_MAX counts the terminating null and NAME_MAX does not, hence >= here and > below. With
    // a NAME_MAX of 255, a name of 255 bytes passes and one of 256 is refused.
    if (path.size() >= PATH_MAX) return true;
    // Walks the names between slashes. For "ab/c" the lengths are 2 and 1; a doubled slash gives
    // an empty name, which passes. After the last name, at is one past the size and the loop ends.
    for (std::size_t at = 0; at < path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        if (end - at > NAME_MAX) return true;
        at = end + 1;
    }
    return false;
}

// An option that names a file (or directory) given as "".
std::string empty_file_option(const request &r) {
    // A null pointer means that the option was not given, which is no error; an empty text is.
    // With several empty ones, the first in this order is reported.
    const std::pair<const char *, const gchar *> named[] = {
        {"--dir", r.dir}, {"--json", r.json}, {"--load", r.load}, {"--save", r.save}, {"--out", r.out}};
    for (const auto &[option, value] : named)
        if (value != nullptr && *value == '\0') return std::string(option) + no_file_name;
    return "";
}

std::string absolute(const gchar *path) {
    // A relative path is resolved against the current working directory, so the result depends on
    // when this is called: a later change of directory does not affect it. GLib works on the text
    // alone and does not follow symbolic links.
    gchar *p = g_canonicalize_filename(path, nullptr);
    std::string s = p;
    g_free(p);
    return s;
}

bool write_or_say(const std::string &path, const std::string &bytes) {
    std::string why = write_whole(path, bytes, durability::on_disk);
    if (why.empty()) return true;
    std::cerr << "tarnwick: " << could_not_write << shown_value(path) << ": " << why << "\n";
    return false;
}

// The controls of the request: the window's initial ones, those of the
// design file, then the options in their order.
std::string controls_of(const request &r, controls &c) {
    // Whatever c held is discarded, so the result depends on the request and the design file
    // alone.
    c = initial_controls();
    if (r.load != nullptr) {
        std::string why = load_design_file(r.load, c);
        if (!why.empty()) return std::string("--load: ") + why;
    }
    // The returned reasons can be dropped, because take_setting stored just the pairs that
    // apply_setting had accepted. Of two values for one key the later wins: "--freq 1k --freq 2k"
    // ends with 2k.
    for (const auto &[key, value] : r.settings) apply_setting(c, key, value);
    return "";
}

// GLib copies the entry structures, so the local vector may go when this returns, but not the
// strings and fields they point to. The context takes over the group, and parse frees both.
GOptionContext *new_context(const char *parameter, const char *summary, request &r,
                            const std::vector<GOptionEntry> &entries) {
    GOptionContext *context = g_option_context_new(parameter);
    g_option_context_set_summary(context, summary);
    GOptionGroup *group = g_option_group_new(nullptr, nullptr, nullptr, &r, nullptr);
    std::vector<GOptionEntry> all = entries;
    // An entry of zeros marks the end of the array; without it GLib would read past the vector.
    all.push_back(GOptionEntry{});
    g_option_group_add_entries(group, all.data());
    g_option_context_set_main_group(context, group);
    return context;
}

GOptionEntry synth_entry(request &r) {
    return {"synth", 0, 0, G_OPTION_ARG_NONE, &r.synth, "Realise the circuit, as the \"Synth\" button does", nullptr};
}
