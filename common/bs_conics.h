/* Conic kind codes shared by tobrin's implicit-curve routines and the
 * outside arc routines of varsell, declared once so that a host program may
 * include both libraries' headers.  Below CONIC_PARABOLA no conic; a
 * parabola whose second axis is zero is a straight line.  The conic point
 * walk of tobrin takes CONIC_ELLIPSE, CONIC_HYPERBOLA or STEP_GRADIENT (the
 * plain gradient step) as its step code; the three share one enumeration so
 * that they can stand in one list. */
#ifndef BS_CONICS_H
#define BS_CONICS_H

enum {
    CONIC_NONE = 0,
    CONIC_PARABOLA = 6,
    CONIC_HYPERBOLA = 7,
    CONIC_ELLIPSE = 8,
    CONIC_CIRCLE = 9,
    STEP_GRADIENT = 9
};

#endif
