// Eigenvalues of small dense nonsymmetric matrices, shared by the root
// finders of the varsell layer (internal).
#ifndef VS_EIGEN_HPP
#define VS_EIGEN_HPP

namespace vs {

// Diagonal similarity by powers of 2 equalising row and column norms of the
// n x n row-major matrix a (keeps a Hessenberg pattern).
void balance(double *a, int n);
// Eigenvalues (wr + i wi) of the upper Hessenberg matrix a (destroyed) by
// the Francis double-shift QR iteration; conjugate pairs are adjacent.
// False when an eigenvalue does not settle.  first_shift, when given, holds
// the sum and the product of two estimates of eigenvalues that shift the
// first sweep.
bool hessenberg_eigenvalues(double *a, int n, double *wr, double *wi,
                            const double *first_shift = nullptr);

} // namespace vs

#endif
