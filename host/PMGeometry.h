#pragma once
// Points, rectangles, affine matrices and coordinate spaces of the host, in points with y growing
// downwards; rectangles are left, top, right, bottom.
namespace host {

struct PMPoint {
    double x = 0;
    double y = 0;
    constexpr PMPoint() = default;
    constexpr PMPoint(double px, double py) : x(px), y(py) {}
    friend bool operator==(const PMPoint&, const PMPoint&) = default;
};

struct PMRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    constexpr PMRect() = default;
    constexpr PMRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    friend bool operator==(const PMRect&, const PMRect&) = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct PMMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    PMPoint transform(const PMPoint& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed corners.
    PMRect transform(const PMRect& r) const;
    // This matrix applied after `first`.
    PMMatrix after(const PMMatrix& first) const;
    // The inverse; the identity when the matrix cannot be inverted.
    PMMatrix inverse() const;
    bool isIdentity() const { return *this == PMMatrix(); }
    friend bool operator==(const PMMatrix&, const PMMatrix&) = default;
};

// Kinds of coordinate space: 0 pasteboard, 1 parent, 2 inner.
struct CoordinateSpace {
    int kind = 0;
    PMMatrix matrix;
    friend bool operator==(const CoordinateSpace&, const CoordinateSpace&) = default;
};

} // namespace host
