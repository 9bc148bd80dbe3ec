/*
 * Fills the caches that view v paints and leaves the others untouched, so those may still hold an
 * earlier design's curves.
 */
#include "cli/View_calc.h"

#include "cli/Log_view_responses.h"
#include "digital/Digital_views.h"
#include "engine/Plot_views.h"
#include "engine/Step_figures.h"

void view_calc(view v, const TFilter &f, view_caches &caches) {
    if (v == view::step || v == view::step_exact) caches.step = step_view_of(f);
    if (v == view::bode_log) caches.log = log_view_of(f);
    if (v == view::bode) caches.bode = bode_view_of(f);
    if (v == view::bode || v == view::step || v == view::step_exact || v == view::z_plane)
        caches.digital = digital_view_of(f);
}
