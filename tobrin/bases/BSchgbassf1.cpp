// Basis change in place of a list of standalone polynomial patches, from
// Legendre towards power and Bezier form only (every row of a patch is one
// component of the conversions).  A patch taken from Legendre to Bezier form
// is marked as power form between the two steps, so that a failing second
// step leaves its coefficients under the basis they are in.
#include "outside/varsell/vs_guard.hpp"
#include "outside/varsell/vs_bases.h"
#include "tobrin/bases/work_sets.hpp"
#include "tobrin/bases/power_bezier_legendre.h"
#include "tobrin/bases/structured_entries.h"

extern "C" void BSchgbassf1(bs_long count, entry_head *patches[], bs_long new_type, bs_long *rc) {
    *rc = RC_OK;
    if (count < 0 || (count > 0 && !patches)) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSchgbassf1");
    }
    if (new_type == BEZIER && BS1cnp[0] <= 1.0) {
        BSinibkdata(1, rc);
        if (*rc != RC_OK) return bs::trace(rc, "BSchgbassf1");
    }
    for (bs_long p = 0; p < count && *rc == RC_OK; ++p) {
        entry_head *e = patches[p];
        if (!e || e->kind != KIND_POLY_SURFACE) {
            *rc = RC_INVALID;
            break;
        }
        bs_long type = 0, ndim = 0, du = 0, dv = 0, rational = 0;
        double *coef = nullptr;
        BSredstrsf1(e, &type, &ndim, &du, &dv, &rational, &coef, rc);
        if (*rc != RC_OK) break;
        auto *desc = static_cast<poly_surface_desc *>(e->desc);
        const bs_long rows = (bs_long)bs::entry_rows(ndim, rational);
        if (!bs::is_poly_type(type)) {
            *rc = RC_BAD_RECORD_TYPE;
        } else if (!bs::is_poly_type(new_type)) {
            *rc = RC_INVALID;
        } else if (type == new_type) {
            // unchanged
        } else if (type == LEGEND) {
            BSlgdtocan2(rows, du, dv, coef, coef, rc);
            if (*rc != RC_OK) break;
            desc->type = CANONI;
            if (new_type == BEZIER) {
                BScantobez2(rows, du, dv, coef, coef, rc);
                if (*rc == RC_OK) desc->type = BEZIER;
            }
        } else if (type == CANONI && new_type == BEZIER) {
            BScantobez2(rows, du, dv, coef, coef, rc);
            if (*rc == RC_OK) desc->type = BEZIER;
        } else {
            *rc = RC_UNSUPPORTED; // against the direction Legendre, power, Bezier
        }
    }
    bs::trace(rc, "BSchgbassf1");
}
