#ifndef TARNWICK_STEP_EXACT_FILE_H
#define TARNWICK_STEP_EXACT_FILE_H

#include <string>

#include "engine/Calcs.h"
#include "engine/Step_truth.h"

// The true step response in closed form on the simulated one's time grid
// (`truth`, or computed when it holds none), written to "step_exact.csv" in
// the layout of "step.csv". Returns the file's warning line when it could not
// be written, else "".
std::string write_exact_step(const TFilter &f, const step_truth &truth);

#endif
