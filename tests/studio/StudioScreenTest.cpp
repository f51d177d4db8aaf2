// The real studio under an X server of the test's own: the window shows, and its panel preview is
// the picture oled2coe --preview-png makes of the same settings, pixel for pixel.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/X11Client.h"
#include "tests/fixtures/TestSupport.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Starts the program at the path argv[0], with no search of PATH, and returns its process id or
// -1. It gets this process's environment less the variables dropped below, plus the extra ones.
// displayFd only decides whether standard error is silenced; the descriptor itself reaches the
// child by plain inheritance.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
            int displayFd = -1) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool dropped = false;
        // These would let the tester's own desktop, scaling, settings or language into the result.
        // They are removed, not just followed by new values, as a name given twice may be read
        // either way. The equals sign keeps LANG from matching LANGUAGE.
        for (const char* name : {"QT_QPA_PLATFORM=", "DISPLAY=", "QT_SCALE_FACTOR=",
                                 "XDG_CONFIG_HOME=", "LC_ALL=", "LANGUAGE=", "LANG="})
            dropped |= text.rfind(name, 0) == 0;
        if (!dropped) env.push_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> args, envp;
    // The pointers lead into the strings of argv and env, so both vectors must stay unchanged
    // until the spawn is done; env is complete before its pointers are taken.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The original descriptor closes on exec, but the copy made here stays open as the child's
    // standard error.
    if (displayFd < 0) posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(devNull);
    return pid;
}

// Asks the process to end, gives it 250 tries of 20 ms, about five seconds, then kills it. Each
// way out has waited for the child, so no zombie stays. The first check matters: kill takes 0 or
// -1 as a whole group of processes, not one.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int attempt = 0; attempt < 250; ++attempt) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An X server of its own on a free display.
class TXvfb {
public:
    // The server picks a free display itself and writes its number into the pipe. If it can't be
    // started or says nothing within ten seconds, the display stays empty, which the test takes as
    // its sign to skip.
    TXvfb() {
        int fds[2];
        if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
        // Only the reading end closes on exec; the server must inherit the writing end, whose
        // number it is given as an argument.
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        pid_ = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                      "-screen", "0", "1400x1000x24"},
                     {}, fds[1]);
        // Our copy of the writing end has to go, or the read below would never see the end of the
        // pipe.
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        std::string number;
        char buffer[32];
        if (poll(&ready, 1, 10000) > 0)
            for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;)
                number.append(buffer, static_cast<std::size_t>(got));
        close(fds[0]);
        while (!number.empty() && number.back() == '\n') number.pop_back();
        // The text 99 with its line break becomes the display :99.
        if (!number.empty()) display_ = ":" + number;
    }
    ~TXvfb() { Stop(pid_); }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Where `part` lies in `whole` (both 0x00RRGGBB rows), if anywhere.
std::optional<std::pair<int, int>> Find(const std::vector<std::uint32_t>& whole, int width,
                                        int height, const QImage& part) {
    // Tries each place from the top left and returns the first match. A part larger than the whole
    // never enters the loops, so the answer is empty.
    for (int top = 0; top + part.height() <= height; ++top)
        for (int left = 0; left + part.width() <= width; ++left) {
            bool same = true;
            for (int y = 0; y < part.height() && same; ++y)
                for (int x = 0; x < part.width(); ++x)
                    if (whole[static_cast<std::size_t>((top + y) * width + left + x)] !=
                        (part.pixel(x, y) & 0xFFFFFF)) {
                        same = false;
                        break;
                    }
            if (same) return std::pair{left, top};
        }
    return std::nullopt;
}

TEST(StudioScreen, ThePreviewIsThePreviewPngOfTheSameSettings) {
    TXvfb server;
    if (server.Display().empty()) GTEST_SKIP() << "no Xvfb to start";
    TX11 x11(server.Display());
    ASSERT_TRUE(x11.Connected());
    TTempDir folder;
    // A picture of a few shapes: what the panel lights is easy to tell from the rest.
    QImage picture(150, 40, QImage::Format_RGB32);
    // The greys 30 and 230 lie on either side of the threshold of 100. Pixel (0,0) is dark by the
    // first rule, (6,0) light by both, and the second rule scatters single dots that make a chance
    // match unlikely.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 150; ++x)
            picture.setPixel(x, y,
                             (x / 6 + y / 5) % 3 == 0 || x * y % 17 == 1 ? qRgb(30, 30, 30)
                                                                         : qRgb(230, 230, 230));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder / "shapes.png")));
    // The studio's remembered settings: a threshold, blue, zoom 3.
    std::filesystem::create_directories(folder.Path() / "config/oledcoe");
    // These values and the converter's options below describe the same picture and must change
    // together: threshold 100, blue and zoom 3.
    WriteText(folder / "config/oledcoe/oledcoe-studio.conf",
              "[ink]\nrule=1\nthreshold=100\n[preview]\ncolour=1\nzoom=3\n");
    const std::string expected = folder / "expected.png";
    const pid_t converter = Spawn(
        {OLED2COE_PROGRAM, "--quiet", "--threshold", "100", "--panel-colour", "blue", "--zoom", "3",
         "--preview-png", expected, "-o", folder / "x.coe", folder / "shapes.png"},
        {});
    int status = 0;
    // The converter has to be finished before its picture is loaded.
    ASSERT_EQ(waitpid(converter, &status, 0), converter);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QImage preview(QString::fromStdString(expected));
    ASSERT_FALSE(preview.isNull());

    // The settings folder is the one written above, and the display is the test's own server.
    const pid_t studio = Spawn({OLED_STUDIO, folder / "shapes.png"},
                               {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + server.Display(),
                                "XDG_CONFIG_HOME=" + (folder / "config"), "LC_ALL=C"});
    ASSERT_GT(studio, 0);
    std::optional<xcb_window_t> window;
    // The window comes up some time after the start, so it is looked for every 20 ms, for about
    // ten seconds.
    for (int attempt = 0; attempt < 500 && !window; ++attempt) {
        window = x11.WindowOf(studio);
        if (!window) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(window) << "no window appeared";
    std::optional<std::pair<int, int>> found;
    // A window can be there before it is painted, so the search is repeated with fresh pixels, up
    // to 100 times at 50 ms.
    for (int attempt = 0; attempt < 100 && !found; ++attempt) {
        const xcb_rectangle_t bounds = x11.OuterBounds(*window);
        const std::vector<std::uint32_t> pixels =
            x11.Pixels(*window, {0, 0, bounds.width, bounds.height});
        // Find indexes the pixels by these bounds, so a read of any other size is passed over and
        // tried again.
        if (pixels.size() == static_cast<std::size_t>(bounds.width) * bounds.height)
            found = Find(pixels, bounds.width, bounds.height, preview);
        if (!found) std::this_thread::sleep_for(50ms);
    }
    Stop(studio);
    EXPECT_TRUE(found) << "the window shows no " << preview.width() << " x " << preview.height()
                       << " picture equal to --preview-png's";
}

}  // namespace
