#include "platform/controls/ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace {

long long DistanceSquared(QPoint point, QRect area) {
    const long long dx = std::max({area.left() - point.x(), 0, point.x() - area.right()});
    const long long dy = std::max({area.top() - point.y(), 0, point.y() - area.bottom()});
    return dx * dx + dy * dy;
}

// The nearer end of the range that `start` must lie in for `length` to fit between first and
// first + room.
int Fitted(int start, int length, int first, int room) {
    if (length >= room) return first;
    return std::clamp(start, first, first + room - length);
}

}  // namespace

QRect PlacedOnScreen(QRect bounds, const QList<QRect>& screens) {
    if (screens.isEmpty()) return bounds;
    for (const QRect& screen : screens)
        if (screen.contains(bounds)) return bounds;
    const QRect* home = nullptr;
    long long nearest = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        const long long distance = DistanceSquared(bounds.topLeft(), screen);
        if (distance < nearest) {
            nearest = distance;
            home = &screen;
        }
    }
    bounds.moveTo(Fitted(bounds.x(), bounds.width(), home->x(), home->width()),
                  Fitted(bounds.y(), bounds.height(), home->y(), home->height()));
    return bounds;
}
