/* Builds the straight line from (0,0,0) to (2,4,6) as an order-2 B-spline,
 * evaluates its middle with the outside evaluator and asks quellan and tobrin
 * for nothing more than to be loadable: the program fails if the installed
 * headers do not compile as C or the libraries do not link and load. */
#include <math.h>
#include <stdio.h>
#include "common/bs_types.h"
#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_eval.h"
#include "quellan/quellan.h"
#include "tobrin/tobrin.h"

int main(void) {
    bs_long rc = RC_OK;
    bspline_curve *line = NULL;
    double mid[3];
    const double ends[6] = {0.0, 0.0, 0.0, 2.0, 4.0, 6.0};
    const double knots[4] = {0.0, 0.0, 1.0, 1.0};
    int i;

    BSalloccv(2, 2, 0, 0, &line, &rc);
    if (rc != RC_OK || line == NULL) {
        fprintf(stderr, "host: BSalloccv failed (%d)\n", (int)rc);
        return 1;
    }
    for (i = 0; i < 6; ++i) line->poles[i] = ends[i];
    for (i = 0; i < 4; ++i) line->knots[i] = knots[i];
    BScveval(line, 0.5, 0, mid, &rc);
    BSfreecv(&rc, line);
    if (rc != RC_OK || fabs(mid[0] - 1.0) > 1e-15 || fabs(mid[1] - 2.0) > 1e-15 ||
        fabs(mid[2] - 3.0) > 1e-15) {
        fprintf(stderr, "host: wrong middle point\n");
        return 1;
    }
    /* One export of each library, so both are linked in for real. */
    return (&BScircle4 != NULL && &BStolu != NULL) ? 0 : 1;
}
