#pragma once
// Points and rectangles in screen cells. A rectangle's right and bottom edges are exclusive,
// so (2,2)-(61,24) is 59 columns by 22 rows.
#include <algorithm>

namespace tv {

struct Point {
    int x = 0;
    int y = 0;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend bool operator==(Point, Point) = default;
};

struct Rect {
    Point a; // top-left, inclusive
    Point b; // bottom-right, exclusive

    Rect() = default;
    Rect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
    Rect(Point topLeft, Point bottomRight) : a(topLeft), b(bottomRight) {}

    int Width() const { return b.x - a.x; }
    int Height() const { return b.y - a.y; }
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    bool Contains(Point p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    Rect Moved(int dx, int dy) const { return {a.x + dx, a.y + dy, b.x + dx, b.y + dy}; }
    // Grows every side by dx, dy (shrinks with negative values).
    Rect Grown(int dx, int dy) const { return {a.x - dx, a.y - dy, b.x + dx, b.y + dy}; }
    // Moved up and left just enough to end inside the room's bottom and right edges, and cut
    // to the room's size only where it is larger; one that ends inside them stays as it is.
    Rect PulledInto(const Rect& room) const {
        Rect r = *this;
        if (r.b.y > room.b.y) {
            const int height = std::min(Height(), room.Height());
            r.a.y = room.b.y - height;
            r.b.y = room.b.y;
        }
        if (r.b.x > room.b.x) {
            const int width = std::min(Width(), room.Width());
            r.a.x = room.b.x - width;
            r.b.x = room.b.x;
        }
        return r;
    }
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(a.x, o.a.x), std::max(a.y, o.a.y), std::min(b.x, o.b.x),
               std::min(b.y, o.b.y)};
        if (r.Empty()) {
            return {};
        }
        return r;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace tv
