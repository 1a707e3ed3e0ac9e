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
};

#endif
