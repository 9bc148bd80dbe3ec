// What the validation table tells about the entries it did not take as typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Design_command.h"

namespace {

// One row of typed entries with the notes expected from them. Messages and used run in parallel,
// one element of each per note, and both stay empty when every entry is taken as typed.
struct note_case {
    const char *what;
    controls c;
    std::vector<std::string> messages;
    std::vector<std::string> used;
};

controls lowpass(const char *freq, const char *order) {
    return {"Low-pass", "Butterworth", "Sallen and Key", freq, "100", order, "0.5", "300"};
}

TEST(EntryNotes, SayWhatWasReplacedOrCutAndTheValueUsed) {
    // The bandwidth sits exactly on the 2 Hz limit, which is itself refused.
    controls bandwidth_2 = {"Band-pass", "Butterworth", "Sallen and Key", "1000", "100", "2", "0.5", "2"};
    controls ripple = {"Low-pass", "Chebyshev", "Sallen and Key", "1000", "100", "3", "-1", "300"};
    controls comma = lowpass("1,5", "4");
    controls sampling = lowpass("1000", "4");
    sampling.samplingfreq = "48 kHz";
    // An entry that starts with a number is cut to it, so 4.7 gives order 4, while one without a
    // number is replaced, so abc gives 1 Hz. 1k is read whole as 1000, which is why 1kHz loses
    // only its Hz. The -5x row meets both: cut to -5, then replaced by 1, in a single note.
    const note_case cases[] = {
        {"as typed", lowpass("1000", "4"), {}, {}},
        {"trailing blanks", lowpass(" 1000  ", "4 "), {}, {}},
        {"bandwidth 2", bandwidth_2, {"Bandwidth 2 Hz is at or below 2 Hz: 500 Hz used."}, {"500"}},
        {"frequency abc", lowpass("abc", "4"), {"Freq: abc is not a number: 1 Hz used."}, {"1"}},
        {"frequency 1k", lowpass("1k", "4"), {}, {}},
        {"frequency 1kHz", lowpass("1kHz", "4"), {"Freq: only 1k of 1kHz is a number: 1000 Hz used."}, {"1000"}},
        {"order 4.7", lowpass("1000", "4.7"), {"Prototype order: only 4 of 4.7 is a number: 4 used."}, {"4"}},
        {"frequency 1,5", comma, {"Freq: only 1 of 1,5 is a number: 1 Hz used."}, {"1"}},
        {"frequency -5x", lowpass("-5x", "4"),
         {"Freq: only -5 of -5x is a number; -5 Hz is not above 0 Hz: 1 Hz used."}, {"1"}},
        {"order 0", lowpass("1000", "0"), {"Prototype order 0 is below 1: 3 used."}, {"3"}},
        {"ripple -1", ripple, {"Ripple -1 dB is below 0 dB: 1 dB used."}, {"1"}},
        {"sampling 48 kHz", sampling, {"Sampling Freq: only 48 of 48 kHz is a number: 48 Hz used."}, {"48"}},
    };
    for (const note_case &k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh record for each row keeps a value left by one row out of the next.
        TFilter f;
        std::vector<entry_note> notes;
        read_controls(f, k.c, notes);
        std::vector<std::string> messages, used;
        // Notes on the bandwidth count only in band-pass rows; elsewhere they are dropped from
        // both lists, so the two stay in step.
        for (const entry_note &n : notes)
            if (n.entry != entry_field::bandwidth || k.c.type == "Band-pass") {
                messages.push_back(n.message);
                used.push_back(n.used);
            }
        EXPECT_EQ(messages, k.messages);
        EXPECT_EQ(used, k.used);
    }
}

// The notes change nothing the table does: the record is as the plain
// reading leaves it.
TEST(EntryNotes, TheRecordIsTheSame) {
    for (const controls &c : {lowpass("abc", "2"), lowpass("1k", "x"), lowpass("", "")}) {
        // Both records start fresh, so an entry that leaves its field alone, as the empty ones do,
        // must also end equal in the two.
        TFilter a, b;
        std::vector<entry_note> notes;
        read_controls(a, c);
        read_controls(b, c, notes);
        EXPECT_EQ(a.frequency, b.frequency);
        EXPECT_EQ(a.poles, b.poles);
        EXPECT_EQ(a.ripple, b.ripple);
        EXPECT_EQ(a.bandwidth, b.bandwidth);
        EXPECT_EQ(a.samplingfreq, b.samplingfreq);
    }
}

// An empty entry keeps the field's value, and says so.
TEST(EntryNotes, AnEmptyEntryKeepsTheValue) {
    TFilter f;
    std::vector<entry_note> notes;
    read_controls(f, lowpass("2500", "4"), notes);
    // Blanks alone count as empty, and the value kept is the 2500 of the reading before, not a
    // default.
    read_controls(f, lowpass("  ", "4"), notes);
    // This has to be an ASSERT, since the lines below index the first note.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].message, "Freq is empty: 2500 Hz used.");
    EXPECT_EQ(notes[0].used, "2500");
}

}  // namespace
