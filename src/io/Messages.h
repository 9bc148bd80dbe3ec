#ifndef TARNWICK_MESSAGES_H
#define TARNWICK_MESSAGES_H

// Every message the engine prints, each once. Refusals leave the design as
// it was; the others report and carry on, or end the process.
namespace messages {

// Refusals
constexpr const char *unknown_shape = "Unknown filter!\n";
constexpr const char *unknown_class = "Unknown filter class\n";
constexpr const char *unknown_circuit = "Unknown cclass!\n";
constexpr const char *bandpass_order =
    "Band-pass and band-stop prototype order must be from 1 to 10: such a design doubles it, "
    "and the design holds at most 20 poles.\n";
constexpr const char *order = "Prototype order must be from 1 to 20: the design holds at most 20 poles.\n";
constexpr const char *frequency = "Frequency must be a number from 1e-30 to 1e30 Hz.\n";
constexpr const char *bandwidth =
    "Bandwidth must be a number from 1e-30 to 1e30 Hz, and from 1e-12 to 1e6 "
    "times the centre frequency.\n";
constexpr const char *ripple = "Chebyshev ripple must be a number from 1e-5 to 100 dB.\n";
constexpr const char *stopband =
    "Stopband attenuation must be a number above 3 dB and at most 300 dB.\n";
constexpr const char *stopband_not_above_ripple =
    "Stopband attenuation must be above the ripple for an elliptic response.\n";
constexpr const char *elliptic_ripple =
    "Elliptic ripple must be a number from 1e-5 dB up to, but not including, 3 dB: "
    "the response must fall through -3 dB between its pass band and its stop band.\n";
// followed by the widest bandwidth and bandwidth_too_wide_end
constexpr const char *bandwidth_too_wide =
    "The bandwidth is too wide for this odd-order band-pass design: at most ";
constexpr const char *bandwidth_too_wide_end = " Hz works here.\n";
constexpr const char *bandstop_too_wide =
    "The bandwidth is too wide for this odd-order band-stop design: at most ";
constexpr const char *unstable_stages = "This design does not give finite, stable stages: nothing changed.\n";
constexpr const char *bessel_order = "Unreasonable order.\n";
constexpr const char *already_transformed = "\nFile has already been transformed.\n";
constexpr const char *no_fall_below =
    "The prototype cannot be normalised: its gain does not fall below -3 dB "
    "by 10 Hz; use more ripple.\n";
constexpr const char *already_below =
    "The prototype cannot be normalised: its gain is below -3 dB already "
    "at 0.1 Hz; use less ripple.\n";
constexpr const char *odd_bandpass_stage = "Impossible! order of bandpass filter cannot be odd.\n";
// each followed by "Here fc = <fc> and fs = <fs>\n"
constexpr const char *above_half_sampling =
    "That doesn't make sense! Cut-off must be less than sampling freq / 2.\n";
constexpr const char *gbw =
    "Op-amp GBW must be empty, for an ideal op-amp, or a number from 1e-30 to 1e30 Hz.\n";
constexpr const char *series_unreachable =
    "No values of the chosen resistor series realise every stage of this circuit "
    "(a Sallen and Key band-pass stage needs q of at least 0.5): nothing changed.\n";
// followed by the circuit's name and zeros_end
constexpr const char *zeros_unbuildable = "The ";
constexpr const char *zeros_unbuildable_end =
    " circuit cannot build the zeros of this design (its stages have notches): "
    "choose the State variable circuit, which builds them, or an all-pole response "
    "(Bessel, Butterworth or Chebyshev).\n";
constexpr const char *state_variable_low_q =
    "The State variable circuit needs every second-order stage's q above 0.5 "
    "(its loop sets q by R2/R1 = 2q - 1); this design has a stage of real poles: "
    "choose a narrower band or another circuit.\n";
constexpr const char *gain =
    "Gain (dB) must be empty, for the circuit's own gain, or a number from -200 to 200 dB.\n";
constexpr const char *resistor_level =
    "Resistor level must be empty, for the syntheses' own values, or a number from 1 to 1e9 ohms.\n";
// followed by the least gain, gain_outside_to, the most and gain_outside_end
constexpr const char *gain_outside = "This circuit cannot be built for the asked gain: it gives from ";
constexpr const char *gain_outside_to = " dB to ";
constexpr const char *gain_outside_end =
    " dB (each op-amp stage from -40 to +40 dB; a Sallen and Key high-pass stage only amplifies; "
    "a band-pass stage gives at most its gain without a divider).\n";
constexpr const char *sampling_too_high =
    "The sampling frequency is too high for this design: the coefficients would overflow.\n";
// followed by "Here the band ends at <f> Hz and fs = <fs> Hz\n"
constexpr const char *band_above_half_sampling =
    "The design's band reaches half the sampling frequency: a digital filter needs it below fs / 2.\n";

// No digital filter beside a Discrete synthesis that went ahead; the first
// followed by "Here fc = <fc> and fs = <fs>\n", all by filter_kept
constexpr const char *digital_overflow =
    "No digital filter: the coefficients would overflow at this sampling frequency.\n";
constexpr const char *digital_unknown_class = "No digital filter: unknown filter class.\n";
constexpr const char *filter_kept = "\"./filter.h\" is left as it was.\n";
// followed by the warnings on the digital filter, one line each
constexpr const char *filter_written = "The digital filter is in \"./filter.h\".\n";

// A specification (mask); each names its entry
constexpr const char *mask_pass_edge = "Pass-band edge must be a number from 1e-30 to 1e30 Hz.\n";
constexpr const char *mask_stop_edge = "Stop-band edge must be a number from 1e-30 to 1e30 Hz.\n";
constexpr const char *mask_ap = "Ap (pass-band attenuation) must be a number from 1e-5 to 3 dB.\n";
constexpr const char *mask_as = "As (stop-band attenuation) must be a number from 1e-5 to 300 dB.\n";
constexpr const char *mask_ap_below_as = "Ap (pass-band attenuation) must be below As (stop-band attenuation).\n";
constexpr const char *mask_delay =
    "Group-delay deviation must be empty or a number above 0 and below 100 %.\n";
constexpr const char *mask_low_order = "Stop-band edge must lie above the pass-band edge for a low-pass.\n";
constexpr const char *mask_high_order = "Stop-band edge must lie below the pass-band edge for a high-pass.\n";
constexpr const char *mask_band_order =
    "Band edges must be in the order: lower stop-band edge, lower pass-band edge, "
    "upper pass-band edge, upper stop-band edge.\n";
constexpr const char *mask_stop_order =
    "Band edges must be in the order: lower pass-band edge, lower stop-band edge, "
    "upper stop-band edge, upper pass-band edge.\n";

// Reported, and the operation carries on
// followed by the largest difference, " dB (more than <tolerance> dB)" and what to do
constexpr const char *sampling_too_low_for_shape =
    "The sampling frequency is too low for this shape: over the pass band the digital filter departs "
    "from the analog design by up to ";
// followed by "<tolerance> dB of this one over the pass band."
constexpr const char *no_word_length =
    "Fixed point: no coefficient word up to 53 bits keeps every pole inside the unit circle and the "
    "magnitude within ";
// followed by where: "section 0's b1 = -2.09509"
constexpr const char *coefficient_out_of_range = "Fixed point: a word of sign and one integer bit cannot hold ";
constexpr const char *coefficient_out_of_range_end =
    ", outside [-2, 2): scale that section's numerator down (and the input gain up) to keep it.";
constexpr const char *unable_pfile = "\nUnable to open 'pfile.z'\n";
constexpr const char *value_below_one = "Value below 1.0\n";
constexpr const char *no_e6_threshold = "i Error!\n";
constexpr const char *unknown_section_class = "\nUnknown filter type.\n";
constexpr const char *odd_bandpass_lag = "How do we have a bandpass filter with an odd pole?\n";
constexpr const char *odd_bandpass_step = "Impossible! Bandpass can't have odd order!\n";

// The end of the process with status -1
constexpr const char *unknown_series = "Don't understand!";
constexpr const char *unknown_stage_class = "Unknown fclass\n";
constexpr const char *unknown_kernel_class = "\nUnknown 'fclass'!\n";

}  // namespace messages

#endif
