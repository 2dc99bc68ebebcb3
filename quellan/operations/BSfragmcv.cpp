// Fragmentation of a curve: pieces between its break knots are classified
// by their control polygons (coincident, collinear, planar and circular)
// and merged in one pass into runs whose joints pass the test of their kind
// (projection onto the previous leg for lines, common centre and radius for
// arcs, equal one-sided unit tangents for curves).
#include <algorithm>
#include <cmath>

#include "outside/varsell/vs_guard.hpp"
#include "common/bs_records.hpp"
#include "outside/varsell/vs_arcs.h"
#include "outside/varsell/vs_curveedit.h"
#include "outside/varsell/vs_curveprops.h"
#include "outside/varsell/vs_eval.h"
#include "outside/varsell/vs_knots.h"
#include "outside/varsell/vs_lines.h"
#include "outside/varsell/vs_pieces.h"
#include "quellan/operations/curve_edits.h"
#include "quellan/operations/temp_curve.hpp"

namespace {

// Cuts a curve at its breaks and walks over the pieces, growing each run until a piece of another
// kind, a failed joint or a point piece stops it. Pieces are classified on demand and the class is
// kept, since the look-ahead of one run asks about pieces the next one starts with. The parameters
// t and points P at the breaks serve both the joint tests and the building of fragments. Finished
// curves pass into the caller's arrays through Output, which counts them as they are added.
struct PieceClass {
    bs_long code = FRAG_POINT;
    // The centre and radius count only when the code is FRAG_ARC; they are not read for the other
    // kinds.
    double centre[3] = {0, 0, 0};
    double radius = 0;
};

// Extracts the part of the curve between t0 and t1 into piece and
// classifies its poles.
void fragment_classify(const bspline_curve *curve, double t0, double t1, bspline_curve *piece,
                       bspline_curve *work_arc, PieceClass &out, bs_long *rc) {
    const bs_short opt = 1;
    if (!BSactivsplt(rc, curve, &t0, &t1, piece, &opt)) return;
    bs_long code = 0;
    double normal[3];
    BSptlnplan(piece->num_poles, piece->rational, piece->poles, piece->weights, &code, normal, rc);
    if (*rc != RC_OK) return;
    // Points and lines are settled first. Only a planar piece is then tried as an arc, so one that
    // lies in no plane stays a general curve.
    out.code = code == PTS_COINCIDENT ? FRAG_POINT : code == PTS_COLLINEAR ? FRAG_LINE : FRAG_CURVE;
    if (code == PTS_PLANAR) {
        bs_short is_arc = 0;
        if (!BStstcvfarc(piece, &is_arc, out.centre, &out.radius, work_arc, rc)) return;
        if (is_arc) out.code = FRAG_ARC;
    }
}

double dist3(const double *a, const double *b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// One output fragment of `code` is stored at slot *count.
struct Output {
    // The arrays belong to the caller and have one slot for each piece. A fragment uses up at
    // least one piece, so add needs no test of the bounds.
    bs_long *codes;
    bspline_curve **curves;
    bs_long *count;
    bool add(bs_long code, bspline_curve *c) {
        codes[*count] = code;
        curves[*count] = c;
        ++*count;
        return true;
    }
};

// A copy of the classified piece; a line piece is written non-rational
// with its poles divided by their weights.
bool copy_piece(const bspline_curve *piece, bs_long code, Output &out, bs_long *rc) {
    // On a straight piece positive weights change only the speed along it, so they can be dropped.
    // The poles are stored multiplied by their weights: with weight 2, the pole (4, 6, 0) becomes
    // (2, 3, 0).
    const bool drop_weights = code == FRAG_LINE || code == FRAG_POINT;
    const bs_short rational = drop_weights ? 0 : piece->rational;
    bs::TempCurve c;
    if (!c.alloc(piece->order, piece->num_poles, rational, rc)) return false;
    c->order = piece->order;
    c->num_poles = piece->num_poles;
    c->num_knots = piece->num_knots;
    for (bs_long i = 0; i < piece->num_knots; ++i) c->knots[i] = piece->knots[i];
    for (bs_long i = 0; i < piece->num_poles; ++i) {
        const double w = piece->rational && drop_weights ? piece->weights[i] : 1.0;
        for (int k = 0; k < 3; ++k) c->poles[3 * i + k] = piece->poles[3 * i + k] / w;
        if (rational) c->weights[i] = piece->weights[i];
    }
    c->rational = rational;
    bs::set_curve_flags(c.get(), piece->non_uniform, piece->planar, 0);
    // A point piece is filed as a line, so FRAG_POINT is not given out as the code of a finished
    // fragment.
    return out.add(code == FRAG_POINT ? FRAG_LINE : code, c.release());
}

bool make_line(const double *a, const double *b, Output &out, bs_long *rc) {
    bs::TempCurve c;
    if (!c.alloc(2, 2, 0, rc)) return false;
    bs_long kind = 0;
    if (!BSlngen(rc, a, b, c.get(), &kind)) return false;
    c->planar = 1;
    return out.add(FRAG_LINE, c.release());
}

} // namespace

extern "C" void BSfragmcv(bspline_curve *curve, bs_long *count, bs_long **codes,
                          bspline_curve ***fragments, bs_long *rc) {
    *rc = RC_OK;
    if (!bs::curve_record_ok(curve, bs::kNoOrderLimit, bs::KnotCheck::range) || !count || !codes ||
        !fragments) {
        *rc = RC_INVALID;
        return bs::trace(rc, "BSfragmcv");
    }
    *count = 0;
    *codes = nullptr;
    *fragments = nullptr;
    const double knot_tol = BSparameters[BSTOLPAR_knot_tol];
    const double dist_tol = BSparameters[BSTOLPAR_dist_tol];
    const double cos_tol = BSparameters[BSTOLPAR_cos_tol];
    const bs_long k = curve->order, n = curve->num_poles;

    // Breaks and the points there.
    bs::ScratchArray<double> values((size_t)(n + k), rc);
    bs::ScratchArray<bs_long> mults((size_t)(n + k), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfragmcv");
    bs_long nb = 0;
    const bs_short order = curve->order;
    if (!BSfindmkts(rc, &order, &n, curve->knots, &knot_tol, &nb, values.data(), mults.data()))
        return bs::trace(rc, "BSfragmcv");
    // Inner breaks 1 and 2 on the range 0 to 3 give nb = 2, three pieces and t = 0, 1, 2, 3. Piece
    // i runs from t[i] to t[i + 1], and P holds the curve points at the same indexes.
    const bs_long np = nb + 1; // pieces
    bs::ScratchArray<double> t((size_t)(nb + 2), rc);
    bs::ScratchArray<double> P((size_t)(3 * (nb + 2)), rc);
    bs::ScratchArray<PieceClass> cls((size_t)np, rc);
    bs::ScratchArray<bs_short> known((size_t)np, rc);
    // The longest line string has a start and one vertex for each piece, np + 1 = nb + 2 points,
    // which fits the 2 * nb + 3 reserved here.
    bs::ScratchArray<double> vertices((size_t)(3 * (2 * nb + 3)), rc);
    if (*rc != RC_OK) return bs::trace(rc, "BSfragmcv");
    t[0] = curve->knots[k - 1];
    for (bs_long i = 0; i < nb; ++i) t[(size_t)i + 1] = values[(size_t)i];
    t[(size_t)nb + 1] = curve->knots[n];
    if (!BScvarreval(rc, curve, t.data(), nb + 2, 0, P.data())) return bs::trace(rc, "BSfragmcv");
    for (bs_long i = 0; i < np; ++i) known[(size_t)i] = 0, cls[(size_t)i] = PieceClass{};

    *codes = static_cast<bs_long *>(BSdbgalloc(sizeof(bs_long) * (size_t)np));
    *fragments = static_cast<bspline_curve **>(BSdbgalloc(sizeof(bspline_curve *) * (size_t)np));
    if (!*codes || !*fragments) {
        BSdbgfree(*codes);
        BSdbgfree(*fragments);
        *codes = nullptr;
        *fragments = nullptr;
        *rc = RC_NO_MEMORY;
        return bs::trace(rc, "BSfragmcv");
    }
    // The slots are defined before any fragment is made, because a later error leaves the arrays
    // with the caller, and count then tells how many slots are filled.
    for (bs_long i = 0; i < np; ++i) (*fragments)[i] = nullptr, (*codes)[i] = FRAG_POINT;
    Output out{*codes, *fragments, count};

    {
        bs::TempCurve piece(rc), arc(rc);
        if (!piece.alloc(curve->order, curve->num_poles, curve->rational, rc, RC_NO_SCRATCH) ||
            !arc.alloc(3, 7, 1, rc, RC_NO_SCRATCH))
            return bs::trace(rc, "BSfragmcv");
        // Classifies piece i on the first request and afterwards returns the stored class. The
        // result counts only while rc is RC_OK, so callers test rc before they rely on it.
        auto classify = [&](bs_long i) -> const PieceClass & {
            if (!known[(size_t)i]) {
                fragment_classify(curve, t[(size_t)i], t[(size_t)i + 1], piece.get(), arc.get(),
                                  cls[(size_t)i], rc);
                known[(size_t)i] = 1;
            }
            return cls[(size_t)i];
        };
        auto pt = [&](bs_long i) { return P.data() + 3 * i; };

        // Point pieces at the front are passed over. The search stops at the last piece at the
        // latest, so f stays a valid index.
        bs_long f = 0;
        while (classify(f).code == FRAG_POINT && *rc == RC_OK && f + 1 < np) ++f;
        if (*rc != RC_OK) return bs::trace(rc, "BSfragmcv");
        if (classify(f).code == FRAG_POINT && np > 1) {
            // Every piece is a point: one line between the end points.
            make_line(pt(0), pt(nb + 1), out, rc);
            return bs::trace(rc, "BSfragmcv");
        }
        if (nb == 0 || f == np - 1) {
            // One fragment: the classified piece itself (extracted again, the
            // work curve holding the last piece classified).
            const bs_short opt = 1;
            if (BSactivsplt(rc, curve, &t[(size_t)f], &t[(size_t)f + 1], piece.get(), &opt))
                copy_piece(piece.get(), cls[(size_t)f].code, out, rc);
            return bs::trace(rc, "BSfragmcv");
        }

        bs_long start = f;
        while (start < np && *rc == RC_OK) {
            // An arc run compares every later piece with this first one and not with its
            // neighbour, so small differences cannot add up along the run.
            const PieceClass first = classify(start);
            if (*rc != RC_OK) break;
            const bs_long kind = first.code;
            // V begins with the two ends of the first piece. During a line run its last vertex is
            // the current end of the run.
            bs_long nv = 2;
            double *V = vertices.data();
            for (int c = 0; c < 3; ++c) V[c] = pt(start)[c], V[3 + c] = pt(start + 1)[c];
            bool corner = false;
            // The end of this run and the start of the next are kept apart because point pieces
            // between them belong to neither. If the pieces run out, next stays at np and the
            // outer loop ends.
            bs_long last = start; // last piece of the run
            bs_long next = np;    // first piece of the next run
            for (bs_long j = start + 1; j < np; ++j) {
                const PieceClass &cj = classify(j);
                if (*rc != RC_OK) break;
                if (cj.code == FRAG_POINT) {
                    // The run ends; the next one starts after the point pieces.
                    bs_long s = j + 1;
                    while (s < np && classify(s).code == FRAG_POINT && *rc == RC_OK) ++s;
                    next = s;
                    break;
                }
                bool joins = cj.code == kind;
                if (joins && kind == FRAG_LINE) {
                    // The new end P_(j+1) is projected onto the line through the two ends of the
                    // leg before it; the distance to the foot shows whether the path bends at P_j.
                    double line[6], foot[3];
                    for (int c = 0; c < 3; ++c) line[c] = pt(j - 1)[c], line[3 + c] = pt(j)[c];
                    if (!BSproj0(rc, pt(j + 1), line, foot)) break;
                    bool off = false;
                    for (int c = 0; c < 3; ++c)
                        off = off || std::fabs(foot[c] - pt(j + 1)[c]) > dist_tol;
                    if (off) {
                        // A bend does not end the run. It adds a vertex and makes the run a line
                        // string.
                        corner = true;
                        for (int c = 0; c < 3; ++c) V[3 * nv + c] = pt(j + 1)[c];
                        ++nv;
                    } else {
                        double a[3], b[3];
                        for (int c = 0; c < 3; ++c)
                            a[c] = pt(j)[c] - pt(j - 1)[c], b[c] = pt(j + 1)[c] - pt(j)[c];
                        // A leg that cannot be normalised is no error here, hence the separate
                        // status: unit is then false and the piece is joined without the fold
                        // test.
                        bs_long local = RC_OK;
                        const bool unit = BSnorvec(&local, a) && BSnorvec(&local, b);
                        // Opposite legs have a cosine of -1. Going from 0 to 2 and back to 1 on
                        // the x axis gives a = (1, 0, 0) and b = (-1, 0, 0), so dot + 1 = 0.
                        // Moving the last vertex from 2 to 1 would lose the stretch between them.
                        if (unit && std::fabs(BSdotp(&local, a, b) + 1) < cos_tol) {
                            joins = false; // the line folds back: the run ends at P_j
                        } else {
                            // The leg goes straight on, so the last vertex moves to the new end
                            // and the vertex count stays.
                            for (int c = 0; c < 3; ++c) V[3 * (nv - 1) + c] = pt(j + 1)[c];
                        }
                    }
                } else if (joins) {
                    // Each side holds the point and then the first derivative, so the tangents
                    // begin at offset 3.
                    double left[6], right[6];
                    const bs_long nder = 1;
                    const bs_short unit = 1;
                    if (!BScveval_b(rc, curve, &t[(size_t)j], &nder, &unit, left, right)) break;
                    bs_long local = RC_OK;
                    const double dot = BSdotp(&local, left + 3, right + 3);
                    if (kind == FRAG_ARC) {
                        bool same = std::fabs(cj.radius - first.radius) <= dist_tol;
                        for (int c = 0; c < 3; ++c)
                            same = same && std::fabs(cj.centre[c] - first.centre[c]) <= dist_tol;
                        // On a common circle the tangents at a joint agree or oppose each other. A
                        // dot near 1 gives about 2 and passes; a dot near -1 gives about 0 and
                        // stops an arc that doubles back.
                        joins = same && std::fabs(dot + 1) >= cos_tol;
                    } else {
                        // Only directions are compared, so the speed may still jump inside a
                        // joined fragment.
                        joins = std::fabs(1 - dot) < cos_tol;
                    }
                }
                if (!joins) {
                    next = j;
                    break;
                }
                last = j;
            }
            // Errors inside the loop above also arrive here, and an unfinished run must not be
            // written.
            if (*rc != RC_OK) break;

            // The run start .. last becomes one fragment.
            const double *A = pt(start), *B = pt(last + 1);
            if (kind == FRAG_LINE && !corner) {
                // Without a bend V still has just two vertices, the start and the moved end.
                if (!make_line(V, V + 3 * (nv - 1), out, rc)) break;
            } else if (kind == FRAG_LINE) {
                bs::TempCurve c;
                if (!c.alloc(2, nv, 0, rc)) break;
                if (!BSlininter(rc, &nv, V, c.get(), nullptr)) break;
                out.add(FRAG_LINESTRING, c.release());
            } else if (kind == FRAG_ARC) {
                bs::TempCurve c;
                if (!c.alloc(3, 7, 1, rc)) break;
                // The chord tells an open arc from a closed one. With A and B together, three
                // points with mid between them would not fix a circle.
                if (dist3(A, B) > dist_tol) {
                    double mid[3];
                    // The third point only has to lie inside the run: a single piece is evaluated
                    // at its middle parameter, while a longer run takes its last inner joint,
                    // already held in P.
                    if (last == start) {
                        if (!BScveval(curve, 0.5 * (t[(size_t)start] + t[(size_t)start + 1]), 0,
                                      mid, rc))
                            break;
                    } else {
                        for (int c2 = 0; c2 < 3; ++c2) mid[c2] = pt(last)[c2];
                    }
                    if (!BSarc3pts(rc, A, mid, B, c.get())) break;
                } else {
                    // A run that closes on itself: the full circle from its start,
                    // oriented by two of its inner points.
                    double q1[3], q2[3], centre[3], radius = 0, normal[3];
                    // The inner points lie at one and two thirds of the run's parameter range: a =
                    // 0 and b = 3 give 1 and 2.
                    const double a = t[(size_t)start], b = t[(size_t)last + 1];
                    if (!BScveval(curve, a + (b - a) / 3, 0, q1, rc) ||
                        !BScveval(curve, a + 2 * (b - a) / 3, 0, q2, rc) ||
                        !BScircprop(rc, A, q1, q2, centre, &radius, normal) ||
                        !BSprepcircp(rc, centre, A, normal, c.get(), nullptr, nullptr))
                        break;
                }
                out.add(FRAG_ARC, c.release());
            } else {
                bs::TempCurve c;
                if (!c.alloc(curve->order, curve->num_poles, curve->rational, rc)) break;
                const bs_short opt = 1;
                // The whole run is cut from the input curve in one go, so its pieces need not be
                // joined again.
                if (!BSactivsplt(rc, curve, &t[(size_t)start], &t[(size_t)last + 1], c.get(), &opt))
                    break;
                bs_long m = c->num_poles;
                if (!BSnorkts(rc, &c->order, &m, c->knots)) break;
                out.add(FRAG_CURVE, c.release());
            }
            // next is at least start + 1, so each pass moves forward and the loop ends.
            start = next;
        }
    }
    bs::trace(rc, "BSfragmcv");
}
