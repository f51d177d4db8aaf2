// The real program, started as a user starts it: on an X server (Xvfb), and with no display.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/X11Client.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct TChild {
    pid_t pid = -1;
    int stderrFd = -1;
};

// Starts `argv` with the environment less the named variables plus `extra`, in the folder `cwd`
// when one is given.
TChild Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& drop,
             const std::vector<std::string>& extra, bool captureStderr = false,
             const std::filesystem::path& cwd = {}) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool dropped = false;
        for (const std::string& name : drop) dropped |= text.rfind(name + "=", 0) == 0;
        if (!dropped) env.push_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (captureStderr) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    }
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    TChild child;
    if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (captureStderr) {
        close(pipeFds[1]);
        child.stderrFd = pipeFds[0];
    }
    return child;
}

// The wait status once the child has ended, or none after `limit`.
std::optional<int> WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    close(fd);
    return text;
}

// A program run to its end without a display, from the folder `cwd`: its exit status and what it
// wrote on each stream.
struct TFinished {
    std::optional<int> status;
    std::string out, err;
};

TFinished RunToEnd(const std::vector<std::string>& argv, const std::filesystem::path& cwd) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=") &&
            !text.starts_with("QT_QPA_PLATFORM="))
            env.push_back(text);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> envp;
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    int outFds[2], errFds[2];
    if (pipe2(outFds, O_CLOEXEC) != 0) return {};
    if (pipe2(errFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    const bool started =
        posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(outFds[1]);
    close(errFds[1]);
    TFinished finished;
    finished.out = ReadAll(outFds[0]);  // small enough for the pipe: no need to read both at once
    finished.err = ReadAll(errFds[0]);
    if (started) finished.status = WaitFor(pid, 10000ms);
    return finished;
}

// An X server of its own on a free display, stopped at the end of the scope.
class TXvfb {
public:
    explicit TXvfb(const std::string& screen = "1280x1024x24") {
        int fds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        server_ = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                         "-screen", "0", screen},
                        {}, {});
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        std::string number;
        if (poll(&ready, 1, 10000) > 0)
            number = ReadAll(fds[0]);
        else
            close(fds[0]);
        while (!number.empty() && number.back() == '\n') number.pop_back();
        if (!number.empty()) display_ = ":" + number;
    }
    ~TXvfb() {
        if (server_.pid > 0) {
            kill(server_.pid, SIGTERM);
            WaitFor(server_.pid, 5000ms);
        }
    }
    const std::string& Display() const { return display_; }

private:
    TChild server_;
    std::string display_;
};

// The program started on `display` with the given arguments and environment, and its window.
class TRunningProgram {
public:
    TRunningProgram(TX11& x11, const std::string& display, const std::vector<std::string>& args,
                    std::vector<std::string> environment = {},
                    const std::filesystem::path& cwd = {}, const char* program = OLED_PROGRAM)
        : x11_(x11) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        environment.push_back("QT_QPA_PLATFORM=xcb");
        environment.push_back("DISPLAY=" + display);
        program_ =
            Spawn(argv, {"QT_QPA_PLATFORM", "DISPLAY", "QT_SCALE_FACTOR"}, environment, false, cwd);
        for (int attempt = 0; program_.pid > 0 && attempt < 500 && !window_; ++attempt) {
            window_ = x11_.WindowOf(program_.pid);
            if (!window_) std::this_thread::sleep_for(20ms);
        }
    }
    ~TRunningProgram() {
        if (program_.pid <= 0) return;
        if (window_) x11_.RequestClose(*window_);
        if (!WaitFor(program_.pid, 10000ms)) {
            kill(program_.pid, SIGKILL);
            WaitFor(program_.pid, 5000ms);
        }
    }
    const std::optional<xcb_window_t>& Window() const { return window_; }
    pid_t Pid() const { return program_.pid; }

    std::string Title() {
        const std::vector<std::uint8_t> title = x11_.Property(*window_, "_NET_WM_NAME");
        return {title.begin(), title.end()};
    }
    // Waits until `done` holds, for a few seconds at most.
    bool Await(const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 250; ++attempt) {
            if (done()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return done();
    }

private:
    TX11& x11_;
    TChild program_;
    std::optional<xcb_window_t> window_;
};

// Without a window manager the window has no frame; with one, the frame is part of the bounds.
TEST(Startup, TheWindowOpensWithItsTitlePlaceAndIconAndClosingEndsWithZero) {
    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "with a window manager" : "without a window manager");
        if (framed && access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "no openbox";
        TXvfb server;
        if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
        TChild manager;
        if (framed)
            manager = Spawn({"/usr/bin/openbox"}, {"DISPLAY"}, {"DISPLAY=" + server.Display()});
        TX11 x11(server.Display());
        ASSERT_TRUE(x11.Connected());
        // Started only once the manager frames windows: one that has just started may drop the
        // program's map request, and the window would never show.
        if (framed) {
            ASSERT_TRUE(x11.AwaitWindowManager(10000ms)) << "the window manager frames no window";
        }
        ASSERT_EQ(x11.HasWindowManager(), framed);

        const TChild program = Spawn({OLED_PROGRAM}, {"QT_QPA_PLATFORM", "DISPLAY"},
                                     {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server.Display()});
        ASSERT_GT(program.pid, 0);
        std::optional<xcb_window_t> window;
        for (int attempt = 0; attempt < 500 && !window; ++attempt) {
            window = x11.WindowOf(program.pid);
            if (!window) std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(window) << "no window appeared";
        const std::vector<std::uint8_t> title = x11.Property(*window, "_NET_WM_NAME");
        EXPECT_EQ(std::string(title.begin(), title.end()), "OLED用データ変換ツール");
        // The application's title, from the executable's name, is what the desktop groups by.
        const std::vector<std::uint8_t> windowClass = x11.Property(*window, "WM_CLASS");
        EXPECT_EQ(std::string(windowClass.begin(), windowClass.end()),
                  std::string("oledcoe\0oledcoe\0", 16));
        // The frame extents and the fitted client area arrive a little after the window shows.
        xcb_rectangle_t bounds{};
        for (int attempt = 0; attempt < 100; ++attempt) {
            bounds = x11.OuterBounds(*window);
            if (bounds.x == 662 && bounds.y == 336 && bounds.width == 274 && bounds.height == 196)
                break;
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_EQ(bounds.x, 662);
        EXPECT_EQ(bounds.y, 336);
        EXPECT_EQ(bounds.width, 274);
        EXPECT_EQ(bounds.height, 196);
        // The icon our reader took from the program's resources: width, height, then the pixels.
        const std::vector<std::uint8_t> icon = x11.Property(*window, "_NET_WM_ICON");
        ASSERT_GE(icon.size(), 8u + 32 * 32 * 4);
        EXPECT_EQ(icon[0], 32);
        EXPECT_EQ(icon[4], 32);

        x11.RequestClose(*window);
        const std::optional<int> status = WaitFor(program.pid, 10000ms);
        if (!status) kill(program.pid, SIGKILL);
        if (manager.pid > 0) {
            kill(manager.pid, SIGTERM);
            WaitFor(manager.pid, 5000ms);
        }
        ASSERT_TRUE(status) << "the program did not end after its window was closed";
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
}

// The screen of 1280 x 800 is 640 x 400 at a scale factor of 2 and 853 x 533 at 1.5, where the
// window would hang off the right or bottom edge: it opens moved the least that puts it wholly on
// the screen. At 3 the screen is 426.7 x 266.7 window pixels, which Qt rounds up: the window
// still ends on the screen's last whole pixel. A picture pixel covers whole screen pixels: 1 x 1
// at 1.5 (the part shown stays the picture's top-left 128 x 32), n x n at n.
TEST(Startup, AtAnyScaleFactorTheWindowLiesOnTheScreenAndPicturePixelsAreSquares) {
    TXvfb server("1280x800x24");
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
    TX11 x11(server.Display());
    ASSERT_TRUE(x11.Connected());
    TTempDir dir;
    const auto checker = [](int x, int y) { return (x + y) % 2 ? clBlack : clWhite; };
    WriteBytes(dir / "checker.bmp", BitmapFile(200, 50, checker));
    const struct {
        const char* scale;
        xcb_rectangle_t bounds;  // in screen pixels
        int screenPixels;        // on a side, for one picture pixel
    } cases[] = {
        {"1", {662, 336, 274, 196}, 1}, {"1.5", {869, 504, 411, 294}, 1},
        {"2", {732, 408, 548, 392}, 2}, {"3", {456, 210, 822, 588}, 3},
        {"4", {184, 16, 1096, 784}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + c.scale);
        TRunningProgram program(x11, server.Display(), {dir / "checker.bmp"},
                                {std::string("QT_SCALE_FACTOR=") + c.scale});
        ASSERT_TRUE(program.Window()) << "no window appeared";
        const xcb_window_t window = *program.Window();
        xcb_rectangle_t bounds{};
        program.Await([&] {
            bounds = x11.OuterBounds(window);
            return bounds.x == c.bounds.x && bounds.y == c.bounds.y;
        });
        EXPECT_NEAR(bounds.x, c.bounds.x, 1);
        EXPECT_NEAR(bounds.y, c.bounds.y, 1);
        EXPECT_NEAR(bounds.width, c.bounds.width, 1);
        EXPECT_NEAR(bounds.height, c.bounds.height, 1);
        EXPECT_LE(bounds.x + bounds.width, 1280);
        EXPECT_LE(bounds.y + bounds.height, 800);
        EXPECT_GE(bounds.x, 0);
        EXPECT_GE(bounds.y, 0);

        // BitmapImage's place in the client area, scaled.
        const double scale = std::stod(c.scale);
        const int n = c.screenPixels;
        const xcb_rectangle_t area{
            static_cast<std::int16_t>(16 * scale), static_cast<std::int16_t>(8 * scale),
            static_cast<std::uint16_t>(128 * scale), static_cast<std::uint16_t>(32 * scale)};
        const auto expected = [&](int x, int y) -> std::optional<std::uint32_t> {
            if (x >= 128 * n || y >= 32 * n) return std::nullopt;  // the form shows there
            return checker(x / n, y / n) == clBlack ? 0x000000u : 0xFFFFFFu;
        };
        std::vector<std::uint32_t> pixels;
        const auto matches = [&] {
            pixels = x11.Pixels(window, area);
            if (pixels.size() != std::size_t{area.width} * area.height) return false;
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x) {
                    const std::optional<std::uint32_t> want = expected(x, y);
                    if (want && pixels[std::size_t(y) * area.width + x] != *want) return false;
                }
            return true;
        };
        EXPECT_TRUE(program.Await(matches)) << "the checker board is not drawn in even squares";
        EXPECT_EQ(program.Title(), "checker.bmp");
    }
}

// The process's window with the title, inside a frame or not.
std::optional<xcb_window_t> WindowTitled(TX11& x11, const std::string& display, pid_t pid,
                                         const std::string& title) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    std::vector<xcb_window_t> windows = {
        xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root};
    std::optional<xcb_window_t> found;
    for (int depth = 0; depth < 2 && !found; ++depth) {
        std::vector<xcb_window_t> children;
        for (const xcb_window_t parent : windows) {
            auto* tree =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr);
            for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i)
                children.push_back(xcb_query_tree_children(tree)[i]);
            free(tree);
        }
        for (const xcb_window_t child : children) {
            const std::vector<std::uint8_t> name = x11.Property(child, "_NET_WM_NAME");
            const std::vector<std::uint8_t> owner = x11.Property(child, "_NET_WM_PID");
            std::uint32_t ownerPid = 0;
            if (owner.size() == 4) std::memcpy(&ownerPid, owner.data(), 4);
            if (std::string(name.begin(), name.end()) == title &&
                ownerPid == static_cast<std::uint32_t>(pid))
                found = child;
        }
        windows = children;
    }
    xcb_disconnect(connection);
    return found;
}

// Under a window manager on a screen of 1280 x 800, at scale factors that make it small, the
// window's frame lies wholly on the screen, and so does the open dialog (Qt's own would be taller
// than the screen at 2): sized and moved onto it. At 4 the screen is 320 window pixels wide, less
// than the least the dialog can be: it keeps its left edge and title bar on the screen.
TEST(Startup, UnderAWindowManagerTheWindowAndItsDialogLieOnTheScreenAtAnyScaleFactor) {
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "no openbox";
    TXvfb server("1280x800x24");
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
    const TChild manager =
        Spawn({"/usr/bin/openbox"}, {"DISPLAY"}, {"DISPLAY=" + server.Display()});
    TX11 x11(server.Display());
    ASSERT_TRUE(x11.Connected());
    ASSERT_TRUE(x11.AwaitWindowManager(10000ms)) << "the window manager frames no window";
    TTempDir dir;
    WriteBytes(dir / "logo.bmp", BitmapFile(128, 32, [](int, int) { return clBlack; }));
    const auto onScreen = [](xcb_rectangle_t bounds, bool wholeWidth) {
        return bounds.width > 0 && bounds.x >= 0 && bounds.y >= 0 &&
               (!wholeWidth || bounds.x + bounds.width <= 1280) && bounds.y + bounds.height <= 800;
    };
    const auto text = [](xcb_rectangle_t r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
               "x" + std::to_string(r.height);
    };
    const auto framedOnScreen = [&](TRunningProgram& program, xcb_window_t window, bool whole) {
        xcb_rectangle_t bounds{};
        const bool placed = program.Await([&] {
            bounds = x11.OuterBounds(window);
            return !x11.Property(window, "_NET_FRAME_EXTENTS").empty() && onScreen(bounds, whole);
        });
        EXPECT_TRUE(placed) << text(bounds);
        return bounds;
    };
    for (const char* scale : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
        const std::string factor = std::string("QT_SCALE_FACTOR=") + scale;
        {
            TRunningProgram program(x11, server.Display(), {}, {factor});
            ASSERT_TRUE(program.Window()) << "no window appeared";
            framedOnScreen(program, *program.Window(), true);
        }
        // The dialog as the load button opens it, over a form of the window's bounds.
        TRunningProgram probe(x11, server.Display(), {dir / "logo.bmp"}, {factor}, {},
                              OLED_DIALOG_PROBE);
        std::optional<xcb_window_t> dialog;
        ASSERT_TRUE(probe.Await([&] {
            dialog = WindowTitled(x11, server.Display(), probe.Pid(), "開く");
            return dialog.has_value();
        })) << "no dialog appeared";
        const xcb_rectangle_t bounds = framedOnScreen(probe, *dialog, std::string(scale) != "4");
        if (std::string(scale) == "2") {
            EXPECT_GE(bounds.height, 800 - 4) << "as tall as the screen lets it be";
        }
        x11.RequestClose(*dialog);
    }
    kill(manager.pid, SIGTERM);
    WaitFor(manager.pid, 5000ms);
}

// oledcoe FILE opens the file once the window shows, as the dialog would; more than one is a
// usage error.
TEST(Startup, AFileNamedOnTheCommandLineIsOpenedAtStart) {
    TXvfb server;
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
    TX11 x11(server.Display());
    ASSERT_TRUE(x11.Connected());
    TTempDir dir;
    WriteBytes(dir / "logo.bmp",
               BitmapFile(128, 32, [](int x, int) { return x % 3 ? clWhite : clBlack; }));
    {
        TRunningProgram program(x11, server.Display(), {dir / "logo.bmp"});
        ASSERT_TRUE(program.Window());
        EXPECT_TRUE(program.Await([&] { return program.Title() == "logo.bmp"; }))
            << program.Title();
    }
    {
        // After -- an argument that looks like an option is a file.
        WriteBytes(dir / "-x.bmp", BitmapFile(128, 32, [](int, int) { return clBlack; }));
        TRunningProgram program(x11, server.Display(), {"--", "-x.bmp"}, {}, dir.Path());
        ASSERT_TRUE(program.Window());
        EXPECT_TRUE(program.Await([&] { return program.Title() == "-x.bmp"; })) << program.Title();
    }

    const TChild twice =
        Spawn({OLED_PROGRAM, dir / "a.bmp", dir / "b.bmp"}, {"QT_QPA_PLATFORM", "DISPLAY"},
              {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server.Display()}, true);
    ASSERT_GT(twice.pid, 0);
    const std::string said = ReadAll(twice.stderrFd);
    const std::optional<int> status = WaitFor(twice.pid, 10000ms);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    EXPECT_NE(said.find("usage: oledcoe [FILE]"), std::string::npos) << said;
}

// The options are answered before any display is needed; the window opens only without them.
TEST(Startup, HelpVersionAndUnknownOptionsAnswerWithoutOpeningTheWindow) {
    TTempDir dir;
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;  // what standard output starts with
        const char* err;  // what standard error holds
    } cases[] = {
        {{"--help"}, 0, "Usage: oledcoe [OPTION]... [FILE]\n", ""},
        {{"logo.bmp", "--help"}, 0, "Usage: oledcoe [OPTION]... [FILE]\n", ""},
        {{"--version"}, 0, "oledcoe (oledcoe) ", ""},
        {{"-x"}, 2, "", "oledcoe: unrecognised option '-x'\nTry 'oledcoe --help'.\n"},
        {{"--helpme"}, 2, "", "oledcoe: unrecognised option '--helpme'\n"},
        {{"-"}, 2, "", "oledcoe: unrecognised option '-'\n"},
        {{"--", "--help"}, 1, "", "oledcoe: cannot start: no display to show the window on"},
        {{"a.bmp", "b.bmp"}, 2, "", "usage: oledcoe [FILE]\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {OLED_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(c.args));
        const TFinished run = RunToEnd(argv, dir.Path());
        ASSERT_TRUE(run.status && WIFEXITED(*run.status));
        EXPECT_EQ(WEXITSTATUS(*run.status), c.status);
        EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
        if (*c.out == 0) {
            EXPECT_EQ(run.out, "");
        }
        if (*c.err == 0) {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    const TFinished version = RunToEnd({OLED_PROGRAM, "--version"}, dir.Path());
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << "one line";
    // Nothing is written where it starts: no COE file, no settings.
    EXPECT_EQ(EntriesOf(dir.Path()), std::vector<std::string>{});
}

// Without a display the program says why on standard error and ends with 1, not with a crash.
TEST(Startup, WithoutADisplayItSaysSoAndEndsWithOne) {
    std::string unused = ":77";
    while (std::filesystem::exists("/tmp/.X11-unix/X" + unused.substr(1))) unused += "7";
    for (const std::vector<std::string>& display :
         {std::vector<std::string>{}, std::vector<std::string>{"DISPLAY=" + unused}}) {
        std::vector<std::string> extra = display;
        extra.push_back("QT_QPA_PLATFORM=xcb");
        const TChild program =
            Spawn({OLED_PROGRAM}, {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}, extra, true);
        ASSERT_GT(program.pid, 0);
        const std::string said = ReadAll(program.stderrFd);
        const std::optional<int> status = WaitFor(program.pid, 10000ms);
        ASSERT_TRUE(status);
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        EXPECT_NE(said.find("oledcoe: cannot start: no display to show the window on"),
                  std::string::npos)
            << said;
    }
}

}  // namespace
