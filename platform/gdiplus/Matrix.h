// A 2-D affine transform (x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy), as world transforms and path
// transforms take it. Value type; any thread.
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

// Prepend: the new operation applies before the existing transform; Append: after it.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

class Matrix {
public:
    Matrix() = default;
    Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);

    Status Reset();
    Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status Rotate(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
    Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
    // InvalidParameter when the matrix cannot be inverted; it is then left as it was.
    Status Invert();
    Status TransformPoints(PointF* points, INT count = 1) const;
    // Six elements: m11, m12, m21, m22, dx, dy.
    Status GetElements(REAL* elements) const;
    Status SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    REAL OffsetX() const { return m_e[4]; }
    REAL OffsetY() const { return m_e[5]; }
    bool IsIdentity() const;
    Matrix* Clone() const { return new Matrix(*this); }
    Status GetLastStatus() const { return Ok; }

    // Elements in double precision for the renderer.
    void Get(double out[6]) const;

private:
    // this := a * b, where a applies first.
    void SetProduct(const Matrix& a, const Matrix& b);

    REAL m_e[6] = {1, 0, 0, 1, 0, 0};
};

}  // namespace Gdiplus
