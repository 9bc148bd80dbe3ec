#include "cli/View_calc.h"

#include "cli/Log_view_responses.h"
#include "digital/Digital_views.h"
#include "engine/Plot_views.h"
#include "engine/Step_figures.h"

void view_calc(view v, TFilter &f) {
    if (v == view::step || v == view::step_exact) step_view_calc(f);
    if (v == view::bode_log) log_view_calc(f);
    if (v == view::bode) bode_view_calc(f);
    if (v == view::bode || v == view::step || v == view::step_exact || v == view::z_plane) digital_view_calc(f);
}
