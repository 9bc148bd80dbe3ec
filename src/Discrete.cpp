/*
 * Clears a section's x and y and scales a frequency to radians per sample, fs/2 giving pi.
 */
#include "Calcs.h"
// STUBS: replaced by the realisation.
iir::iir() : k(1.0) { for (i = 0; i < 3; i++) { y[i] = 0.0; x[i] = 0.0; } }
void iir::transform(filter_class, double, double) {}
void iir::write(int) {}
double normalise(double fc, double fs) { return 6.283185307179586 * fc / fs; }
std::string TFilter::bilinear() { return ""; }
