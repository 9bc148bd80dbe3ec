#ifndef TARNWICK_DRAWING_H
#define TARNWICK_DRAWING_H

enum DrawMode { Splane = 0, Step = 1, Bode = 2, Realisation = 3 };

#endif
