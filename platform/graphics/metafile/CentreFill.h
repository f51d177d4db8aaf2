#pragma once

#include <functional>
#include <vector>

// Filling without smoothing, as the window's painter fills: a pixel is inside when its centre is,
// a centre on a left or top edge outside and one on a right or bottom edge inside. Smoothing
// rasterisers weigh the area a shape covers; this takes the centres, so that a shape of a pixel
// or two still shows where the window shows it.

namespace metafile {

class TCentreFill {
public:
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Close();

    // Calls span(y, first, last) for each run of inside pixels, by the winding (else the
    // alternate) rule, within the columns [left, right] and rows [top, bottom].
    void Render(bool winding, int left, int top, int right, int bottom,
                const std::function<void(int y, int first, int last)>& span);

private:
    struct TEdge {
        double x0, y0, x1, y1;  // y0 < y1
        int direction;
        int firstRow, endRow;
    };
    std::vector<TEdge> edges_;
    double startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
    bool open_ = false;
};

}  // namespace metafile
