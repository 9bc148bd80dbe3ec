#ifndef TARNWICK_DESIGN_COMMAND_H
#define TARNWICK_DESIGN_COMMAND_H

#include <iostream>
#include <string>
#include <vector>

#include "engine/Calcs.h"
#include "engine/Enum_words.h"
#include "cli/Opamp_controls.h"
#include "cli/Specification_text.h"
#include "engine/Tolerance.h"

// What the control window holds: the active texts of the three selectors and
// the texts of the five entries.
struct controls {
    std::string type;       // "Low-pass", "High-pass", "Band-pass"
    std::string type2;      // "Bessel", "Butterworth", "Chebyshev", "Inverse Chebyshev", "Elliptic"
    std::string circuit;    // "Sallen and Key", "Rauch", "Discrete"
    std::string freq;
    std::string samplingfreq;
    std::string order;
    std::string ripple;
    std::string bandwidth;
    std::string resistors = resistor_spellings.rows[0].text;   // "Exact", "E96", "E48", "E24", "E12"
    std::string gbw = "";   // the op-amp's GBW in Hz; empty for an ideal op-amp
    std::string stopband = "40";   // dB, read by the responses with zeros
    opamp_controls opamp = {};  // the rest of the op-amp, none given by default
    std::string gain = "";  // the cascade's pass-band gain in dB; empty for the circuit's own
    std::string stage_order = stage_order_spellings.rows[0].text;  // or "For headroom"
    std::string resistor_level = "";  // ohms; empty for the syntheses' own values
    std::string capacitors = capacitor_spellings.rows[_e6].text;    // "E6", "E12", "E24"
    std::string first_order = first_order_spellings.rows[0].text;  // or "Buffered"
    specification_text specification = {};   // all empty for none
    tolerance_controls tolerance = {};   // empty: no tolerances
};

// The gain entry: empty (none asked) or a number from -200 to 200 dB and
// nothing else; false for anything other.
bool read_gain(const std::string &text, bool &asked, double &db);

// The resistor level entry: empty (none) or a number from 1 ohm to 1e9
// ohms and nothing else; false for anything other.
bool read_level(const std::string &text, bool &asked, double &ohms);

// The op-amp GBW entry: empty (0, an ideal op-amp) or a number from 1e-30
// to 1e30 Hz and nothing else; false for anything other.
bool read_gbw(const std::string &text, double &gbw);

// The stopband attenuation entry: a number in dB and nothing else; false
// for anything other (the range is the design's own check).
bool read_stopband(const std::string &text, double &db);

// The validation table: the selectors and entries into the record's parameters.
void read_controls(TFilter &f, const controls &c);

// An entry the table did not take as typed: empty (the field kept its
// value), no leading number, only a leading number, or out of range (a
// default replaced it). The design goes ahead with the value used.
enum class entry_field { freq, samplingfreq, order, ripple, bandwidth };
struct entry_note {
    entry_field entry;
    std::string used;       // the value used, as the entry can show it
    std::string message;    // "Bandwidth 2 Hz is at or below 2 Hz: 500 Hz used."
};

// The same, with a note for each such entry, every entry included (hidden or not).
void read_controls(TFilter &f, const controls &c, std::vector<entry_note> &notes);

// Whether the design read the entry: the window hides the others, and their
// notes would only confuse.
bool entry_in_use(entry_field e, const TFilter &f);
// The messages of the notes whose entries `used` read.
std::vector<std::string> notes_in_use(const std::vector<entry_note> &all, const TFilter &used);

struct command_outcome {
    std::string refusal;    // empty when the design went ahead
    std::string picture;    // the realisation window's picture after Synth, else empty
    // After a Discrete synthesis, the digital filter's file and warnings, or
    // why there is none, one line each; else empty.
    std::string digital_notes;
    // The files that could not be written, one line each naming the file and
    // the reason ("Could not write ./bode.csv: Is a directory\n"); empty
    // when every file was written.
    std::string warning;
    std::vector<entry_note> notes;    // as read_controls gives them; empty after a refusal
    // The design went ahead, and the views' responses computed before it no
    // longer hold; the last Monte Carlo run's spread still does (its circuit
    // and tolerances are the same).
    bool designed = false, spread_holds = false;
};

// Everything a command button runs, without the widgets: read the controls,
// design, compute both responses and, for "Syn\n", realise the circuit and
// list the stages. A refusal leaves the record and the design's files as
// they were.
// Its report lines go to `report` (nowhere for nullptr) when it ends; without
// `files`, it writes no file and no log line.
command_outcome design_command(TFilter &f, const char *dstring, const controls &c,
                               std::ostream *report = &std::cout, bool files = true);

// What the realisation window warns of after the synthesis that gave `out`,
// one line each: values outside the usual range, op-amps short of their
// least GBW, and the digital filter's warnings or why there is none.
std::vector<std::string> synthesis_warnings(const TFilter &f, const command_outcome &out);

#endif
