// A command's scope: its report goes out whole where it says when it ends,
// a step inside joins it, its files wait for the commit and its log lines
// do not, and the scopes of two threads keep to themselves.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "io/Command_scope.h"
#include "io/Trace_log.h"
#include "support/files.h"

using namespace test_support;

namespace {

const std::string started = "tarnwick log file.\n******************\n";

TEST(CommandScope, AReportGoesOutWhereItsCommandSaysWhenItEnds) {
    std::ostringstream to;
    std::string printed = captured([&] {
        command_scope command(&to);
        command_out() << "first\n";
        {
            command_scope step;   // a step of the command joins it
            command_out() << "step\n";
        }
        {
            command_scope own(&command_out(), command_scope::files::written, command_scope::begins::continued);
            command_out() << "own\n";
        }
        EXPECT_EQ(to.str(), "");
        command_out() << "last\n";
    });
    EXPECT_EQ(to.str(), "first\nstep\nown\nlast\n");
    EXPECT_EQ(printed, "");
    printed = captured([] {
        command_scope nowhere(nullptr);
        command_out() << "dropped\n";
    });
    EXPECT_EQ(printed, "");
    // A step alone is a command of its own on standard output.
    EXPECT_EQ(captured([] {
                  command_scope step;
                  command_out() << "alone\n";
              }),
              "alone\n");
}

TEST(CommandScope, FilesWaitForTheCommitAndLogLinesDoNot) {
    scratch_directory dir;
    captured([] { start_trace_log(); });
    {
        command_scope refused(nullptr);
        output_file("a.csv", "a\n");
        append_log("refused");
        refused.abandon();
        EXPECT_EQ(read(trace_log_path), started + "refused\n");
    }
    EXPECT_EQ(contents("a.csv"), "<absent>");
    {
        command_scope command(nullptr);
        output_file("a.csv", "old\n");
        output_file("a.csv", "new\n");   // the last bytes of a name count
        {
            command_scope step;
            output_file("b.csv", "b\n");
            step.commit();   // a joined step commits nothing
        }
        EXPECT_EQ(contents("b.csv"), "<absent>");
        command.commit();
    }
    EXPECT_EQ(contents("a.csv"), "new\n");
    EXPECT_EQ(contents("b.csv"), "b\n");
    {
        command_scope dropped(nullptr, command_scope::files::dropped);
        EXPECT_TRUE(command_files_dropped());
        output_file("c.csv", "c\n");
        append_log("dropped");
        dropped.commit();
    }
    EXPECT_EQ(contents("c.csv"), "<absent>");
    EXPECT_EQ(read(trace_log_path), started + "refused\n");
}

// A failure is said once per command, in its report and its warnings.
TEST(CommandScope, AFileNotWrittenIsSaidOncePerCommand) {
    scratch_directory dir;
    ASSERT_EQ(mkdir("a.csv", 0777), 0);
    for (int command = 0; command < 2; command++) {
        std::ostringstream to;
        std::string warnings;
        {
            command_scope scope(&to);
            for (int i = 0; i < 2; i++) {
                output_file("a.csv", "a\n");
                scope.commit();
            }
            warnings = scope.take_warnings();
        }
        const std::string line = "Could not write a.csv: Is a directory\n";
        EXPECT_EQ(to.str(), line);
        EXPECT_EQ(warnings, line + line);
    }
}

TEST(CommandScope, EachThreadHasItsOwn) {
    std::ostringstream one, two;
    auto run = [](std::ostream *to, const char *word) {
        command_scope command(to);
        for (int i = 0; i < 1000; i++) command_out() << word;
    };
    std::thread a(run, &one, "a"), b(run, &two, "b");
    a.join();
    b.join();
    EXPECT_EQ(one.str(), std::string(1000, 'a'));
    EXPECT_EQ(two.str(), std::string(1000, 'b'));
    EXPECT_EQ(command_scope::open(), nullptr);
}

}  // namespace
