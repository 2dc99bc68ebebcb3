// Streams over strings, release of the records the readers hand out, and
// field-by-field comparison of geometry and B-spline records.
#ifndef TESTS_QUELLAN_TEXTFORM_TEXT_FIXTURES_HPP
#define TESTS_QUELLAN_TEXTFORM_TEXT_FIXTURES_HPP

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "outside/varsell/vs_core.h"
#include "outside/varsell/vs_testing.h"
#include "quellan/quellan.h"

namespace textfix {

// A read-only stream over a copy of text (closed by the destructor).
class InStream {
public:
    explicit InStream(const std::string &text) : text_(text) {
        // fmemopen may refuse a size of zero, so empty text is read from /dev/null, which gives
        // end of file at once. Otherwise the stream reads directly from text_, which must stay
        // unchanged while it is open.
        f_ = text_.empty() ? std::fopen("/dev/null", "r")
                           : fmemopen(const_cast<char *>(text_.data()), text_.size(), "r");
    }
    ~InStream() {
        if (f_) std::fclose(f_);
    }
    FILE *get() const { return f_; }
    // What is left unread.
    std::string rest() {
        // Reading uses up the stream, so a second call returns an empty string. c is an int so
        // that EOF stays distinct from every byte.
        std::string r;
        int c;
        while ((c = std::getc(f_)) != EOF) r.push_back((char)c);
        return r;
    }

private:
    std::string text_;
    FILE *f_ = nullptr;
};

// Collects what a printer writes.
class OutStream {
public:
    // The stream keeps the addresses of buf_ and len_ and updates them on a flush or close, so
    // both must outlive it.
    OutStream() { f_ = open_memstream(&buf_, &len_); }
    ~OutStream() {
        // Close before free: closing may still write to the buffer and move it. The buffer is then
        // the caller's to release with free().
        if (f_) std::fclose(f_);
        std::free(buf_);
    }
    FILE *get() const { return f_; }
    std::string text() {
        // buf_ and len_ are only up to date after a flush. The stream stays open, so text() can be
        // called again after more output and returns everything written so far.
        std::fflush(f_);
        return std::string(buf_, len_);
    }

private:
    char *buf_ = nullptr;
    size_t len_ = 0;
    FILE *f_ = nullptr;
};

// Releases what the record points to before the record, because the pointers are read from it. A
// null record is ignored.
inline void free_geom_curve(geom_curve *cv) {
    if (!cv) return;
    bs_long rc = RC_OK;
    BSdbgfree(cv->points);
    BSfreecv(&rc, cv->bspline);
    BSdbgfree(cv);
}

// Works in the same order as free_geom_curve(), with two nested B-spline records: the surface and
// its generator curve.
inline void free_geom_surface(geom_surface *sf) {
    if (!sf) return;
    bs_long rc = RC_OK;
    BSfreesf(&rc, sf->bspline);
    BSfreecv(&rc, sf->generator);
    BSdbgfree(sf);
}

// The four arrays go first and the record last; a null record is ignored.
inline void free_link(isect_link *l) {
    if (!l) return;
    BSdbgfree(l->xyz_segments);
    BSdbgfree(l->uv_segments_1);
    BSdbgfree(l->uv_segments_2);
    BSdbgfree(l->end_codes);
    BSdbgfree(l);
}

inline void expect_array_eq(const double *a, const double *b, size_t n, double tol,
                            const char *what) {
    // With no elements the pointers are not looked at, so a null array equals an empty one.
    if (n == 0) return;
    // A failed ASSERT leaves only this helper. The calling comparison goes on with its next field.
    ASSERT_TRUE(a && b) << what;
    for (size_t i = 0; i < n; ++i) {
        if (tol == 0.0)
            EXPECT_EQ(a[i], b[i]) << what << "[" << i << "]";
        else
            EXPECT_NEAR(a[i], b[i], tol) << what << "[" << i << "]";
    }
}

// Exact equality: the keyword form writes every double in round-trip precision.
inline void expect_curve_eq(const bspline_curve &a, const bspline_curve &b) {
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.periodic, b.periodic);
    EXPECT_EQ(a.non_uniform, b.non_uniform);
    // The counts are asserted before any array is read, because the lengths below come from a
    // alone and are used for both records.
    ASSERT_EQ(a.num_poles, b.num_poles);
    ASSERT_EQ(a.num_knots, b.num_knots);
    ASSERT_EQ(a.rational, b.rational);
    EXPECT_EQ(a.planar, b.planar);
    EXPECT_EQ(a.phy_closed, b.phy_closed);
    ASSERT_EQ(a.num_boundaries, b.num_boundaries);
    expect_array_eq(a.poles, b.poles, 3 * (size_t)a.num_poles, 0.0, "poles");
    expect_array_eq(a.knots, b.knots, (size_t)a.num_knots, 0.0, "knots");
    if (a.rational) expect_array_eq(a.weights, b.weights, (size_t)a.num_poles, 0.0, "weights");
    // Catches weights present on one side only, which the line above skips when the curves are not
    // rational.
    EXPECT_EQ(a.weights == nullptr, b.weights == nullptr);
    expect_array_eq(a.boundaries, b.boundaries, 2 * (size_t)a.num_boundaries, 0.0, "boundaries");
}

inline void expect_surface_eq(const bspline_surface &a, const bspline_surface &b) {
    EXPECT_EQ(a.u_order, b.u_order);
    EXPECT_EQ(a.v_order, b.v_order);
    EXPECT_EQ(a.u_periodic, b.u_periodic);
    EXPECT_EQ(a.v_periodic, b.v_periodic);
    EXPECT_EQ(a.u_non_uniform, b.u_non_uniform);
    EXPECT_EQ(a.v_non_uniform, b.v_non_uniform);
    ASSERT_EQ(a.u_num_poles, b.u_num_poles);
    ASSERT_EQ(a.v_num_poles, b.v_num_poles);
    ASSERT_EQ(a.u_num_knots, b.u_num_knots);
    ASSERT_EQ(a.v_num_knots, b.v_num_knots);
    ASSERT_EQ(a.rational, b.rational);
    EXPECT_EQ(a.planar, b.planar);
    EXPECT_EQ(a.u_phy_closed, b.u_phy_closed);
    EXPECT_EQ(a.v_phy_closed, b.v_phy_closed);
    EXPECT_EQ(a.pos_orient, b.pos_orient);
    EXPECT_EQ(a.on_off, b.on_off);
    // Poles and weights share this count; poles take three doubles each.
    const size_t n = (size_t)a.u_num_poles * (size_t)a.v_num_poles;
    expect_array_eq(a.poles, b.poles, 3 * n, 0.0, "poles");
    expect_array_eq(a.u_knots, b.u_knots, (size_t)a.u_num_knots, 0.0, "u_knots");
    expect_array_eq(a.v_knots, b.v_knots, (size_t)a.v_num_knots, 0.0, "v_knots");
    if (a.rational) expect_array_eq(a.weights, b.weights, n, 0.0, "weights");
    ASSERT_EQ(a.num_boundaries, b.num_boundaries);
    // Each boundary has its own length, so the lengths are matched one by one before the points,
    // which are u, v pairs.
    for (bs_short i = 0; i < a.num_boundaries; ++i) {
        ASSERT_EQ(a.boundaries[i].num_points, b.boundaries[i].num_points) << "boundary " << i;
        expect_array_eq(a.boundaries[i].points, b.boundaries[i].points,
                        2 * (size_t)a.boundaries[i].num_points, 0.0, "boundary points");
    }
}

// A clamped curve of the given order and pole count with distinct poles
// (irrational-looking values, so round-trip precision is really exercised).
inline bspline_curve *make_curve(bs_short order, bs_long n, bool rational, bs_short nb = 0) {
    bs_long rc = RC_OK;
    bspline_curve *cv = nullptr;
    BSalloccv(order, n, rational, nb, &cv, &rc);
    // The caller gets null when allocation fails and must test for it; otherwise it owns the
    // curve.
    if (rc != RC_OK) return nullptr;
    for (bs_long i = 0; i < n; ++i) {
        // Weights cycle through 1, 1.37 and 1.74. The poles are stored already multiplied by their
        // weight.
        const double w = rational ? 1.0 + 0.37 * (i % 3) : 1.0;
        cv->poles[3 * i] = std::cos(0.7 * i) / 3.0 * w;
        cv->poles[3 * i + 1] = std::sin(1.3 * i) * 1e5 / 7.0 * w;
        cv->poles[3 * i + 2] = -1e-7 * i / 9.0 * w;
        if (rational) cv->weights[i] = w;
    }
    // n must be at least order, or the division by spans below has no valid result.
    const bs_long spans = n - order + 1;
    for (bs_long k = 0; k < cv->num_knots; ++k) {
        bs_long j = k - (order - 1);
        // The clamp repeats the end knots. With order 4 and 6 poles, spans is 3 and j runs 0, 0,
        // 0, 0, 1, 2, 3, 3, 3, 3, so the knots go from 0 through 1/9 and 2/9 to 1/3.
        j = j < 0 ? 0 : (j > spans ? spans : j);
        cv->knots[k] = (double)j / (double)spans / 3.0;
    }
    cv->non_uniform = 1;
    for (bs_short b = 0; b < nb; ++b) {
        cv->boundaries[2 * b] = 0.01 * b + 1.0 / 7.0;
        cv->boundaries[2 * b + 1] = 0.01 * b + 2.0 / 7.0;
    }
    return cv;
}

// Builds a clamped surface whose poles differ from one another, for comparison with
// expect_surface_eq(). Both pole counts must be at least the order in their direction. Returns
// null when the allocation fails.
inline bspline_surface *make_surface(bs_short uo, bs_short vo, bs_long nu, bs_long nv,
                                     bool rational, bs_short nb = 0) {
    bs_long rc = RC_OK;
    bspline_surface *sf = nullptr;
    BSallocsf(uo, vo, nu, nv, rational, nb, &sf, &rc);
    if (rc != RC_OK) return nullptr;
    for (bs_long j = 0; j < nv; ++j)
        for (bs_long i = 0; i < nu; ++i) {
            // The u index runs fastest, so the pole at (i, j) is number j * nu + i.
            const bs_long p = j * nu + i;
            // Weights alternate like a chessboard between 1 and 1 + 1/6.
            const double w = rational ? 1.0 + 0.5 * ((i + j) % 2) / 3.0 : 1.0;
            sf->poles[3 * p] = i / 3.0 * w;
            sf->poles[3 * p + 1] = j / 7.0 * w;
            sf->poles[3 * p + 2] = std::sin(0.1 * p) * w;
            if (rational) sf->weights[p] = w;
        }
    // Writes n + order knots over 0 to 1 with repeated ends. Order 3 and 4 poles give 0, 0, 0,
    // 0.5, 1, 1, 1.
    auto fill = [](double *k, bs_short order, bs_long n) {
        const bs_long spans = n - order + 1;
        for (bs_long i = 0; i < n + order; ++i) {
            bs_long j = i - (order - 1);
            j = j < 0 ? 0 : (j > spans ? spans : j);
            k[i] = (double)j / (double)spans;
        }
    };
    fill(sf->u_knots, uo, nu);
    fill(sf->v_knots, vo, nv);
    for (bs_short b = 0; b < nb; ++b) {
        // Boundary b has 2 + b points, so no two have the same length and swapped boundaries show
        // up in a comparison.
        const bs_long np = 2 + b;
        sf->boundaries[b].points = static_cast<double *>(BSdbgalloc(sizeof(double) * 2 * np));
        sf->boundaries[b].num_points = np;
        for (bs_long k = 0; k < 2 * np; ++k) sf->boundaries[b].points[k] = (k + 1) / 11.0;
    }
    return sf;
}

} // namespace textfix

#endif
