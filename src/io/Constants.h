#ifndef TARNWICK_CONSTANTS_H
#define TARNWICK_CONSTANTS_H

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;

#endif
