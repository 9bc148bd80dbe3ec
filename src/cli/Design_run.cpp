#include "cli/Design_run.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "circuits/Grade_table.h"
#include "cli/Command_line.h"
#include "cli/Design_batch.h"
#include "cli/Design_file.h"
#include "cli/Design_json.h"
#include "cli/Monte_carlo_request.h"
#include "cli/Plot_export.h"
#include "cli/Specification.h"
#include "cli/Specified_design.h"
#include "cli/Start_up.h"
#include "cli/View_calc.h"
#include "engine/Calcs.h"
#include "engine/Log_response.h"
#include "engine/Step_exact_file.h"
#include "io/Command_scope.h"
#include "io/Refusal.h"

namespace {

// Messages; each is followed by what it names.
constexpr const char *could_not_write = "could not write ";
constexpr const char *cannot_use_directory = "cannot use the directory ";
constexpr const char *no_digital_filter =
    "the z-plane shows a digital filter: --circuit discrete --synth makes one";
constexpr const char *monte_carlo_needs_synth =
    "--monte-carlo, --min-yield and --spice-monte-carlo need --synth: they run the circuit as built";
constexpr const char *monte_carlo_needs_tolerance =
    "--monte-carlo, --min-yield and --spice-monte-carlo need a tolerance: --tolerance-r, --tolerance-c or --gbw-spread";
constexpr const char *monte_carlo_needs_opamps = "the Monte Carlo runs need an op-amp circuit: sallen-key, mfb or state-variable";
const char *const monte_carlo_path = "./montecarlo.csv";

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

// What one run holds from its request to its exit status.
struct design_run {
    design_run(const request &req, const char *button, const plot_job *job)
        : r(req), dstring(button), plot(job) {}
    const request &r;
    const char *dstring;
    const plot_job *plot;
    controls c;
    TFilter used = filter;
    std::vector<entry_note> replaced;
    bool masked = false, json_stdout = false;
    std::string json_path, save_path, out_path;
    monte_carlo_options mc_options;
    double min_yield = 0;
    // What the commands gave.
    std::ostream *report_to = &std::cout;
    command_outcome out;
    std::vector<std::string> warnings;
    monte_carlo_result mc;
    view_caches views;   // the plot's
    std::vector<grade_yield> grades;
    bool mc_ran = false, drawn = true;
};

constexpr int go_on = -1;

// The controls and the specification; go_on or the exit status.
int read_design(design_run &d) {
    const request &r = d.r;
    std::string why = controls_of(r, d.c);
    if (!why.empty()) {
        std::cerr << "tarnwick: " << why << "\n";
        return exit_usage;
    }
    d.json_stdout = r.json != nullptr && std::strcmp(r.json, "-") == 0;
    d.json_path = r.json != nullptr && !d.json_stdout ? absolute(r.json) : "";
    d.save_path = r.save != nullptr ? absolute(r.save) : "";
    d.out_path = r.out != nullptr ? absolute(r.out) : "";
    // Standard output is the JSON's: the report goes to standard error.
    d.report_to = d.json_stdout ? &std::cerr : &std::cout;
    read_controls(d.used, d.c, d.replaced);
    // A specification: its mask, and unless a response or order is given
    // the design the order table picks.
    d.c.specification = r.specification(d.c.specification);
    const specified_design specified =
        design_of_specification(d.c, d.used, d.replaced, r.given("order"), r.given("response"));
    d.masked = specified.is != specified_design::none;
    if (specified.is == specified_design::incomplete) return usage_error("tarnwick design", specified.message);
    if (specified.is == specified_design::refused || specified.is == specified_design::unmet) {
        std::cerr << "tarnwick: " << specified.message << "\n";
        return specified.is == specified_design::unmet ? exit_unmet : exit_usage;
    }
    if (d.plot != nullptr && d.plot->shows == view::z_plane && !(r.synth && d.used.cclass == ZDomain))
        return usage_error("tarnwick plot", no_digital_filter);
    return go_on;
}

// The Monte Carlo options and the directory; go_on or the exit status.
int read_runs_and_directory(design_run &d) {
    const request &r = d.r;
    const monte_carlo_words mc_words{r.runs, r.seed, r.min_yield};
    if (mc_words.asked() || r.spice_mc) {
        std::string why = read_monte_carlo_words(mc_words, d.mc_options, d.min_yield);
        if (why.empty() && r.threads != unset_threads) {
            if (r.threads < 1 || r.threads > max_batch_threads) why = not_threads + std::to_string(max_batch_threads);
            d.mc_options.threads = r.threads;
        }
        if (why.empty() && !r.synth) why = monte_carlo_needs_synth;
        if (why.empty() && !d.used.tol.any()) why = monte_carlo_needs_tolerance;
        if (!why.empty()) return usage_error(d.plot != nullptr ? "tarnwick plot" : "tarnwick design", why);
    }
    filter.spice_mc = {d.mc_options.runs, d.mc_options.seed, r.spice_mc != FALSE};
    if (r.dir == nullptr) return go_on;
    // Checked first: making the parents would leave every level that fits
    // before the one that does not.
    errno = too_long(absolute(r.dir)) ? ENAMETOOLONG : 0;
    if (errno == 0 && g_mkdir_with_parents(r.dir, 0777) == 0 && g_chdir(r.dir) == 0) return go_on;
    std::cerr << "tarnwick: --dir: " << cannot_use_directory << shown_value(r.dir) << ": " << g_strerror(errno) << "\n";
    return exit_usage;
}

void run_monte_carlo(design_run &d) {
    if (filter.built_count == 0) {
        d.out.refusal = monte_carlo_needs_opamps;
        return;
    }
    const log_span span = log_span_of(filter);
    std::vector<double> hz(grid_points);
    for (int i = 0; i < grid_points; i++) hz[i] = log_frequency(span, i);
    const monte_carlo_plan plan = plan_of(filter, hz);
    d.mc_options.envelope = d.plot != nullptr;
    d.mc = monte_carlo(plan, filter.tol, d.mc_options);
    d.views.spread = std::move(d.mc.envelope);
    if (d.r.grades) d.grades = grade_table(plan, filter.tol, d.mc_options);
    command_scope runs(d.report_to, command_scope::files::written, command_scope::begins::continued);
    command_out() << monte_carlo_summary(d.mc) << "\n";
    output_file(monte_carlo_path, monte_carlo_csv(d.mc));
    runs.commit();
    d.out.warning += runs.take_warnings();
    d.mc.figures.clear();
    d.mc.figures.shrink_to_fit();
    d.mc_ran = true;
}

// The commands as the window runs them: "Synth" first, then the plot's
// button (the plot shows the circuit as built, or the digital filter, as the
// window does after both); the runs; the plot.
void run_commands(design_run &d) {
    {
        command_scope start(d.report_to);
        print_banner();
        start_trace_log();
    }
    auto design = [&](const char *button) {
        d.out = design_command(filter, button, d.c, d.report_to);
        if (d.out.refusal.empty() && std::strcmp(button, synth_string) == 0)
            d.warnings = synthesis_warnings(filter, d.out);
    };
    if (d.plot != nullptr && d.r.synth) design(synth_string);
    if (d.out.refusal.empty()) design(d.dstring);
    if (d.out.refusal.empty() && monte_carlo_words{d.r.runs, d.r.seed, d.r.min_yield}.asked()) run_monte_carlo(d);
    if (d.out.refusal.empty() && d.plot != nullptr) d.drawn = draw_plot(*d.plot, d.out_path, d.out.warning, d.report_to, d.views);
}

// The notes, refusal and warnings, the verdict, the JSON and the design
// file; the exit status.
int finish(design_run &d) {
    const request &r = d.r;
    const bool refused = !d.out.refusal.empty();
    bool written = d.drawn && d.out.warning.empty();
    const std::vector<std::string> notes = notes_in_use(d.replaced, d.used);
    say_lines(note_line, notes);
    if (refused) std::cerr << shown_words(d.out.refusal) << "\n";
    say_lines(warning_line, d.warnings);
    if (!written) std::cerr << d.out.warning;
    const bool synthesised = std::strcmp(d.dstring, synth_string) == 0 || (d.plot != nullptr && r.synth);
    // The design command judged the design by the specification it was given.
    const mask_report report = d.masked && !refused ? filter.specification : mask_report{};
    if (report.judged) *d.report_to << verdict_lines(report);
    if (r.json != nullptr) {
        std::string text = design_json(d.used, refused ? nullptr : &filter, !refused && synthesised, d.out.refusal, notes,
                                       d.warnings, d.mc_ran ? &d.mc : nullptr, d.mc_ran && r.grades ? &d.grades : nullptr,
                                       2, report.judged ? &report : nullptr);
        if (d.json_stdout) std::cout << text << std::flush;
        else written = write_or_say(d.json_path, text) && written;
    }
    if (r.save != nullptr) {
        std::string text;
        const std::string why = design_file_text(d.c, text);
        if (!why.empty()) std::cerr << "tarnwick: " << why << "\n";
        written = why.empty() && write_or_say(d.save_path, text) && written;
    }
    if (refused || !written) return exit_refused;
    if (report.judged && !report.meets()) return exit_unmet;
    return d.mc_ran && d.mc.yield < d.min_yield ? exit_below_yield : 0;
}

}  // namespace

int run_design(const request &r, const char *dstring, const plot_job *plot) {
    design_run d{r, dstring, plot};
    int status = read_design(d);
    if (status == go_on) status = read_runs_and_directory(d);
    if (status != go_on) return status;
    run_commands(d);
    return finish(d);
}
