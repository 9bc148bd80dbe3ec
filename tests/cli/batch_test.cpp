#include <glib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"

namespace cli_test {
namespace {

using json = nlohmann::ordered_json;

void write_text(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The single command's JSON for these options.
json single_design(const std::vector<std::string> &options, const std::string &cwd) {
    std::vector<std::string> args{"design", "--json", "-"};
    args.insert(args.end(), options.begin(), options.end());
    return json::parse(run_tarnwick(args, cwd).out);
}

// Every line of a batch gives what the design command gives for it, a
// refusal and unusable lines included, whatever the number of threads.
TEST(Batch, EachLineIsTheDesignCommand) {
    const struct {
        std::string line;
        std::vector<std::string> options;   // the same design as a command; empty for an error
        const char *error;                  // the line's "error", or null
    } cases[] = {
        {"--order 4", {"--order", "4"}, nullptr},
        {"--class high --response chebyshev --freq 1k --order 5 --synth --resistors e24",
         {"--class", "high", "--response", "chebyshev", "--freq", "1k", "--order", "5", "--synth", "--resistors", "e24"}, nullptr},
        {R"({"class": "band", "response": "butterworth", "freq": 1000, "bandwidth": 200, "order": 2, "circuit": "mfb", "synth": true})",
         {"--class", "band", "--response", "butterworth", "--freq", "1000", "--bandwidth", "200", "--order", "2", "--circuit", "mfb", "--synth"}, nullptr},
        // The JSON's own parameters read back: an ideal op-amp is 0.
        {R"({"class":"low","response":"bessel","circuit":"discrete","freq":1.0,"order":4,"ripple":0.99,"bandwidth":0.5,"fs":100.0,"resistors":"exact","gbw":0.0,"synth":true})",
         {"--circuit", "discrete", "--order", "4", "--synth"}, nullptr},
        {"--order 21", {"--order", "21"}, nullptr},   // refused
        // A specification: the order table's choice, or the given design judged.
        {"--pass 1k --stop 2k --ap 0.5 --as 60", {"--pass", "1k", "--stop", "2k", "--ap", "0.5", "--as", "60"}, nullptr},
        {"--class band --pass 900,1.1k --stop 500,2k --ap 1 --as 40 --response chebyshev --synth",
         {"--class", "band", "--pass", "900,1.1k", "--stop", "500,2k", "--ap", "1", "--as", "40", "--response", "chebyshev",
          "--synth"}, nullptr},
        {R"({"pass": "1k", "stop": 3000, "ap": 3, "as": 20, "order": 5, "freq": 1100, "response": "butterworth"})",
         {"--pass", "1k", "--stop", "3000", "--ap", "3", "--as", "20", "--order", "5", "--freq", "1100", "--response", "butterworth"}, nullptr},
        {"--pass 1k --stop 2k", {}, "--pass, --stop, --ap and --as go together"},
        {R"({"pass": "2k", "stop": "1k", "ap": 1, "as": 40})", {}, nullptr},   // error: the edges' order
        {R"({"ap": true})", {}, "ap: a text or a number is needed"},
        {"--circuit discrete --fs 1k --freq 1k --synth", {"--circuit", "discrete", "--fs", "1k", "--freq", "1k", "--synth"}, nullptr},
        {"--order x", {}, "--order: \"x\" is not a whole number"},
        {"--bogus", {}, "Unknown option --bogus"},
        {"--help", {}, "Unknown option --help"},
        {"--order 3 extra", {}, "unexpected argument extra"},
        {"--json out.json", {}, "--json is not for a batch: each design's JSON goes to standard output"},
        {"--order 'unclosed", {}, nullptr},   // error: the shell's words
        {R"({"order": "x"})", {}, "order: \"x\" is not a whole number"},
        {R"({"order": [3]})", {}, "order: a text or a number is needed"},
        {R"({"synth": 1})", {}, "synth: true or false is needed"},
        {R"({"colour": "red"})", {}, "\"colour\" is not a key of a design: class, response, circuit, freq, order, "
                                     "ripple, bandwidth, fs, resistors, gbw, stopband, pass, stop, ap, as, delay, dir or synth"},
        {R"({"order": 3)", {}, "not a JSON object: {\"order\": 3"},
    };
    std::string dir = scratch_directory();
    std::string batch = "# a comment, then a blank line\n\n";
    for (const auto &k : cases) batch += k.line + "\n";
    write_text(dir + "/batch.txt", batch);

    run_result one = run_tarnwick({"design", "--batch", "batch.txt", "--threads", "1"}, dir);
    EXPECT_EQ(one.status, 2);   // a line is not a design
    EXPECT_EQ(one.err, "");
    const std::vector<std::string> out = lines_of(one.out);
    ASSERT_EQ(out.size(), std::size(cases));
    for (std::size_t i = 0; i < out.size(); i++) {
        SCOPED_TRACE(cases[i].line);
        json got = json::parse(out[i]);
        EXPECT_EQ(got["line"], i + 3);
        got.erase("line");
        if (!cases[i].options.empty()) EXPECT_EQ(got, single_design(cases[i].options, dir));
        else if (cases[i].error != nullptr) EXPECT_EQ(got, json({{"error", cases[i].error}}));
        else EXPECT_TRUE(got["error"].is_string());
    }
    EXPECT_NE(out[4].find("\"refusal\":"), std::string::npos);
    EXPECT_NE(out[6].find("\"mask\":"), std::string::npos);
    // No files without a "dir" (the single commands above wrote theirs).
    std::map<std::string, std::string> before = files_in(dir);
    for (int threads : {8, 3}) {
        SCOPED_TRACE(threads);
        run_result many = run_tarnwick({"design", "--batch", "batch.txt", "--threads", std::to_string(threads)}, dir);
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out);   // byte for byte
        EXPECT_EQ(files_in(dir), before);
    }
    clean_up(dir);
}

// A line that misses its specification, or finds no design that meets it,
// gives the design command's exit status 3 to the batch.
TEST(Batch, AMissedSpecificationIsStatusThree) {
    const std::string dir = scratch_directory();
    const struct {
        std::string line;
        int status;
    } cases[] = {
        {"--pass 1k --stop 2k --ap 0.5 --as 60", 0},
        {"--pass 1k --stop 2k --ap 0.5 --as 60 --order 3", 3},   // judged, and short of As
        {"--pass 1k --stop 1.01k --ap 0.01 --as 120 --response bessel", 3},   // no order up to 20
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.line);
        write_text(dir + "/batch.txt", k.line + "\n");
        const run_result r = run_tarnwick({"design", "--batch", "batch.txt"}, dir);
        EXPECT_EQ(r.status, k.status) << r.out;
        std::vector<std::string> words{"design", "--json", "-"};
        gchar **argv = nullptr;
        ASSERT_TRUE(g_shell_parse_argv(k.line.c_str(), nullptr, &argv, nullptr));
        for (gchar **w = argv; *w != nullptr; w++) words.push_back(*w);
        g_strfreev(argv);
        EXPECT_EQ(run_tarnwick(words, dir).status, k.status);
    }
    clean_up(dir);
}

// A line's "dir" gets the files that design --dir writes, and nothing else
// does; many designs in parallel each in their own directory.
TEST(Batch, FilesOnlyInTheLinesDirectory) {
    std::string dir = scratch_directory();
    const std::vector<std::string> design{"--response", "chebyshev", "--order", "5", "--freq", "1k", "--resistors", "e24",
                                          "--gbw", "1M", "--synth"};
    std::vector<std::string> single{"design", "--dir", dir + "/single"};
    single.insert(single.end(), design.begin(), design.end());
    ASSERT_EQ(run_tarnwick(single, dir).status, 0);
    std::string batch;
    for (int i = 0; i < 16; i++) {
        batch += "--response chebyshev --order 5 --freq 1k --resistors e24 --gbw 1M --synth --dir d" +
                 std::to_string(i) + "/made\n";
        batch += R"({"order": 7, "class": "high"})" "\n";   // no files
    }
    write_text(dir + "/batch.txt", batch);
    run_result r = run_tarnwick({"design", "--batch", "batch.txt", "--threads", "8"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(lines_of(r.out).size(), 32u);
    const auto expected = files_in(dir + "/single");
    ASSERT_GT(expected.size(), 5u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(files_in(dir + "/d" + std::to_string(i) + "/made"), expected) << i;
    EXPECT_EQ(files_in(dir).size(), 1u);   // batch.txt

    // A line's paths are taken from where the batch runs, not from the dir of
    // the line before it on the same thread.
    ASSERT_EQ(run_tarnwick({"design", "--order", "6", "--save", "saved.tarnwick"}, dir).status, 0);
    write_text(dir + "/batch.txt", "--order 2 --dir sub\n--load saved.tarnwick\n");
    r = run_tarnwick({"design", "--batch", "batch.txt", "--threads", "1"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(lines_of(r.out).size(), 2u);
    EXPECT_EQ(json::parse(lines_of(r.out)[1])["parameters"]["order"], 6) << r.out;
    clean_up(dir + "/sub");
    std::remove((dir + "/saved.tarnwick").c_str());

    // A file that cannot be written is the line's "unwritten", status 1.
    ASSERT_EQ(g_mkdir_with_parents((dir + "/blocked/bode.csv").c_str(), 0755), 0);
    write_text(dir + "/batch.txt", "--order 3 --dir blocked\n");
    r = run_tarnwick({"design", "--batch", "batch.txt"}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(json::parse(r.out)["unwritten"], json({"Could not write ./bode.csv: Is a directory"})) << r.out;
    clean_up(dir + "/blocked");

    // A directory that cannot be made is the line's error; the others go on.
    write_text(dir + "/batch.txt", "--dir batch.txt/below\n--order 2\n");
    r = run_tarnwick({"design", "--batch", "batch.txt"}, dir);
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> out = lines_of(r.out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].rfind(R"({"line":1,"error":"cannot use the directory batch.txt/below: )", 0), 0u) << out[0];
    EXPECT_EQ(out[1].rfind(R"({"line":2,"parameters":)", 0), 0u) << out[1];
    clean_up(dir);
}

// Standard input, the command's own options as every line's start, and the
// batch command's usage errors.
TEST(Batch, StandardInputAndUsage) {
    std::string dir = scratch_directory();
    write_text(dir + "/in.txt", "--order 2\n{\"order\": 3}\n");
    gchar *quoted = g_shell_quote(TARNWICK_BINARY);
    const std::string piped = std::string(quoted) + " design --batch - --class high --threads 2 < in.txt";
    g_free(quoted);
    run_result r = run_tarnwick({"design", "--batch", "in.txt", "--class", "high"}, dir);
    gchar *out = nullptr;
    gint status = -1;
    const char *argv[] = {"/bin/sh", "-c", piped.c_str(), nullptr};
    ASSERT_TRUE(g_spawn_sync(dir.c_str(), const_cast<char **>(argv), nullptr, G_SPAWN_STDERR_TO_DEV_NULL, nullptr,
                             nullptr, &out, nullptr, &status, nullptr));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(out, r.out);
    EXPECT_EQ(json::parse(lines_of(r.out).at(1))["parameters"]["class"], "high");
    g_free(out);

    const struct {
        std::vector<std::string> args;
        const char *err;
    } usage[] = {
        {{"--batch", "missing.txt"}, "tarnwick: could not read missing.txt: "},
        {{"--batch", "in.txt", "--threads", "0"}, "tarnwick design: --threads: a number of threads from 1 to 1024"},
        {{"--batch", "in.txt", "--json", "-"}, "tarnwick design: --json is not for a batch"},
        {{"--batch", "in.txt", "--dir", "d"}, "tarnwick design: --dir: give each line its own \"dir\""},
        {{"--threads", "2"}, "tarnwick design: --threads is for --batch or --monte-carlo"},
    };
    for (const auto &k : usage) {
        SCOPED_TRACE(k.args[1]);
        std::vector<std::string> args{"design"};
        args.insert(args.end(), k.args.begin(), k.args.end());
        run_result u = run_tarnwick(args, dir);
        EXPECT_EQ(u.status, 2);
        EXPECT_EQ(u.out, "");
        EXPECT_EQ(u.err.rfind(k.err, 0), 0u) << u.err;
    }
    clean_up(dir);
}

}  // namespace
}  // namespace cli_test
