// Writes one (display text, pattern) pair of a common-dialog filter list:
// each text ended by a NUL, the list ended by a second NUL.
#include "kestra/kestra.hpp"

int append_filter_pair(char *filter, size_t capacity, const char *display, const char *pattern,
                       int at_start) {
    if (!filter || !display || !pattern || capacity < 3) return 0;
    size_t start = 0;
    if (!at_start && filter[0] != 0) {
        // The list ends where two NULs follow each other; write at the second.
        size_t i = 0;
        while (i + 1 < capacity && !(filter[i] == 0 && filter[i + 1] == 0)) ++i;
        if (i + 1 >= capacity) return 0;
        start = i + 1;
    }
    size_t d = std::strlen(display), p = std::strlen(pattern);
    if (start + d + 1 + p + 1 + 1 > capacity) return 0;
    std::memcpy(filter + start, display, d + 1);
    std::memcpy(filter + start + d + 1, pattern, p + 1);
    filter[start + d + 1 + p + 1] = 0;
    return 1;
}
