#ifndef KA_RECT_H
#define KA_RECT_H

// Four signed integers, read either as a draw rectangle (x, y, w, h) or as
// inclusive bounds (x1, y1, x2, y2); whoever returns one says which.
struct kaRect
{
    int x1;
    int y1;
    int x2;
    int y2;

    // Bounds around nothing yet, kept as the engine has always written them
    // (x1 has six nines, the others seven): callers see their width and
    // height, -10999998 and -19999998.
    static kaRect EmptyBounds() { return kaRect{999999, 9999999, -9999999, -9999999}; }

    // Grows these bounds to take in other's.
    void Widen(const kaRect& other)
    {
        if (other.x1 < x1)
            x1 = other.x1;
        if (other.y1 < y1)
            y1 = other.y1;
        if (other.x2 > x2)
            x2 = other.x2;
        if (other.y2 > y2)
            y2 = other.y2;
    }
};

#endif
