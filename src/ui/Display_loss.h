#ifndef TARNWICK_DISPLAY_LOSS_H
#define TARNWICK_DISPLAY_LOSS_H

// Once the toolkit has opened the display: when the connection to an X
// server is lost (the server ended or was killed), standard error says so
// before the toolkit ends the process with status 1, as it does in silence.
void say_when_display_lost();

#endif
