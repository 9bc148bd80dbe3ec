// The trace log of a command: its lines go out with one append when the
// outermost command ends, and every exit on the way writes them too.

#include <gtest/gtest.h>

#include <string>

#include "engine/Calcs.h"
#include "cli/Design_command.h"
#include "io/Messages.h"
#include "io/Command_scope.h"
#include "io/Refusal.h"
#include "io/Trace_log.h"
#include "support/files.h"
#include "engine/Responses.h"

using namespace test_support;

namespace {

const std::string started = "tarnwick log file.\n******************\n";

TEST(TraceLog, ACommandsLinesWaitForItsEnd) {
    scratch_directory dir;
    captured([] { start_trace_log(); });
    {
        command_scope outer(nullptr);
        append_log("<outer>");
        {
            command_scope inner;
            append_log("inner");
        }
        EXPECT_EQ(read(trace_log_path), started);
        append_log("</outer>");
    }
    EXPECT_EQ(read(trace_log_path), started + "<outer>\ninner\n</outer>\n");
    append_log("alone");   // outside a command: at once
    EXPECT_EQ(read(trace_log_path), started + "<outer>\ninner\n</outer>\nalone\n");
}

// A design command's log holds what its operations logged one by one.
TEST(TraceLog, ADesignCommandLogsAsItsOperationsDo) {
    const controls c{"High-pass", "Bessel", "Sallen and Key", "1000", "8000", "5", "1", "100"};
    std::string by_command, by_operation;
    {
        scratch_directory dir;
        TFilter f;
        captured([&] { design_command(f, "Syn\n", c); });
        by_command = read(trace_log_path);
    }
    {
        scratch_directory dir;
        TFilter f;
        captured([&] {
            read_controls(f, c);
            EXPECT_FALSE(f.Calculate());
            bode_calc(f);
            f.step_calc();
        });
        by_operation = read(trace_log_path);
    }
    EXPECT_NE(by_command.find("<Bessel>\n"), std::string::npos);
    EXPECT_EQ(by_command, by_operation);
}

TEST(TraceLogDeathTest, AnExitInsideACommandWritesItsLines) {
    scratch_directory dir;
    EXPECT_EXIT(
        {
            command_scope command(nullptr);
            append_log("<step_calc>");
            exit_unknown_class(messages::unknown_kernel_class);
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(read(trace_log_path), "<step_calc>\n");
}

}  // namespace
