#include "Calcs.h"
// STUBS: replaced by the realisation.
double Fn_e6(double c) { return c; }
void stage::synthesise_SK_low() {}
void stage::synthesise_SK_high() {}
void stage::synthesise_SK_band() {}
std::string TFilter::Synth_SallKey() { return ""; }
