#ifndef TARNWICK_ENUM_WORDS_H
#define TARNWICK_ENUM_WORDS_H

#include <string>

#include "engine/Built_stage.h"
#include "engine/Enums.h"

// Every spelling of one value of an enumeration, or of a two-way choice of
// the record (false first). nullptr where the value has no such spelling.
struct spelling {
    const char *text;      // the control window's selector, and the controls' text: "Low-pass"
    const char *word;      // the command line's option and the design file's: "low"
    const char *prose;     // within a sentence of a report or the netlist: "low-pass"
    const char *heading;   // a line of its own in the stage report: "Lowpass"
};

// An enumeration's spellings, row i the value i.
struct spellings {
    const spelling *rows;
    int count;

    const spelling *at(int value) const { return value >= 0 && value < count ? &rows[value] : nullptr; }
    // The value whose text is `text`; -1 for none.
    int by_text(const std::string &text) const;
    // The words in order between separators: "low|high|band|band-stop".
    std::string words(const char *separator) const;
};

extern const spellings class_spellings;          // filter_class
extern const spellings response_spellings;       // shape_class
extern const spellings circuit_spellings;        // circuit_class
extern const spellings resistor_spellings;       // resistor_series
extern const spellings capacitor_spellings;      // ee
extern const spellings stage_order_spellings;    // headroom_order: as designed, for headroom
extern const spellings first_order_spellings;    // buffer: passive RC, buffered
extern const spellings stage_kind_spellings;     // stage_kind
extern const spellings spread_spellings;         // spread_shape: the tolerances' distribution

// The words for the record's classes; "" for a value outside them.
const char *class_word(filter_class c);
const char *response_word(shape_class s);
const char *circuit_word(circuit_class c);
const char *resistors_word(resistor_series s);

#endif
