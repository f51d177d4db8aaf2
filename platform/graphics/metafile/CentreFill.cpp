/*
 * Turns contours into horizontal runs of pixels whose centres lie inside. MoveTo, LineTo and Close
 * gather edges, each with its direction and the rows it crosses; Render then sweeps down the rows,
 * sorts the crossings in each and reports the runs between them. Render also closes the last
 * contour and drops the edges, so an outline serves one call.
 */
#include "platform/graphics/metafile/CentreFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace metafile {

namespace {

// The first pixel whose centre lies beyond v: the pixels from there on have centres in (v, ...].
int FirstBeyond(double v) {
    const double first = std::floor(v + 0.5);
    // Clamped before the cast, as converting a double outside int's range is undefined.
    return static_cast<int>(std::clamp(first, -1e9, 1e9));
}

}  // namespace

void TCentreFill::MoveTo(double x, double y) {
    Close();
    startX_ = lastX_ = x;
    startY_ = lastY_ = y;
    open_ = true;
}

void TCentreFill::LineTo(double x, double y) {
    if (!open_) MoveTo(lastX_, lastY_);
    if (y != lastY_ && std::isfinite(x) && std::isfinite(y)) {
        // Stored with the smaller y first, so Render's divisor stays above zero; direction keeps
        // the way it was drawn for the winding count.
        TEdge edge = y > lastY_ ? TEdge{lastX_, lastY_, x, y, 1, 0, 0}
                                : TEdge{x, y, lastX_, lastY_, -1, 0, 0};
        // Rows whose centres lie in (y0, y1].
        edge.firstRow = FirstBeyond(edge.y0);
        edge.endRow = FirstBeyond(edge.y1);
        // An edge from y 0.6 to 1.4 gets firstRow and endRow 1: it passes no centre and is
        // dropped.
        if (edge.firstRow < edge.endRow) edges_.push_back(edge);
    }
    lastX_ = x;
    lastY_ = y;
}

void TCentreFill::Close() {
    // LineTo needs open_ still set here, or it would begin a new contour.
    if (open_ && (lastX_ != startX_ || lastY_ != startY_)) LineTo(startX_, startY_);
    open_ = false;
}

void TCentreFill::Render(bool winding, int left, int top, int right, int bottom,
                         const std::function<void(int, int, int)>& span) {
    Close();
    std::sort(edges_.begin(), edges_.end(),
              [](const TEdge& a, const TEdge& b) { return a.firstRow < b.firstRow; });
    std::vector<const TEdge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::size_t next = 0;
    int row = top;
    if (!edges_.empty()) row = std::max(top, edges_.front().firstRow);
    for (; row <= bottom; ++row) {
        while (next < edges_.size() && edges_[next].firstRow <= row)
            active.push_back(&edges_[next++]);
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [row](const TEdge* e) { return e->endRow <= row; }),
                     active.end());
        if (active.empty()) {
            if (next == edges_.size()) break;
            // One row short of the next edge, because continue still runs ++row.
            row = std::max(row, edges_[next].firstRow - 1);
            continue;
        }
        const double centre = row + 0.5;
        crossings.clear();
        for (const TEdge* e : active) {
            const double x = e->x0 + (centre - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            crossings.emplace_back(x, e->direction);
        }
        std::sort(crossings.begin(), crossings.end());
        int count = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            count += crossings[i].second;
            const bool inside = winding ? count != 0 : (i % 2 == 0);
            if (!inside) continue;
            // Centres in (x_i, x_i+1].
            const int first = std::max(left, FirstBeyond(crossings[i].first));
            // Crossings at 1.5 and 3.5 give pixels 2 to 3.
            const int last = std::min(right, FirstBeyond(crossings[i + 1].first) - 1);
            if (first <= last) span(row, first, last);
        }
    }
    edges_.clear();
}

}  // namespace metafile
