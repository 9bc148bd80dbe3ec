/*
 * Scales the record's Bode gains by design_gain_scale, or returns no points when that is 1.
 */
#include "engine/Plot_views.h"

#include "engine/Calcs.h"
#include "engine/Log_response.h"

bode_curves bode_view_of(const TFilter &f) {
    bode_curves b;
    const double scale = design_gain_scale(f);
    if (scale != 1)
        for (double g : f.freq_resp) b.design.push_back(g * scale);
    return b;
}
