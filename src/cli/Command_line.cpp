/*
 * Turns the program's arguments into one run: a design, a batch of designs, an order table, a plot
 * or the control window. command_line chooses by the first argument and hands the rest to the
 * command's own function. There GLib option entries write straight into a `request`, and a string
 * `why` goes through the checks in order. Empty means no error so far, and the first message found
 * skips the later checks and ends the run with a usage error. Only when it is still empty does the
 * work start.
 */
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

#include "cli/Command_request.h"
#include "cli/Control_words.h"
#include "cli/Design_batch.h"
#include "cli/Design_file.h"
#include "cli/Design_run.h"
#include "cli/Design_json.h"
#include "cli/Plot_export.h"
#include "cli/Specification.h"
#include "cli/Specified_design.h"
#include "engine/Calcs.h"
#include "engine/Order_table.h"
#include "io/Constants.h"
#include "io/Refusal.h"
#include "io/Si_number.h"

namespace {

// Messages; each is followed by what it names.
constexpr const char *unexpected_argument = "unexpected argument ";
constexpr const char *which_plot = "which plot? bode, log, step, exact, poles or zplane";
// Messages that start with a space are put after the offending value or option name; which_plot
// and out_needed stand alone.
constexpr const char *not_a_plot = " is not a plot: bode, log, step, exact, poles or zplane";
constexpr const char *out_needed = "--out FILE is needed";
constexpr const char *not_a_plot_file = " is not a .png, .svg or .pdf file";
constexpr const char *not_a_size = " is not WxH, each from 1 to ";
constexpr const char *not_in_a_batch = " is not for a batch: each design's JSON goes to standard output";
constexpr const char *batch_dir = "--dir: give each line its own \"dir\"";
constexpr const char *threads_without_batch = "--threads is for --batch or --monte-carlo";
constexpr int default_plot_side = 750;    // the graphics window's drawing area
constexpr int max_plot_side = 8192;

// The options of a batch's line, or of the batch command, into `d`; "" or the usage error.
std::string batch_design_of(const request &r, const std::vector<std::string> &rest, batch_design &d) {
    if (!rest.empty()) return unexpected_argument + shown_value(rest.front());
    std::string why = empty_file_option(r);
    if (!why.empty()) return why;
    if (r.json != nullptr) return std::string("--json") + not_in_a_batch;
    if (r.save != nullptr) return std::string("--save") + not_in_a_batch;
    // Settings are appended, so those `d` already held stay in front of the new ones, while a
    // given --load or --dir replaces the old value.
    d.settings.insert(d.settings.end(), r.settings.begin(), r.settings.end());
    if (r.load != nullptr) d.load = r.load;
    if (r.dir != nullptr) d.dir = r.dir;
    // Only ever switched on: a request without --synth leaves a `d.synth` that is already true as
    // it is.
    if (r.synth) d.synth = true;
    d.specification = r.specification(d.specification);
    return "";
}

// Reads a line's words as the design command would read its arguments. --batch and --threads are
// not among the entries here, so a line cannot start a batch of its own.
std::string read_batch_line(const std::vector<std::string> &words, batch_design &d) {
    request r;
    std::vector<GOptionEntry> entries = design_entries(r);
    for (const GOptionEntry &e : specification_entries(r)) entries.push_back(e);
    entries.push_back(synth_entry(r));
    GOptionContext *context = new_context(nullptr, nullptr, r, entries);
    // With help enabled, GLib would answer a --help inside a line by printing the help and ending
    // the process, and the rest of the batch with it.
    g_option_context_set_help_enabled(context, FALSE);
    // GLib takes the first element for the program's name and skips it, so without this word the
    // line's first option would be lost. The other pointers borrow from `words`, which must stay
    // unchanged while `argv` is in use.
    std::vector<char *> argv{const_cast<char *>("design")};
    for (const std::string &w : words) argv.push_back(const_cast<char *>(w.c_str()));
    std::vector<std::string> rest;
    std::string why = parse(context, static_cast<int>(argv.size()), argv.data(), rest);
    return why.empty() ? batch_design_of(r, rest, d) : why;
}

// The options given beside --batch are gathered in `base` by the same function that handles a
// line, so both refuse the same things, such as --json and --save.
int batch_main(const request &r, const std::vector<std::string> &rest) {
    batch_design base;
    std::string why = batch_design_of(r, rest, base);
    if (why.empty() && !base.dir.empty()) why = batch_dir;
    // unset_threads marks an option that was not given; the processor count then stands in and
    // goes through the same range check.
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
    // Taken before the check on --threads, which would otherwise refuse it for a batch. Stray
    // arguments go along in `rest`, because batch_design_of does its own check of them.
    if (why.empty() && r.batch != nullptr) return batch_main(r, rest);
    // Outside a batch, --threads needs --runs or --min-yield to have something to divide.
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
    // Only these four design options are offered; the others are unknown to this command, and
    // their fields in `r` keep their initial values.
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
    // Has to come before the specification is put together, since `c.specification` is what
    // r.specification starts from.
    if (why.empty()) why = controls_of(r, c);
    const specification_text spec = r.specification(c.specification);
    // The table needs all four numbers: with --pass, --stop and --ap but no --as the command stops
    // here.
    if (why.empty() && (spec.pass.empty() || spec.stop.empty() || spec.ap.empty() || spec.as.empty()))
        why = mask_together;
    if (!why.empty()) return usage_error("tarnwick orders", why);
    // A copy, so that the controls are read into `used` and not into the shared `filter`.
    TFilter used = filter;
    if (why.empty()) read_controls(used, c);
    filter_mask mask;
    // Needs `used.fclass`, so read_controls must have run. A failure is printed as a plain message
    // but still returns exit_usage.
    if (why.empty()) why = shown_words(read_specification(used.fclass, spec, mask).message());
    if (!why.empty()) {
        std::cerr << "tarnwick: " << why << "\n";
        return exit_usage;
    }
    const order_table t = make_order_table(used.fclass, used.cclass, mask);
    // With "--json -" the JSON takes standard output, so the text table is left out to keep the
    // output parseable. With "--json FILE" the table is printed and the file is written as well.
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
    // The command string that run_design gets for this view.
    const char *dstring;
    view shows;
};
// Two words share each command string and differ only in the view: "bode" and "log" both run
// "F-d\n". The words are repeated in which_plot, not_a_plot and the help texts, so a new view must
// be added there too.
constexpr plot_view views[] = {{"bode", "F-d\n", view::bode},         {"log", "F-d\n", view::bode_log},
                               {"step", "T-d\n", view::step},         {"exact", "T-d\n", view::step_exact},
                               {"poles", "S-p\n", view::poles},       {"zplane", "S-p\n", view::z_plane}};

// "WxH", each side from 1 to max_plot_side pixels.
bool read_plot_size(const std::string &text, int &width, int &height) {
    // Splits at the first small "x": "800x600" gives 800 and 600, while "800X600" has none and is
    // refused.
    std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::optional<int> w = whole_number(text.substr(0, x)), h = whole_number(text.substr(x + 1));
    // 8192x1 passes; 0x600 and 8193x600 do not. The outputs are written only after this test, so a
    // refused size leaves the caller's values alone.
    if (!w || !h || *w < 1 || *h < 1 || *w > max_plot_side || *h > max_plot_side) return false;
    width = *w;
    height = *h;
    return true;
}

// The view, the file and the size of a plot; returns "" or the usage error.
std::string plot_request(const request &r, const std::vector<std::string> &rest, const plot_view *&chosen,
                         int &width, int &height) {
    if (rest.empty()) return which_plot;
    // `chosen` must come in null, because still being null after the loop is how an unknown word
    // is noticed. It points into the constant table and so stays valid after the return.
    for (const plot_view &v : views)
        if (rest[0] == v.word) chosen = &v;
    if (chosen == nullptr) return quoted_value(rest[0]) + not_a_plot;
    if (rest.size() > 1) return unexpected_argument + shown_value(rest[1]);
    if (r.out == nullptr) return out_needed;
    if (!is_plot_file_name(r.out)) return "--out: " + shown_value(r.out) + not_a_plot_file;
    // Without --size the width and height keep what the caller put in them, 750 by 750.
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
    // Not a file name, but GLib leaves this kind of argument in the bytes typed instead of
    // converting it to UTF-8, so read_plot_size judges the text itself.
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
    // `chosen` is not null here: plot_request returns an empty string only after a word has
    // matched.
    job.shows = chosen->shows;
    // The view's own string is the command even with --synth, which travels in `r`.
    return run_design(r, chosen->dstring, &job);
}

// Builds a new context at each call, with its entries bound to the same `r`; top_main may need a
// second one.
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

// Parses with the program's own options first, and again with the toolkit's added only if an
// unknown option was met.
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
        // The first parse may have left words here, which would be counted twice.
        rest.clear();
        utf8_character_set toolkit_strings;   // the toolkit's options are strings
        // Replaces the first message, so an option unknown to the toolkit too still ends as a
        // usage error.
        why = parse(context, argc, argv, rest, nullptr);
    }
    if (why.empty() && rest.size() > 1) why = unexpected_argument + shown_value(rest[1]);
    if (!why.empty()) return usage_error("tarnwick", why);
    // Answered before the file is looked at: --version with a FILE loads nothing.
    if (r.version) {
        std::cout << "tarnwick " << program_version << "\n";
        return 0;
    }
    // The window gets the program's name alone, as the options have already been parsed here.
    if (rest.empty()) return window.open(1, argv, nullptr);
    // The file is loaded over the initial controls, so they have to be set first.
    controls c = initial_controls();
    why = load_design_file(rest[0], c);
    if (!why.empty()) {
        std::cerr << "tarnwick: " << why << "\n";
        return exit_usage;
    }
    // `c` is local, but open returns only with the exit status, so the pointer holds while it
    // runs.
    return window.open(1, argv, &c);
}

}  // namespace

int command_line(int argc, char **argv, window_entry window) {
    if (argc < 2) return window.open(argc, argv, nullptr);
    // Only the character set: GLib's help and messages in the terminal's
    // encoding. Numbers are read and written in the "C" locale's form.
    std::setlocale(LC_CTYPE, "");
    const std::string command = argv[1];
    // Only an exact first argument counts as a command. A design file named "design" has to be
    // given as "./design" to reach top_main.
    if (command == "design" || command == "plot" || command == "orders") {
        // GLib shows this name in the usage line of its help, so it is set before any parsing.
        g_set_prgname(("tarnwick " + command).c_str());
        // Shifting by one makes the command word the element that GLib skips as the program's
        // name; "tarnwick orders --pass 100" arrives as "orders --pass 100".
        if (command == "orders") return orders_main(argc - 1, argv + 1);
        return command == "design" ? design_main(argc - 1, argv + 1) : plot_main(argc - 1, argv + 1);
    }
    g_set_prgname("tarnwick");
    return top_main(argc, argv, window);
}
