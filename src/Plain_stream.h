#ifndef TARNWICK_PLAIN_STREAM_H
#define TARNWICK_PLAIN_STREAM_H

#include <locale>
#include <sstream>

// A string stream that writes numbers in the general format with a decimal
// point, whatever locale the user interface has set.
inline std::ostringstream plain_stream() {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    return s;
}

#endif
