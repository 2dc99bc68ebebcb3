// Reverses the order of the values in each row of a pole array in place.
#include <utility>

#include "tobrin/bases/evaluation.h"

extern "C" void BSrev_poles(bs_long nrows, bs_long npoles, double *poles) {
    for (bs_long r = 0; r < nrows; ++r) {
        double *row = poles + r * npoles;
        for (bs_long j = 0; j < npoles / 2; ++j) std::swap(row[j], row[npoles - 1 - j]);
    }
}
