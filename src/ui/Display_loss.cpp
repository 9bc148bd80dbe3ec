/*
 * Puts a handler in front of the toolkit's own for a broken X connection, to print the display's
 * name first.
 */
#include "ui/Display_loss.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdio>

#ifdef GDK_WINDOWING_X11
namespace {

constexpr const char *display_lost = "tarnwick: lost the connection to the display '%s'\n";

XIOErrorHandler toolkit_handler = nullptr;

int say_then_end(Display *display) {
    std::fprintf(stderr, display_lost, DisplayString(display));
    std::fflush(stderr);
    return toolkit_handler(display);
}

}  // namespace
#endif

void say_when_display_lost() {
#ifdef GDK_WINDOWING_X11
    // XSetIOErrorHandler returns the handler it replaces, which say_then_end calls last.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) toolkit_handler = XSetIOErrorHandler(say_then_end);
#endif
}
