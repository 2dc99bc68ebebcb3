// Text helpers of the keyword text form.
#include <cstdio>

#include "outside/varsell/vs_core.h"

extern "C" {

void BSreadln(FILE *stream) {
    if (!stream) return;
    int c;
    while ((c = std::fgetc(stream)) != EOF && c != '\n') {}
}

} // extern "C"
