/*
 * Does the arithmetic of a 2-D affine transform kept in six numbers. Translate, Scale and Rotate
 * each build a small matrix and hand it to Multiply, which picks the operand order and leaves the
 * sums to SetProduct. Reset and Invert write their result through SetElements. A call that fails
 * returns before anything is written.
 */
#include "platform/gdiplus/Matrix.h"

#include <cmath>
#include <numbers>

namespace Gdiplus {

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) : m_e{m11, m12, m21, m22, dx, dy} {}

Status Matrix::Reset() {
    return SetElements(1, 0, 0, 1, 0, 0);
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    m_e[0] = m11;
    m_e[1] = m12;
    m_e[2] = m21;
    m_e[3] = m22;
    m_e[4] = dx;
    m_e[5] = dy;
    return Ok;
}

// The sums are gathered in r before m_e is touched, so a or b may be this matrix itself.
void Matrix::SetProduct(const Matrix& a, const Matrix& b) {
    const REAL* x = a.m_e;
    const REAL* y = b.m_e;
    const REAL r[6] = {
        x[0] * y[0] + x[1] * y[2], x[0] * y[1] + x[1] * y[3],        x[2] * y[0] + x[3] * y[2],
        x[2] * y[1] + x[3] * y[3], x[4] * y[0] + x[5] * y[2] + y[4], x[4] * y[1] + x[5] * y[3] + y[5],
    };
    for (int i = 0; i < 6; ++i) m_e[i] = r[i];
}

// With a scale by 2 in place, a translation by 10 gives dx 20 when prepended, since the shift is
// then scaled too, and dx 10 when appended.
Status Matrix::Multiply(const Matrix* other, MatrixOrder order) {
    if (other == nullptr) return InvalidParameter;
    const Matrix self = *this;
    if (order == MatrixOrderPrepend)
        SetProduct(*other, self);
    else
        SetProduct(self, *other);
    return Ok;
}

Status Matrix::Translate(REAL dx, REAL dy, MatrixOrder order) {
    const Matrix t(1, 0, 0, 1, dx, dy);
    return Multiply(&t, order);
}

Status Matrix::Scale(REAL sx, REAL sy, MatrixOrder order) {
    const Matrix s(sx, 0, 0, sy, 0, 0);
    return Multiply(&s, order);
}

// Positive angles turn the x axis towards the y axis: 90 degrees takes (1, 0) to about (0, 1).
Status Matrix::Rotate(REAL degrees, MatrixOrder order) {
    const double rad = degrees * std::numbers::pi / 180.0;
    const auto c = static_cast<REAL>(std::cos(rad));
    const auto s = static_cast<REAL>(std::sin(rad));
    const Matrix r(c, s, -s, c, 0, 0);
    return Multiply(&r, order);
}

// A scale by 2 with dx 10 inverts to a scale by 0.5 with dx -5, so 3 goes to 16 and back to 3.
Status Matrix::Invert() {
    const double det = static_cast<double>(m_e[0]) * m_e[3] - static_cast<double>(m_e[1]) * m_e[2];
    if (det == 0 || !std::isfinite(det)) return InvalidParameter;
    const double a = m_e[3] / det, b = -m_e[1] / det, c = -m_e[2] / det, d = m_e[0] / det;
    const double dx = -(m_e[4] * a + m_e[5] * c), dy = -(m_e[4] * b + m_e[5] * d);
    return SetElements(static_cast<REAL>(a), static_cast<REAL>(b), static_cast<REAL>(c), static_cast<REAL>(d),
                       static_cast<REAL>(dx), static_cast<REAL>(dy));
}

Status Matrix::TransformPoints(PointF* points, INT count) const {
    if (points == nullptr || count < 0) return InvalidParameter;
    for (INT i = 0; i < count; ++i) {
        // Both coordinates are read first because the new Y still needs the old X.
        const REAL x = points[i].X, y = points[i].Y;
        points[i].X = x * m_e[0] + y * m_e[2] + m_e[4];
        points[i].Y = x * m_e[1] + y * m_e[3] + m_e[5];
    }
    return Ok;
}

Status Matrix::GetElements(REAL* elements) const {
    if (elements == nullptr) return InvalidParameter;
    for (int i = 0; i < 6; ++i) elements[i] = m_e[i];
    return Ok;
}

// The comparison is exact: rotating an identity by 360 degrees leaves a tiny sine behind and no
// longer counts.
bool Matrix::IsIdentity() const {
    return m_e[0] == 1 && m_e[1] == 0 && m_e[2] == 0 && m_e[3] == 1 && m_e[4] == 0 && m_e[5] == 0;
}

void Matrix::Get(double out[6]) const {
    for (int i = 0; i < 6; ++i) out[i] = m_e[i];
}

}  // namespace Gdiplus
