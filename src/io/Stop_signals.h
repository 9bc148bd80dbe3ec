#ifndef TARNWICK_STOP_SIGNALS_H
#define TARNWICK_STOP_SIGNALS_H

// A signal that ends the process (SIGTERM, SIGINT, SIGHUP and the like)
// first writes the open command's log lines and removes the temporary files
// being written, then ends it as the signal would. A signal ignored at start
// (nohup) stays ignored. SIGPIPE and SIGXFSZ are ignored: a write to a closed
// pipe or past the file-size limit fails, and is said, like any other.
void handle_stop_signals();

#endif
