/*
 * Asks an X server about windows of other programs over one XCB connection, the only state the
 * object keeps. Queries send a request and block for its reply; a failed request gives a null
 * reply, which becomes an empty or zero result, XCB_ATOM_NONE or false. A window id comes from
 * WindowOf, and the geometry and pixel methods then go through ScreenArea, so they follow the
 * window as it moves. Requests without a reply need a flush to leave the client's buffer.
 */
#include "support/X11Client.h"

#include <cstdlib>
#include <cstring>
#include <thread>

// xcb_connect returns a connection object even when it fails, so failure shows only in
// Connected(), which must be checked before any method that needs Root().
TX11::TX11(const std::string& display)
    : connection_(xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr)) {}

TX11::~TX11() { xcb_disconnect(connection_); }

bool TX11::Connected() const { return !xcb_connection_has_error(connection_); }

xcb_atom_t TX11::Atom(const char* name) {
    // Interns the name if the server lacks it (only_if_exists is 0), so XCB_ATOM_NONE means that
    // the request failed.
    auto* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return atom;
}

std::vector<std::uint8_t> TX11::Property(xcb_window_t window, const char* name) {
    // Any type is accepted and nothing is deleted. The length counts 4-byte units, so up to 4 MiB
    // is read.
    auto* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20),
        nullptr);
    std::vector<std::uint8_t> bytes;
    if (reply) {
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        // The value lies inside the reply, so it is copied out before the reply is freed; the
        // length is in bytes.
        bytes.assign(data, data + xcb_get_property_value_length(reply));
    }
    free(reply);
    return bytes;
}

// Depth 2 covers the root's children and their children: a client without a frame, or one inside a
// frame window.
std::optional<xcb_window_t> TX11::WindowOf(pid_t pid) { return WindowOf(pid, Root(), 2); }

std::optional<xcb_rectangle_t> TX11::ScreenArea(xcb_window_t window) {
    auto* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    // Geometry gives a position relative to the parent, which may be a frame, so the window's own
    // corner (0, 0) is translated to root coordinates instead.
    auto* place = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, Root(), 0, 0), nullptr);
    std::optional<xcb_rectangle_t> area;
    if (geometry && place)
        area = xcb_rectangle_t{place->dst_x, place->dst_y, geometry->width, geometry->height};
    free(geometry);
    free(place);
    return area;
}

xcb_rectangle_t TX11::OuterBounds(xcb_window_t window) {
    const std::optional<xcb_rectangle_t> area = ScreenArea(window);
    if (!area) return {};
    std::uint32_t frame[4] = {0, 0, 0, 0};  // left, right, top, bottom
    const std::vector<std::uint8_t> extents = Property(window, "_NET_FRAME_EXTENTS");
    // Four 32-bit values make 16 bytes; without the property the frame stays zero. A window at
    // (100, 80) of 274 x 196 with extents 1, 1, 20, 5 gives (99, 60) and 276 x 221.
    if (extents.size() == sizeof frame) std::memcpy(frame, extents.data(), sizeof frame);
    return {static_cast<std::int16_t>(area->x - static_cast<int>(frame[0])),
            static_cast<std::int16_t>(area->y - static_cast<int>(frame[2])),
            static_cast<std::uint16_t>(area->width + frame[0] + frame[1]),
            static_cast<std::uint16_t>(area->height + frame[2] + frame[3])};
}

bool TX11::Painted(xcb_window_t window) {
    const std::optional<xcb_rectangle_t> area = ScreenArea(window);
    if (!area) return false;
    // Read from the root, so that what covers the window counts too. An area reaching past the
    // screen's edge makes the request fail, which reads as not painted.
    auto* image =
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), area->x,
                                          area->y, area->width, area->height, ~0u),
                            nullptr);
    bool painted = false;
    if (image) {
        const std::uint8_t* data = xcb_get_image_data(image);
        for (int i = 0; i < xcb_get_image_data_length(image) && !painted; ++i) painted = data[i];
    }
    free(image);
    return painted;
}

std::vector<std::uint32_t> TX11::Pixels(xcb_window_t window, xcb_rectangle_t area) {
    const std::optional<xcb_rectangle_t> place = ScreenArea(window);
    if (!place) return {};
    auto* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(),
                      static_cast<std::int16_t>(place->x + area.x),
                      static_cast<std::int16_t>(place->y + area.y), area.width, area.height, ~0u),
        nullptr);
    std::vector<std::uint32_t> pixels;
    const std::size_t count = std::size_t{area.width} * area.height;
    // A screen of depth 24 or 32 holds a pixel in four bytes.
    if (image && static_cast<std::size_t>(xcb_get_image_data_length(image)) == count * 4) {
        pixels.resize(count);
        std::memcpy(pixels.data(), xcb_get_image_data(image), count * 4);
        // The top byte holds no colour, so it is cleared to let pixels compare equal.
        for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    }
    free(image);
    return pixels;
}

bool TX11::HasWindowManager() { return !Property(Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }

bool TX11::AwaitWindowManager(std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    // One deadline covers both waits: time spent on the first is taken from the second.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!HasWindowManager()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(10ms);
    }
    const xcb_window_t probe = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe, Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    bool framed = false;
    for (int round = 0; !framed && std::chrono::steady_clock::now() < end; ++round) {
        if (round % 20 == 0) {  // every 200 ms: a request the manager dropped is asked again
            // Mapping a window that is already mapped does nothing, so it is unmapped first to
            // make the next map a new request.
            xcb_unmap_window(connection_, probe);
            xcb_map_window(connection_, probe);
            xcb_flush(connection_);
        }
        std::this_thread::sleep_for(10ms);
        auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, probe), nullptr);
        // A framing manager reparents the probe into its frame, so a parent other than the root is
        // the sign.
        framed = tree && tree->parent != Root();
        free(tree);
    }
    xcb_destroy_window(connection_, probe);
    xcb_flush(connection_);
    return framed;
}

void TX11::RequestClose(xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("WM_PROTOCOLS");
    message.data.data32[0] = Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window. That client decides whether to close.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

xcb_window_t TX11::Root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

std::optional<xcb_window_t> TX11::WindowOf(pid_t pid, xcb_window_t parent, int depth) {
    auto* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr);
    std::optional<xcb_window_t> found;
    for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !found; ++i) {
        const xcb_window_t window = xcb_query_tree_children(tree)[i];
        const std::vector<std::uint8_t> owner = Property(window, "_NET_WM_PID");
        auto* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped, so a window inside a
        // hidden frame does not count.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        std::uint32_t ownerPid = 0;
        if (owner.size() == 4) std::memcpy(&ownerPid, owner.data(), 4);
        if (viewable && ownerPid == static_cast<std::uint32_t>(pid) &&
            !Property(window, "_NET_WM_NAME").empty())
            found = window;
        else if (depth > 1)
            found = WindowOf(pid, window, depth - 1);
    }
    free(tree);
    return found;
}
