#include "platform/controls/ScreenPlacement.h"

#include <algorithm>
#include <limits>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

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

// The screen that holds the top-left corner of `bounds`, or the one nearest to it.
const QRect& HomeOf(QRect bounds, const QList<QRect>& screens) {
    const QRect* home = &screens.front();
    long long nearest = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        const long long distance = DistanceSquared(bounds.topLeft(), screen);
        if (distance < nearest) {
            nearest = distance;
            home = &screen;
        }
    }
    return *home;
}

bool OnAScreen(QRect bounds, const QList<QRect>& screens) {
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QRect& screen) { return screen.contains(bounds); });
}

QMargins FrameMarginsOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Fits its window when it shows and when its frame changes, until the user moves or resizes it.
class TScreenKeeper : public QObject {
public:
    explicit TScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Show) {
            Fit();
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                   FrameMarginsOf(window_) != applied_ && window_.size() == fittedSize_) {
            Fit();
        }
        return false;
    }

private:
    void Fit() {
        applied_ = FrameMarginsOf(window_);
        // Before the window manager frames the window, the frame of the window it belongs to is
        // the best guess of the one it will get.
        QMargins frame = applied_;
        if (frame.isNull() && window_.parentWidget())
            frame = FrameMarginsOf(*window_.parentWidget()->window());
        const QRect outer(window_.pos(), window_.size().grownBy(frame));
        const QRect placed =
            FittedOnScreen(outer, window_.minimumSizeHint().grownBy(frame), ScreenAreas());
        fittedSize_ = placed.size().shrunkBy(frame).expandedTo(window_.minimumSize());
        window_.resize(fittedSize_);
        window_.move(placed.topLeft());
    }

    QWidget& window_;
    QMargins applied_;
    QSize fittedSize_;
};

}  // namespace

QRect PlacedOnScreen(QRect bounds, const QList<QRect>& screens) {
    if (screens.isEmpty() || OnAScreen(bounds, screens)) return bounds;
    const QRect& home = HomeOf(bounds, screens);
    bounds.moveTo(Fitted(bounds.x(), bounds.width(), home.x(), home.width()),
                  Fitted(bounds.y(), bounds.height(), home.y(), home.height()));
    return bounds;
}

QRect FittedOnScreen(QRect bounds, QSize minimum, const QList<QRect>& screens) {
    if (screens.isEmpty() || OnAScreen(bounds, screens)) return bounds;
    const QRect& home = HomeOf(bounds, screens);
    bounds.setSize(bounds.size().boundedTo(home.size()).expandedTo(minimum));
    return PlacedOnScreen(bounds, {home});
}

QList<QRect> ScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    return areas;
}

void KeepOnScreen(QWidget& window) { new TScreenKeeper(window); }
