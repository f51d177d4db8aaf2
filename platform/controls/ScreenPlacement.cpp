#include "platform/controls/ScreenPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#if OLED_HAVE_XCB
#include <xcb/xcb.h>
#endif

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

#if OLED_HAVE_XCB
xcb_connection_t* X11Connection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif

// The frame the window manager drew around the window, in the screen's own pixels, as it says
// on the window; none off X11 or before the window is framed.
std::optional<QMargins> NativeFrameOf(const QWidget& window) {
#if OLED_HAVE_XCB
    xcb_connection_t* connection = X11Connection();
    const WId id = window.internalWinId();
    if (!connection || id == 0) return std::nullopt;
    constexpr const char kName[] = "_NET_FRAME_EXTENTS";
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
    const xcb_atom_t extents = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(atom);
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    auto* reply =
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(id),
                                                extents, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr);
    std::optional<QMargins> frame;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        frame = QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                         static_cast<int>(sides[1]), static_cast<int>(sides[3]));
    }
    free(reply);
    return frame;
#else
    (void)window;
    return std::nullopt;
#endif
}

// The size of the whole X screen in its own pixels; none off X11.
std::optional<QSize> NativeDesktopSize() {
#if OLED_HAVE_XCB
    if (xcb_connection_t* connection = X11Connection()) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (screen) return QSize(screen->width_in_pixels, screen->height_in_pixels);
    }
#endif
    return std::nullopt;
}

// The widget pixels by which a side of the native frame is wider than Qt's rounded one.
int Slack(int native, int rounded, qreal factor) {
    return std::max(0, static_cast<int>(std::ceil(native / factor - rounded - 1e-9)));
}

// What the window's frame needs beyond the margins Qt gives it.
QMargins FrameSlackOf(const QWidget& window) {
    const std::optional<QMargins> native = NativeFrameOf(window);
    if (!native) return {};
    const qreal factor = window.devicePixelRatioF();
    const QMargins rounded = FrameMarginsOf(window);
    return {Slack(native->left(), rounded.left(), factor),
            Slack(native->top(), rounded.top(), factor),
            Slack(native->right(), rounded.right(), factor),
            Slack(native->bottom(), rounded.bottom(), factor)};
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
        QMargins rounded = applied_;
        QMargins slack = FrameSlackOf(window_);
        if (rounded.isNull() && window_.parentWidget()) {
            rounded = FrameMarginsOf(*window_.parentWidget()->window());
            slack = FrameSlackOf(*window_.parentWidget()->window());
        }
        const QMargins frame = rounded + slack;
        const QPoint beyond(slack.left(), slack.top());  // where the frame really starts
        const QRect outer(window_.pos() - beyond, window_.size().grownBy(frame));
        const QRect placed =
            FittedOnScreen(outer, window_.minimumSizeHint().grownBy(frame), ScreenAreas());
        fittedSize_ = placed.size().shrunkBy(frame).expandedTo(window_.minimumSize());
        window_.resize(fittedSize_);
        window_.move(placed.topLeft() + beyond);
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

// A screen's top-left corner is where the X server has it; its size in widget pixels is the
// screen's own size divided by the factor and rounded. Its own size is at most that times the
// factor, and it ends where the desktop or the next screen to its right or below begins.
QList<QRect> ScreenAreas() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const std::optional<QSize> desktop = NativeDesktopSize();
    QList<QRect> areas;
    for (const QScreen* screen : screens) {
        const QRect geometry = screen->geometry();
        QRect area = screen->availableGeometry();
        const qreal factor = screen->devicePixelRatio();
        if (desktop && factor != 1) {
            const QPoint origin = geometry.topLeft();
            int right = origin.x() + static_cast<int>(std::lround(geometry.width() * factor));
            int bottom = origin.y() + static_cast<int>(std::lround(geometry.height() * factor));
            right = std::min(right, desktop->width());
            bottom = std::min(bottom, desktop->height());
            for (const QScreen* other : screens) {
                const QPoint next = other->geometry().topLeft();
                if (next.x() > origin.x() && next.y() < bottom && next.y() >= origin.y())
                    right = std::min(right, next.x());
                if (next.y() > origin.y() && next.x() < right && next.x() >= origin.x())
                    bottom = std::min(bottom, next.y());
            }
            const QRect whole(origin, QSize(static_cast<int>((right - origin.x()) / factor),
                                            static_cast<int>((bottom - origin.y()) / factor)));
            area = area.intersected(whole);
        }
        areas.push_back(area);
    }
    return areas;
}

QPoint PlacedOnScreen(const QWidget& window, QRect bounds) {
    const QMargins slack = FrameSlackOf(window);
    const QRect outer = bounds.marginsAdded(slack);
    const QRect placed = PlacedOnScreen(outer, ScreenAreas());
    if (placed == outer) return bounds.topLeft();
    return placed.topLeft() + QPoint(slack.left(), slack.top());
}

void KeepOnScreen(QWidget& window) { new TScreenKeeper(window); }
