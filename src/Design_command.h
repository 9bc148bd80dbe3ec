#ifndef TARNWICK_DESIGN_COMMAND_H
#define TARNWICK_DESIGN_COMMAND_H

#include <string>

#include "Calcs.h"

// What the control window holds: the active texts of the three selectors and
// the texts of the five entries.
struct controls {
    std::string type;       // "Low-pass", "High-pass", "Band-pass"
    std::string type2;      // "Bessel", "Butterworth", "Chebyshev"
    std::string circuit;    // "Sallen and Key", "Rauch", "Discrete"
    std::string freq;
    std::string samplingfreq;
    std::string order;
    std::string ripple;
    std::string bandwidth;
};

// The validation table: the selectors and entries into the record's parameters.
void read_controls(TFilter &f, const controls &c);

struct command_outcome {
    std::string refusal;    // empty when the design went ahead
    std::string picture;    // the realisation window's picture after Synth, else empty
    // The files that could not be written, one line each naming the file and
    // the reason ("Could not write ./bode.csv: Is a directory\n"); empty
    // when every file was written.
    std::string warning;
};

// Everything a command button runs, without the widgets: read the controls,
// design, compute both responses and, for "Syn\n", realise the circuit and
// list the stages. A refusal leaves the record and the design's files as
// they were.
command_outcome design_command(TFilter &f, const char *dstring, const controls &c);

#endif
