#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Looks at another program's windows on an X server as a window manager or a person would: shared
// by the start-up test and the start-up benchmark, which watch the same window.
class TX11 {
public:
    // Connects to `display`, or to the one DISPLAY names when it is empty.
    explicit TX11(const std::string& display = {});
    ~TX11();
    TX11(const TX11&) = delete;
    TX11& operator=(const TX11&) = delete;

    bool Connected() const;

    xcb_atom_t Atom(const char* name);
    std::vector<std::uint8_t> Property(xcb_window_t window, const char* name);

    // The shown top-level window of the process, once it has a title; a window manager puts
    // it inside a frame window of its own.
    std::optional<xcb_window_t> WindowOf(pid_t pid);

    // The window's outer bounds on the screen: its own place and size widened by the frame the
    // window manager says it drew.
    xcb_rectangle_t OuterBounds(xcb_window_t window);

    // Whether anything but the black of an empty screen shows where the window is.
    bool Painted(xcb_window_t window);

    // What the screen shows of the window's `area` (in its own pixels, frame left out), a row at a
    // time, as 0x00RRGGBB; empty when the window is gone or the area is not on the screen.
    std::vector<std::uint32_t> Pixels(xcb_window_t window, xcb_rectangle_t area);

    // A window manager that frames windows says so on the root window.
    bool HasWindowManager();
    // Waits until the window manager frames the windows mapped from now on, for `limit` at most.
    // A manager says so on the root window before its event loop runs, and one that has just
    // started (openbox does) drops the map requests that arrive in between: a window mapped then
    // stays unmapped for good. So a probe window is mapped, and mapped again while it is not
    // framed, until the manager frames it.
    bool AwaitWindowManager(std::chrono::milliseconds limit);

    // What the close button of a window manager sends.
    void RequestClose(xcb_window_t window);

private:
    xcb_window_t Root();
    std::optional<xcb_window_t> WindowOf(pid_t pid, xcb_window_t parent, int depth);
    // The window's own place and size on the screen, frame left out; none when it is gone.
    std::optional<xcb_rectangle_t> ScreenArea(xcb_window_t window);

    xcb_connection_t* connection_;
};
