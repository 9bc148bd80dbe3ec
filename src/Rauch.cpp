#include "Calcs.h"
// STUBS: replaced by the realisation.
const double e24[25] = {};
const double e12[13] = {};
const double e6[7] = {};
double nearest(double v, ee) { return v; }
void stage::synthesise_R_low() {}
void stage::synthesise_R_high() {}
void stage::synthesise_R_band() {}
std::string TFilter::Synth_Rauch() { return ""; }
