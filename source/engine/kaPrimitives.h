#ifndef KA_PRIMITIVES_H
#define KA_PRIMITIVES_H

#include <SDL.h>

#include <functional>

class kaGuiSurface;

// Drawing routines on an engine surface. Each takes either a pixel value in
// the surface's format or red, green and blue bytes; the alpha forms blend
// with 0 (nothing) to 255 (opaque). Rectangles are two inclusive corners in
// either order. Everything stays inside the surface's clip rectangle except
// DoLine, whose plot function decides.
class kaPrimitives
{
public:
    typedef void (*PlotFunction)(kaGuiSurface* surface, int x, int y, Uint32 color);
    // Called with the two ends of one segment of a curve.
    typedef std::function<void(int x1, int y1, int x2, int y2)> SegmentFunction;

    static void HLine(kaGuiSurface* surface, int x1, int x2, int y, Uint32 color);
    static void HLine(kaGuiSurface* surface, int x1, int x2, int y, Uint8 r, Uint8 g, Uint8 b);
    static void VLine(kaGuiSurface* surface, int x, int y1, int y2, Uint32 color);
    static void VLine(kaGuiSurface* surface, int x, int y1, int y2, Uint8 r, Uint8 g, Uint8 b);
    static void Line(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color);
    static void Line(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b);
    static void DoLine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, PlotFunction plot);
    static void DoLine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                       PlotFunction plot);
    static void LineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, Uint8 alpha);
    static void LineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                          Uint8 alpha);
    static void Rect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color);
    static void Rect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b);
    static void FilledRect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color);
    static void FilledRect(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b);
    static void HLineAlpha(kaGuiSurface* surface, int x1, int x2, int y, Uint32 color, Uint8 alpha);
    static void HLineAlpha(kaGuiSurface* surface, int x1, int x2, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha);
    static void VLineAlpha(kaGuiSurface* surface, int x, int y1, int y2, Uint32 color, Uint8 alpha);
    static void VLineAlpha(kaGuiSurface* surface, int x, int y1, int y2, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha);
    static void RectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, Uint8 alpha);
    static void RectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                          Uint8 alpha);
    static void FilledRectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, Uint8 alpha);
    static void FilledRectAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                                Uint8 alpha);
    static void AALine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color);
    static void AALine(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b);
    static void AALineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint32 color, Uint8 alpha);
    static void AALineAlpha(kaGuiSurface* surface, int x1, int y1, int x2, int y2, Uint8 r, Uint8 g, Uint8 b,
                            Uint8 alpha);
    // Cubic curves from (x1, y1) to (x2, y2) bent by two control points, cut
    // into 2^steps pieces (steps limited to 1...15).
    static void Bezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2,
                       int steps, Uint32 color);
    static void Bezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2,
                       int steps, Uint8 r, Uint8 g, Uint8 b);
    static void BezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                            int y2, int steps, Uint32 color, Uint8 alpha);
    static void BezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                            int y2, int steps, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha);
    static void AABezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2,
                         int steps, Uint32 color);
    static void AABezier(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2,
                         int steps, Uint8 r, Uint8 g, Uint8 b);
    static void AABezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                              int y2, int steps, Uint32 color, Uint8 alpha);
    static void AABezierAlpha(kaGuiSurface* surface, int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2,
                              int y2, int steps, Uint8 r, Uint8 g, Uint8 b, Uint8 alpha);
    // The walk under every curve: segment is called for each piece whose
    // two ends fall on different pixels.
    static void DoBezier(int x1, int y1, int cx1, int cy1, int cx2, int cy2, int x2, int y2, int steps,
                         const SegmentFunction& segment);

private:
    static int ClipEncode(int x, int y, int left, int top, int right, int bottom);
    // Cuts the line to the surface's clip rectangle in place; false when
    // nothing of it is inside.
    static bool ClipLine(kaGuiSurface* surface, int& x1, int& y1, int& x2, int& y2);
    // Orders the corners and cuts them to the clip rectangle; false when
    // nothing is left.
    static bool ClipRect(kaGuiSurface* surface, int& x1, int& y1, int& x2, int& y2);
};

#endif
