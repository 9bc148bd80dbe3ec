#include "cli/Command_line.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <clocale>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Calcs.h"
#include "engine/Log_response.h"
#include "engine/Order_table.h"
#include "cli/Specification.h"
#include "cli/Specified_design.h"
#include "circuits/Grade_table.h"
#include "cli/Monte_carlo_request.h"
#include "cli/Control_words.h"
#include "cli/Design_file.h"
#include "io/Command_scope.h"
#include "cli/Design_batch.h"
#include "cli/Design_json.h"
#include "cli/Opamp_words.h"
#include "io/Output_file.h"
#include "cli/Plot_export.h"
#include "io/Si_number.h"
#include "engine/Step_exact_file.h"
#include "plots/Plots.h"
#include "io/Refusal.h"
#include "cli/Start_up.h"
#include "io/Constants.h"
#include "engine/Enum_words.h"
#include "cli/View_calc.h"

namespace {

// Messages; each is followed by what it names.
constexpr const char *unexpected_argument = "unexpected argument ";
constexpr const char *could_not_write = "could not write ";
constexpr const char *cannot_use_directory = "cannot use the directory ";
constexpr const char *which_plot = "which plot? bode, log, step, exact, poles or zplane";
constexpr const char *not_a_plot = " is not a plot: bode, log, step, exact, poles or zplane";
constexpr const char *no_digital_filter =
    "the z-plane shows a digital filter: --circuit discrete --synth makes one";
constexpr const char *out_needed = "--out FILE is needed";
constexpr const char *monte_carlo_needs_synth =
    "--monte-carlo, --min-yield and --spice-monte-carlo need --synth: they run the circuit as built";
constexpr const char *monte_carlo_needs_tolerance =
    "--monte-carlo, --min-yield and --spice-monte-carlo need a tolerance: --tolerance-r, --tolerance-c or --gbw-spread";
constexpr const char *monte_carlo_needs_opamps = "the Monte Carlo runs need an op-amp circuit: sallen-key, mfb or state-variable";
const char *const monte_carlo_path = "./montecarlo.csv";
constexpr const char *no_file_name = ": the name is empty";   // after the option
constexpr const char *not_utf8 = " is not UTF-8 text";         // after the quoted value
constexpr const char *not_a_plot_file = " is not a .png, .svg or .pdf file";
constexpr const char *not_a_size = " is not WxH, each from 1 to ";
constexpr const char *not_in_a_batch = " is not for a batch: each design's JSON goes to standard output";
constexpr const char *not_threads = "--threads: a number of threads from 1 to ";
constexpr const char *batch_dir = "--dir: give each line its own \"dir\"";
constexpr const char *threads_without_batch = "--threads is for --batch or --monte-carlo";
// The data strings of the "Freq" and "Synth" buttons.
constexpr const char *freq_string = "F-d\n";
constexpr const char *synth_string = "Syn\n";
constexpr int default_plot_side = 750;    // the graphics window's drawing area
constexpr int max_plot_side = 8192;
constexpr gint unset_threads = G_MININT;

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

// ---------------------------------------------------------------- options

// A design setting or a tolerance, by its option's key.
std::string apply_setting(controls &c, const std::string &key, const std::string &value) {
    if (is_tolerance_key(key)) return set_tolerance(c.tolerance, key, value);
    return set_control(c, key, value);
}

gboolean take_setting(const gchar *option_name, const gchar *value, gpointer data, GError **error) {
    request &r = *static_cast<request *>(data);
    std::string key = option_name + 2;   // "--freq"
    controls scratch = initial_controls();
    std::string why = apply_setting(scratch, key, value);
    if (!why.empty()) {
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

#define SETTING(name, what, arg) \
    {name, 0, G_OPTION_FLAG_FILENAME, G_OPTION_ARG_CALLBACK, reinterpret_cast<gpointer>(take_setting), what, arg}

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
    for (int i = 0; i < opamp_word_count; i++)
        entries.push_back(SETTING(opamp_words[i].key, opamp_words[i].help, opamp_words[i].arg));
    return entries;
}

#undef SETTING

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

// GLib's message when a string option is not UTF-8 names no option: the
// first argument that is not, with its option.
std::string not_utf8_option(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (g_utf8_validate(argv[i], -1, nullptr)) continue;
        const std::string arg = argv[i];
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos)
            return arg.substr(0, equals) + ": " + quoted_value(arg.substr(equals + 1)) + not_utf8;
        if (i > 1 && argv[i - 1][0] == '-') return std::string(argv[i - 1]) + ": " + quoted_value(arg) + not_utf8;
        return quoted_value(arg) + not_utf8;
    }
    return "";
}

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

// Parses with GLib into r and frees the context; returns "" or the one-line
// usage error. --help prints and ends the process with status 0, as GLib does.
std::string parse(GOptionContext *context, int argc, char **argv, std::vector<std::string> &rest,
                  GError **kept = nullptr) {
    gchar **args = g_new0(gchar *, argc + 1);
    for (int i = 0; i < argc; i++) args[i] = g_strdup(argv[i]);
    GError *error = nullptr;
    std::string why;
    if (!g_option_context_parse_strv(context, &args, &error)) {
        // GLib's own messages quote the argument they stop at.
        why = g_error_matches(error, G_OPTION_ERROR, G_OPTION_ERROR_BAD_VALUE) ? error->message
              : error->domain == G_CONVERT_ERROR                                ? not_utf8_option(argc, argv)
                                                                                : shown_value(error->message, 100);
        if (kept != nullptr) *kept = error;
        else g_error_free(error);
    }
    for (int i = 1; args[i] != nullptr; i++) rest.push_back(args[i]);
    g_strfreev(args);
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
    if (path.size() >= PATH_MAX) return true;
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
    const std::pair<const char *, const gchar *> named[] = {
        {"--dir", r.dir}, {"--json", r.json}, {"--load", r.load}, {"--save", r.save}, {"--out", r.out}};
    for (const auto &[option, value] : named)
        if (value != nullptr && *value == '\0') return std::string(option) + no_file_name;
    return "";
}

std::string absolute(const gchar *path) {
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

// ---------------------------------------------------------------- design

// The controls of the request: the window's initial ones, those of the
// design file, then the options in their order.
std::string controls_of(const request &r, controls &c) {
    c = initial_controls();
    if (r.load != nullptr) {
        std::string why = load_design_file(r.load, c);
        if (!why.empty()) return std::string("--load: ") + why;
    }
    for (const auto &[key, value] : r.settings) apply_setting(c, key, value);
    return "";
}

// A plot to draw after the design: the view and its size.
struct plot_job {
    view shows;
    int width, height;
};

// The picture as the graphics window paints it after the command: the
// cursor at 0; the step response recomputed (and its file and log lines
// written) just before the step view is painted, the exact one written and
// the log view's responses computed when it comes into view, beside the
// Monte Carlo spread in `views`. Returns the warnings of the files it wrote.
bool draw_plot(const plot_job &p, const std::string &path, std::string &warning, std::ostream *report,
               view_caches &views) {
    if (p.shows == view::z_plane && filter.digital.count == 0) {
        std::cerr << "tarnwick: " << no_digital_filter << "\n";
        return false;
    }
    command_scope redraw(report, command_scope::files::written, command_scope::begins::continued);
    if (p.shows == view::step) filter.step_calc();
    redraw.commit();
    warning += redraw.take_warnings();   // the step response's file, rewritten for the redraw
    view_calc(p.shows, filter, views);
    if (p.shows == view::step_exact) warning += write_exact_step(filter, views.step);
    std::string why =
        export_plot(p.shows, {static_cast<double>(p.width), static_cast<double>(p.height)}, filter, views, 0, path);
    if (why.empty()) return true;
    std::cerr << "tarnwick: " << could_not_write << shown_value(path) << ": " << why << "\n";
    return false;
}

// The window's info bar and realisation window on standard error: the
// entries replaced, then the synthesis's warnings, a line each.
constexpr const char *note_line = "tarnwick: note: ";
constexpr const char *warning_line = "tarnwick: warning: ";

void say_lines(const char *kind, const std::vector<std::string> &lines) {
    for (const std::string &line : lines) std::cerr << kind << line << "\n";
}

int run_design(const request &r, const char *dstring, const plot_job *plot = nullptr) {
    controls c;
    std::string why = controls_of(r, c);
    if (!why.empty()) {
        std::cerr << "tarnwick: " << why << "\n";
        return exit_usage;
    }
    const bool json_stdout = r.json != nullptr && std::strcmp(r.json, "-") == 0;
    const std::string json_path = r.json != nullptr && !json_stdout ? absolute(r.json) : "";
    const std::string save_path = r.save != nullptr ? absolute(r.save) : "";
    const std::string out_path = r.out != nullptr ? absolute(r.out) : "";
    TFilter used = filter;
    std::vector<entry_note> replaced;
    read_controls(used, c, replaced);
    // A specification: its mask, and unless a response or order is given
    // the design the order table picks.
    c.specification = r.specification(c.specification);
    const specified_design specified =
        design_of_specification(c, used, replaced, r.given("order"), r.given("response"));
    const bool masked = specified.is != specified_design::none;
    if (specified.is == specified_design::incomplete) return usage_error("tarnwick design", specified.message);
    if (specified.is == specified_design::refused || specified.is == specified_design::unmet) {
        std::cerr << "tarnwick: " << specified.message << "\n";
        return specified.is == specified_design::unmet ? exit_unmet : exit_usage;
    }
    if (plot != nullptr && plot->shows == view::z_plane && !(r.synth && used.cclass == ZDomain))
        return usage_error("tarnwick plot", no_digital_filter);
    const monte_carlo_words mc_words{r.runs, r.seed, r.min_yield};
    monte_carlo_options mc_options;
    double min_yield = 0;
    const char *command = plot != nullptr ? "tarnwick plot" : "tarnwick design";
    if (mc_words.asked() || r.spice_mc) {
        why = read_monte_carlo_words(mc_words, mc_options, min_yield);
        if (why.empty() && r.threads != unset_threads) {
            if (r.threads < 1 || r.threads > max_batch_threads) why = not_threads + std::to_string(max_batch_threads);
            mc_options.threads = r.threads;
        }
        if (why.empty() && !r.synth) why = monte_carlo_needs_synth;
        if (why.empty() && !used.tol.any()) why = monte_carlo_needs_tolerance;
        if (!why.empty()) return usage_error(command, why);
    }
    filter.spice_mc = {mc_options.runs, mc_options.seed, r.spice_mc != FALSE};
    if (r.dir != nullptr) {
        // Checked first: making the parents would leave every level that
        // fits before the one that does not.
        errno = too_long(absolute(r.dir)) ? ENAMETOOLONG : 0;
        if (errno != 0 || g_mkdir_with_parents(r.dir, 0777) != 0 || g_chdir(r.dir) != 0) {
            std::cerr << "tarnwick: --dir: " << cannot_use_directory << shown_value(r.dir) << ": " << g_strerror(errno)
                      << "\n";
            return exit_usage;
        }
    }
    const std::vector<std::string> notes = notes_in_use(replaced, used);
    std::vector<std::string> warnings;
    command_outcome out;
    monte_carlo_result mc;
    view_caches views;   // the plot's
    std::vector<grade_yield> grades;
    bool mc_ran = false;
    // Standard output is the JSON's: the report goes to standard error.
    std::ostream *report_to = json_stdout ? &std::cerr : &std::cout;
    auto design = [&](const char *button) {
        out = design_command(filter, button, c, report_to);
        if (out.refusal.empty() && std::strcmp(button, synth_string) == 0)
            warnings = synthesis_warnings(filter, out);
    };
    bool drawn = true;
    {
        {
            command_scope start(report_to);
            print_banner();
            start_trace_log();
        }
        // "Synth" first, then the plot's button: the plot shows the circuit
        // as built, or the digital filter, as the window does after both.
        if (plot != nullptr && r.synth) design(synth_string);
        if (out.refusal.empty()) design(dstring);
        if (out.refusal.empty() && mc_words.asked()) {
            if (filter.built_count == 0) {
                out.refusal = monte_carlo_needs_opamps;
            } else {
                const log_span span = log_span_of(filter);
                std::vector<double> hz(grid_points);
                for (int i = 0; i < grid_points; i++) hz[i] = log_frequency(span, i);
                const monte_carlo_plan plan = plan_of(filter, hz);
                mc_options.envelope = plot != nullptr;
                mc = monte_carlo(plan, filter.tol, mc_options);
                views.spread = std::move(mc.envelope);
                if (r.grades) grades = grade_table(plan, filter.tol, mc_options);
                command_scope runs(report_to, command_scope::files::written, command_scope::begins::continued);
                command_out() << monte_carlo_summary(mc) << "\n";
                output_file(monte_carlo_path, monte_carlo_csv(mc));
                runs.commit();
                out.warning += runs.take_warnings();
                mc.figures.clear();
                mc.figures.shrink_to_fit();
                mc_ran = true;
            }
        }
        if (out.refusal.empty() && plot != nullptr) {
            drawn = draw_plot(*plot, out_path, out.warning, report_to, views);
        }
    }
    const bool refused = !out.refusal.empty();
    bool written = drawn && out.warning.empty();
    say_lines(note_line, notes);
    if (refused) std::cerr << shown_words(out.refusal) << "\n";
    say_lines(warning_line, warnings);
    if (!written) std::cerr << out.warning;
    const bool synthesised = std::strcmp(dstring, synth_string) == 0 || (plot != nullptr && r.synth);
    // The design command judged the design by the specification it was given.
    const mask_report report = masked && !refused ? filter.specification : mask_report{};
    if (report.judged) (json_stdout ? std::cerr : std::cout) << verdict_lines(report);
    if (r.json != nullptr) {
        std::string text = design_json(used, refused ? nullptr : &filter, !refused && synthesised, out.refusal,
                                       notes, warnings, mc_ran ? &mc : nullptr, mc_ran && r.grades ? &grades : nullptr, 2,
                                       report.judged ? &report : nullptr);
        if (json_stdout) std::cout << text << std::flush;
        else written = write_or_say(json_path, text) && written;
    }
    if (r.save != nullptr) {
        std::string text;
        why = design_file_text(c, text);
        if (!why.empty()) std::cerr << "tarnwick: " << why << "\n";
        written = why.empty() && write_or_say(save_path, text) && written;
    }
    if (refused || !written) return exit_refused;
    if (report.judged && !report.meets()) return exit_unmet;
    return mc_ran && mc.yield < min_yield ? exit_below_yield : 0;
}

// ---------------------------------------------------------------- commands

GOptionContext *new_context(const char *parameter, const char *summary, request &r,
                            const std::vector<GOptionEntry> &entries) {
    GOptionContext *context = g_option_context_new(parameter);
    g_option_context_set_summary(context, summary);
    GOptionGroup *group = g_option_group_new(nullptr, nullptr, nullptr, &r, nullptr);
    std::vector<GOptionEntry> all = entries;
    all.push_back(GOptionEntry{});
    g_option_group_add_entries(group, all.data());
    g_option_context_set_main_group(context, group);
    return context;
}

GOptionEntry synth_entry(request &r) {
    return {"synth", 0, 0, G_OPTION_ARG_NONE, &r.synth, "Realise the circuit, as the \"Synth\" button does", nullptr};
}

// The options of a batch's line, or of the batch command, into `d`; "" or the usage error.
std::string batch_design_of(const request &r, const std::vector<std::string> &rest, batch_design &d) {
    if (!rest.empty()) return unexpected_argument + shown_value(rest.front());
    std::string why = empty_file_option(r);
    if (!why.empty()) return why;
    if (r.json != nullptr) return std::string("--json") + not_in_a_batch;
    if (r.save != nullptr) return std::string("--save") + not_in_a_batch;
    d.settings.insert(d.settings.end(), r.settings.begin(), r.settings.end());
    if (r.load != nullptr) d.load = r.load;
    if (r.dir != nullptr) d.dir = r.dir;
    if (r.synth) d.synth = true;
    d.specification = r.specification(d.specification);
    return "";
}

std::string read_batch_line(const std::vector<std::string> &words, batch_design &d) {
    request r;
    std::vector<GOptionEntry> entries = design_entries(r);
    for (const GOptionEntry &e : specification_entries(r)) entries.push_back(e);
    entries.push_back(synth_entry(r));
    GOptionContext *context = new_context(nullptr, nullptr, r, entries);
    g_option_context_set_help_enabled(context, FALSE);
    std::vector<char *> argv{const_cast<char *>("design")};
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    std::vector<std::string> rest;
    std::string why = parse(context, static_cast<int>(argv.size()), argv.data(), rest);
    return why.empty() ? batch_design_of(r, rest, d) : why;
}

int batch_main(const request &r, const std::vector<std::string> &rest) {
    batch_design base;
    std::string why = batch_design_of(r, rest, base);
    if (why.empty() && !base.dir.empty()) why = batch_dir;
    const int threads = r.threads != unset_threads ? r.threads : static_cast<int>(g_get_num_processors());
    if (why.empty() && (threads < 1 || threads > max_batch_threads))
        why = not_threads + std::to_string(max_batch_threads);
    if (!why.empty()) return usage_error("tarnwick design", why);
    return run_batch(r.batch, threads, base, read_batch_line);
}

int design_main(int argc, char **argv) {
    request r;
    std::vector<GOptionEntry> entries = design_entries(r);
    for (const GOptionEntry &e : specification_entries(r)) entries.push_back(e);
    entries.push_back(synth_entry(r));
    entries.push_back({"batch", 0, 0, G_OPTION_ARG_FILENAME, &r.batch,
                       "Run the designs of FILE (- for standard input), one a line, each as options or a JSON object; "
                       "one JSON line each on standard output", "FILE"});
    entries.push_back({"threads", 0, 0, G_OPTION_ARG_INT, &r.threads,
                       "Threads of a batch or of the Monte Carlo runs (the processors by default)", "N"});
    GOptionContext *context = new_context(
        nullptr,
        "Runs one design command without a display: the same standard output and files as\n"
        "the control window's \"Freq\" button (\"Synth\" with --synth) would give.\n"
        "Options not given keep the control window's initial values.\n"
        "With a specification (--pass, --stop, --ap, --as) and no --response or --order, the\n"
        "design is the order table's choice; the design is judged against the specification\n"
        "and the exit status is 3 when it (or with --synth the circuit as built) misses it.",
        r, entries);
    std::vector<std::string> rest;
    std::string why = parse(context, argc, argv, rest);
    if (why.empty()) why = empty_file_option(r);
    if (why.empty() && r.batch != nullptr) return batch_main(r, rest);
    if (why.empty() && r.threads != unset_threads && r.runs == nullptr && r.min_yield == nullptr)
        why = threads_without_batch;
    if (why.empty() && !rest.empty()) why = unexpected_argument + shown_value(rest.front());
    if (!why.empty()) return usage_error("tarnwick design", why);
    return run_design(r, r.synth ? synth_string : freq_string);
}

// ---------------------------------------------------------------- orders

int orders_main(int argc, char **argv) {
    request r;
    std::vector<GOptionEntry> entries = specification_entries(r);
    for (const GOptionEntry &e : design_entries(r))
        if (std::strcmp(e.long_name, "class") == 0 || std::strcmp(e.long_name, "circuit") == 0 ||
            std::strcmp(e.long_name, "load") == 0 || std::strcmp(e.long_name, "json") == 0)
            entries.push_back(e);
    GOptionContext *context = new_context(
        nullptr,
        "The least order of every response that meets a specification, the design\n"
        "frequency and parameters it would use and its margins; the chosen row is marked.",
        r, entries);
    std::vector<std::string> rest;
    std::string why = parse(context, argc, argv, rest);
    if (why.empty()) why = empty_file_option(r);
    if (why.empty() && !rest.empty()) why = unexpected_argument + shown_value(rest.front());
    controls c;
    if (why.empty()) why = controls_of(r, c);
    const specification_text spec = r.specification(c.specification);
    if (why.empty() && (spec.pass.empty() || spec.stop.empty() || spec.ap.empty() || spec.as.empty()))
        why = mask_together;
    if (!why.empty()) return usage_error("tarnwick orders", why);
    TFilter used = filter;
    if (why.empty()) read_controls(used, c);
    filter_mask mask;
    if (why.empty()) why = shown_words(read_specification(used.fclass, spec, mask));
    if (!why.empty()) {
        std::cerr << "tarnwick: " << why << "\n";
        return exit_usage;
    }
    const order_table t = make_order_table(used.fclass, used.cclass, mask);
    const bool json_stdout = r.json != nullptr && std::strcmp(r.json, "-") == 0;
    if (!json_stdout) std::cout << order_table_text(used.fclass, t);
    if (r.json == nullptr) return 0;
    const std::string text = order_table_json(t);
    if (json_stdout) {
        std::cout << text << std::flush;
        return 0;
    }
    return write_or_say(absolute(r.json), text) ? 0 : exit_refused;
}

// The plot views by their words, with the button that shows each.
struct plot_view {
    const char *word;
    const char *dstring;
    view shows;
};
constexpr plot_view views[] = {{"bode", "F-d\n", view::bode},         {"log", "F-d\n", view::bode_log},
                               {"step", "T-d\n", view::step},         {"exact", "T-d\n", view::step_exact},
                               {"poles", "S-p\n", view::poles},       {"zplane", "S-p\n", view::z_plane}};

// "WxH", each side from 1 to max_plot_side pixels.
bool read_plot_size(const std::string &text, int &width, int &height) {
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::optional<int> w = whole_number(text.substr(0, x)), h = whole_number(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > max_plot_side || *h > max_plot_side) return false;
    width = *w;
    height = *h;
    return true;
}

// The view, the file and the size of a plot; returns "" or the usage error.
std::string plot_request(const request &r, const std::vector<std::string> &rest, const plot_view *&chosen,
                         int &width, int &height) {
    if (rest.empty()) return which_plot;
    for (const plot_view &v : views)
        if (rest[0] == v.word) chosen = &v;
    if (chosen == nullptr) return quoted_value(rest[0]) + not_a_plot;
    if (rest.size() > 1) return unexpected_argument + shown_value(rest[1]);
    if (r.out == nullptr) return out_needed;
    if (!is_plot_file_name(r.out)) return "--out: " + shown_value(r.out) + not_a_plot_file;
    if (r.size != nullptr && !read_plot_size(r.size, width, height))
        return "--size: " + quoted_value(r.size) + not_a_size + std::to_string(max_plot_side);
    return "";
}

int plot_main(int argc, char **argv) {
    request r;
    std::vector<GOptionEntry> entries = design_entries(r);
    for (const GOptionEntry &e : specification_entries(r)) entries.push_back(e);
    entries.push_back({"out", 0, 0, G_OPTION_ARG_FILENAME, &r.out,
                       "The picture: PNG, SVG or PDF by its extension", "FILE"});
    entries.push_back({"size", 0, 0, G_OPTION_ARG_FILENAME, &r.size,
                       "The plot's size in pixels (750x750, the graphics window's)", "WxH"});
    entries.push_back({"synth", 0, 0, G_OPTION_ARG_NONE, &r.synth,
                       "Press \"Synth\" before the plot's button: the plot then shows the circuit as built",
                       nullptr});
    GOptionContext *context = new_context(
        "bode|log|step|exact|poles|zplane --out FILE",
        "Draws one plot of a design into a file, without a display, as the graphics\n"
        "window draws it after the design command of its button.",
        r, entries);
    std::vector<std::string> rest;
    std::string why = parse(context, argc, argv, rest);
    const plot_view *chosen = nullptr;
    plot_job job{view::none, default_plot_side, default_plot_side};
    if (why.empty()) why = empty_file_option(r);
    if (why.empty()) why = plot_request(r, rest, chosen, job.width, job.height);
    if (!why.empty()) return usage_error("tarnwick plot", why);
    job.shows = chosen->shows;
    return run_design(r, chosen->dstring, &job);
}

GOptionContext *top_context(request &r) {
    return new_context(
        "[FILE.tarnwick]",
        "Designs analog active filters. Without a command it opens the control window,\n"
        "with the settings of the design file FILE when one is given.\n\n"
        "Commands:\n"
        "  tarnwick design [OPTION…]                  one design, without a display\n"
        "  tarnwick orders --pass HZ --stop HZ --ap DB --as DB [OPTION…]\n"
        "                                             the least order of every response\n"
        "  tarnwick plot bode|log|step|exact|poles|zplane --out FILE [OPTION…]\n"
        "                                             one plot into a PNG, SVG or PDF file\n"
        "Each command has its own --help.",
        r, {{"version", 0, 0, G_OPTION_ARG_NONE, &r.version, "Show the program's version", nullptr}});
}

int top_main(int argc, char **argv, window_entry window) {
    request r;
    GOptionContext *context = top_context(r);
    std::vector<std::string> rest;
    GError *error = nullptr;
    std::string why = parse(context, argc, argv, rest, &error);
    // An option of its own is parsed again with the toolkit's, which are only
    // looked at when the window is what is asked for.
    bool unknown = error != nullptr && g_error_matches(error, G_OPTION_ERROR, G_OPTION_ERROR_UNKNOWN_OPTION);
    g_clear_error(&error);
    if (unknown && window.options != nullptr) {
        context = top_context(r);
        g_option_context_add_group(context, window.options());
        rest.clear();
        utf8_character_set toolkit_strings;   // the toolkit's options are strings
        why = parse(context, argc, argv, rest, nullptr);
    }
    if (why.empty() && rest.size() > 1) why = unexpected_argument + shown_value(rest[1]);
    if (!why.empty()) return usage_error("tarnwick", why);
    if (r.version) {
        std::cout << "tarnwick " << program_version << "\n";
        return 0;
    }
    if (rest.empty()) return window.open(1, argv, nullptr);
    controls c = initial_controls();
    why = load_design_file(rest[0], c);
    if (!why.empty()) {
        std::cerr << "tarnwick: " << why << "\n";
        return exit_usage;
    }
    return window.open(1, argv, &c);
}

}  // namespace

int command_line(int argc, char **argv, window_entry window) {
    if (argc < 2) return window.open(argc, argv, nullptr);
    // Only the character set: GLib's help and messages in the terminal's
    // encoding. Numbers are read and written in the "C" locale's form.
    std::setlocale(LC_CTYPE, "");
    const std::string command = argv[1];
    if (command == "design" || command == "plot" || command == "orders") {
        g_set_prgname(("tarnwick " + command).c_str());
        if (command == "orders") return orders_main(argc - 1, argv + 1);
        return command == "design" ? design_main(argc - 1, argv + 1) : plot_main(argc - 1, argv + 1);
    }
    g_set_prgname("tarnwick");
    return top_main(argc, argv, window);
}
