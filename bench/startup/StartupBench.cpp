// Start-up of a window program as a person sees it: from the start of the process until the
// window's first paint reaches the screen, and the process's peak memory.
//
//   DISPLAY=:n startup_probe <program>
//
// Prints "<milliseconds to first paint> <peak resident KiB> <exit code>" on one line. The window
// is closed as a window manager closes it.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

xcb_connection_t* gX = nullptr;

xcb_atom_t Atom(const char* name) {
    auto* reply =
        xcb_intern_atom_reply(gX, xcb_intern_atom(gX, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

std::uint32_t PidOf(xcb_window_t window, xcb_atom_t pidAtom) {
    auto* reply = xcb_get_property_reply(
        gX, xcb_get_property(gX, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::uint32_t pid = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&pid, xcb_get_property_value(reply), 4);
    free(reply);
    return pid;
}

// The viewable top-level window of the process.
std::optional<xcb_window_t> WindowOf(pid_t pid, xcb_window_t root, xcb_atom_t pidAtom) {
    auto* tree = xcb_query_tree_reply(gX, xcb_query_tree(gX, root), nullptr);
    std::optional<xcb_window_t> found;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t window = xcb_query_tree_children(tree)[i];
        if (PidOf(window, pidAtom) != static_cast<std::uint32_t>(pid)) continue;
        auto* attributes =
            xcb_get_window_attributes_reply(gX, xcb_get_window_attributes(gX, window), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) found = window;
        free(attributes);
    }
    free(tree);
    return found;
}

// Whether anything but the black of the empty screen shows where the window is.
bool Painted(xcb_window_t root, xcb_window_t window) {
    auto* geometry = xcb_get_geometry_reply(gX, xcb_get_geometry(gX, window), nullptr);
    if (!geometry) return false;
    auto* image =
        xcb_get_image_reply(gX,
                            xcb_get_image(gX, XCB_IMAGE_FORMAT_Z_PIXMAP, root, geometry->x,
                                          geometry->y, geometry->width, geometry->height, ~0u),
                            nullptr);
    free(geometry);
    bool painted = false;
    if (image) {
        const std::uint8_t* data = xcb_get_image_data(image);
        for (int i = 0; i < xcb_get_image_data_length(image) && !painted; ++i) painted = data[i];
    }
    free(image);
    return painted;
}

void RequestClose(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_PROTOCOLS");
    message.data.data32[0] = Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(gX, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(gX);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program>\n", argv[0]);
        return 2;
    }
    gX = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(gX)) {
        std::fprintf(stderr, "%s: no display\n", argv[0]);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(gX)).data->root;
    const xcb_atom_t pidAtom = Atom("_NET_WM_PID");

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    char* args[] = {argv[1], nullptr};
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[1]);
        return 2;
    }
    std::optional<xcb_window_t> window;
    double firstPaintMs = -1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (!window) window = WindowOf(pid, root, pidAtom);
        if (window && Painted(root, *window)) {
            firstPaintMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (window)
        RequestClose(*window);
    else
        kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    xcb_disconnect(gX);
    std::printf("%.1f %ld %d\n", firstPaintMs, usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return firstPaintMs < 0 ? 1 : 0;
}
