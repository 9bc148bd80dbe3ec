#include "io/Stop_signals.h"

#include <cerrno>

#include <signal.h>

#include "io/Output_file.h"
#include "io/Trace_log.h"

namespace {

// Those whose default action ends the process and that are not a fault of
// the program itself.
constexpr int stop_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM,
                                SIGUSR1, SIGUSR2, SIGPOLL, SIGVTALRM, SIGABRT};

void on_stop(int signal_number) {
    const int saved = errno;
    abandon_temporary_files();
    write_held_log_lines();
    errno = saved;
    // SA_RESETHAND has restored the default action; the signal, blocked in
    // here, ends the process as soon as the handler returns.
    ::raise(signal_number);
}

}  // namespace

void handle_stop_signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);
    struct sigaction stop {};
    stop.sa_handler = on_stop;
    stop.sa_flags = SA_RESETHAND;
    sigfillset(&stop.sa_mask);
    for (int s : stop_signals) {
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) sigaction(s, &stop, nullptr);
    }
}
