/*
 * Transforms rectangles and composes and inverts affine matrices, all in the column convention x'
 * = a*x + c*y + tx.
 */
#include "host/PMGeometry.h"

#include <algorithm>

namespace host {

PMRect PMMatrix::transform(const PMRect& r) const
{
    // All four corners are needed, since under rotation or skew any of them can become an extreme.
    const PMPoint corners[4] = {transform(PMPoint{r.left, r.top}), transform(PMPoint{r.right, r.top}),
                                transform(PMPoint{r.left, r.bottom}), transform(PMPoint{r.right, r.bottom})};
    PMRect out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const PMPoint& p : corners) {
        out.left = std::min(out.left, p.x);
        out.top = std::min(out.top, p.y);
        out.right = std::max(out.right, p.x);
        out.bottom = std::max(out.bottom, p.y);
    }
    return out;
}

// Applies m first: scaling by 2 after a shift of 10 gives a shift of 20.
PMMatrix PMMatrix::after(const PMMatrix& m) const
{
    return {a * m.a + c * m.b,        b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d,        a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
}

PMMatrix PMMatrix::inverse() const
{
    const double det = a * d - b * c;
    if (det == 0)
        return {};
    PMMatrix inv{d / det, -b / det, -c / det, a / det, 0, 0};
    // The inverted linear part is applied to the negated shift: scale 2 with shift 10 inverts to
    // scale 0.5 with shift -5.
    inv.tx = -(inv.a * tx + inv.c * ty);
    inv.ty = -(inv.b * tx + inv.d * ty);
    return inv;
}

} // namespace host
