#ifndef TARNWICK_ENUMS_H
#define TARNWICK_ENUMS_H

#include <cstdint>

// Stored as 32-bit signed integers: a value outside the named ones can reach
// the engine only through a corrupted record, and the engine reports it.
enum filter_class : std::int32_t { Lowpass = 0, Highpass = 1, Bandpass = 2, Bandstop = 3 };
enum circuit_class : std::int32_t { SallKey = 0, Rauch = 1, ZDomain = 2, StateVariable = 3 };
enum shape_class : std::int32_t {
    Bessel = 0, Butterworth = 1, Chebyshev = 2, InverseChebyshev = 3, Elliptic = 4
};

// The E-series of preferred component values.
enum ee { _e6 = 0, _e12 = 1, _e24 = 2 };

// The resistor series a circuit can be built from (IEC 60063); exact is the
// synthesis's own values.
enum class resistor_series { exact, e96, e48, e24, e12 };

#endif
