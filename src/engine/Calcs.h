#ifndef TARNWICK_CALCS_H
#define TARNWICK_CALCS_H

#include <complex>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "engine/Built_stage.h"
#include "engine/Digital_cascade.h"
#include "engine/Stage_iir.h"
#include "engine/Enums.h"
#include "engine/Noise_figures.h"
#include "engine/Opamp_model.h"
#include "engine/Order_table.h"
#include "engine/Tolerance.h"
#include "io/Refusal.h"

// One slot of the cascade: at the same index, one entry of the pole list,
// one of the zero list and one stage (T, q and its realised components).
struct stage {
    filter_class fclass;
    circuit_class cclass;
    double T;                      // 1/|p| of a pair; the odd order's tau in the slot after the pairs
    double q;
    // A notch's 1/wz, its zeros +-j wz on the axis: (1 + s^2 Tz^2) in the
    // numerator for the class's own; 0 for a stage without (every all-pole design).
    double Tz;
    std::complex<double> pole;
    std::complex<double> zero;
    double R1, R2, R3;
    double C1, C2, C3;
    double gain;
    double Ra, Rb;                 // the Sallen and Key band-pass amplifier's gain pair, as built
    // With an asked gain (built_stage): the input divider's resistor to
    // ground, and the stage's pass-band gain to meet; 0 when no gain is asked.
    double Rd, aim;
    bool buffered;                 // the first-order stage with an op-amp
    state_variable_parts sv;       // the state-variable stage's parts beside R1 to R3, C1, C2
    iir iir1;

    stage();

    void synthesise_SK_low();
    void synthesise_SK_high();
    void synthesise_SK_band();
    void synthesise_R_low();
    void synthesise_R_high();
    void synthesise_R_band();
    void synthesise_SV();          // every class, with or without a notch
};

constexpr int max_poles = 20;      // the slots of TFilter::st
// A ratio loop of the syntheses gives up after this many passes, which only
// an input with no solution (a q that is not a number) reaches; designs need
// fewer than 60.
constexpr int max_ratio_passes = 400;
constexpr int grid_points = 1000;  // points of each computed response

// The whole design. Operations that can refuse return the message they
// printed on standard output, or an empty string when they went ahead; a
// refusal leaves the record and the design's files as they were.
struct TFilter {
    filter_class fclass;
    circuit_class cclass;
    shape_class sclass;
    double frequency;
    double gain;
    std::uint32_t poles;
    std::uint32_t zeroes;
    double tau;
    char type;
    double fmax;
    double tmax;
    double ripple;
    double stopband;               // dB, of the responses with zeros
    double bandwidth;
    double samplingfreq;
    double freq_resp[grid_points];
    double step_resp[grid_points];
    stage st[max_poles];
    double a0;
    // The digital filter of the last Discrete synthesis, what "./filter.h"
    // holds; count 0 when there is none or the design has changed since.
    digital_cascade digital;

    // The circuit as built: the resistor series and the op-amp GBW (Hz, 0
    // for an ideal op-amp) of the controls; the last synthesis's stages as
    // built for them, the lag last, and its magnitude on the Bode grid
    // (a band-pass divided by its peak, as the design's). built_count is 0
    // when the design has changed since.
    resistor_series series;
    double gbw;
    built_stage built[max_poles / 2 + 1];
    std::uint32_t built_count;
    resistor_series built_series;
    double built_gbw;
    // The rest of the op-amp (its gbw is the one above) and where its noise
    // is taken: of the controls, and of the last synthesis.
    opamp_model opamp;
    noise_conditions noise;
    opamp_model built_opamp_rest;
    noise_conditions built_noise;
    // The output noise of the last synthesis (empty unless asked for).
    output_noise built_noise_figures;
    dynamic_range built_range;
    bool built_gain_asked, built_headroom_order, built_level_asked, built_buffer;
    double built_resistor_level;
    ee built_capacitors;
    double built_gain_db;
    double built_resp[grid_points];
    // The components' tolerances of the controls; none set by default.
    tolerances tol;
    spice_monte_carlo spice_mc{1000, 1, false};  // the netlist's block of them
    // The specification the last command judged the design by (its mask and
    // verdicts); not judged when the controls have none that reads.
    mask_report specification;

    // The cascade's pass-band gain as built, when asked (dB); without it
    // every stage keeps its topology's own gain.
    bool gain_asked;
    double gain_db;
    // "For headroom": the stages in ascending q with the gain shared for
    // headroom, where that lowers the worst peak of an op-amp output. After
    // a synthesis, slot i of the stage list holds the design's stage
    // stage_slot[i]; stage_order_used says whether any moved.
    bool headroom_order;
    std::uint32_t stage_slot[max_poles / 2 + 1];
    bool stage_order_used;
    // The stages' impedance: the level their resistors sit near (ohms; not
    // asked, the syntheses' own) and the series of their capacitors; any
    // series but E6 keeps each stage's own level.
    bool level_asked;
    double resistor_level;
    ee capacitor_series;
    bool buffer;                   // the first-order stage buffered by an op-amp

    TFilter();

    // Pipeline
    refusal check_design() const;   // the refusals known from the parameters alone
    refusal Calculate();
    refusal transform();
    void sort();
    void sort_zeros();                  // as sort, the zero fields

    // Prototypes
    void butterworth();
    void chebyshev();
    refusal bessel();
    void inverse_chebyshev();
    void elliptic();

    // Normalisation and stages
    void ts_and_qs();
    void pair_zeros();                  // each stage's Tz from the zero list
    double fgain(double f);
    refusal Proto_normalise();

    // Frequency transformations
    void lowpass();
    void highpass();
    void bandpass();
    void bandstop();

    // Responses
    void step_calc();

    // Realisation
    refusal Synth_SallKey();
    refusal Synth_Rauch();
    refusal Synth_StateVariable();
    refusal bilinear();
    // The odd order's RC lag in slot poles/2, shared by both topologies' reports.
    // `aim` is its share of an asked gain when it is buffered, else 0.
    refusal first_order_stage(std::ostringstream &report, double aim = 0);
    // The pole dump "pfile.z" for a transformed list of this kind.
    std::string pole_dump(char kind) const;
    // What "pfile.z" adds once the stages are known: a line
    // "Stage i: fz = <Hz>" for each stage with a notch; "" without any.
    std::string notch_dump() const;

    // Lines of the trace log "./tarnwick.log" (Record_log.cpp); member functions named log hide ::log, so
    // members must call the mathematical one as std::log.
    void log(const std::string &s);
    void log(const std::string &s, double d);
    void log(const std::string &s, std::complex<double> c);
};

extern TFilter filter;

// The op-amp of the controls, and the one the circuit was built for.
inline opamp_model opamp_of(const TFilter &f) {
    opamp_model m = f.opamp;
    m.gbw = f.gbw;
    return m;
}
inline opamp_model built_opamp(const TFilter &f) {
    opamp_model m = f.built_opamp_rest;
    m.gbw = f.built_gbw;
    return m;
}


#endif
