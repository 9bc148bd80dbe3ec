// The record's lines of the trace log, apart from the pipeline that writes
// them so that the steps calling them do not depend on it.
#include <complex>
#include <string>

#include "engine/Calcs.h"
#include "io/Number_format.h"
#include "io/Command_scope.h"

void TFilter::log(const std::string &s) { append_log(s); }
void TFilter::log(const std::string &s, double d) { append_log(s + general(d)); }
void TFilter::log(const std::string &s, std::complex<double> c) { append_log(s + complex_form(c)); }
