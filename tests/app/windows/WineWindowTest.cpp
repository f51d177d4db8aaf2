// The window program built for Windows, run under wine on an X server of the test's own and driven
// from a second Windows process (window_driver.exe) as a person would drive it; what it shows and
// writes is held against what the Linux window shows and writes for the same files.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "core/Exception.h"
#include "platform/graphics/Graphics.h"
#include "tests/app/PictureFiles.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/JapaneseTexts.h"
#include "tests/fixtures/TestSupport.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Black, near-white (ink), a colour and white, spread so that a turn or a shift shows.
TColor Pattern(int x, int y) {
    if ((x * 5 + y * 3) % 7 == 0) return clBlack;
    if ((x + 3 * y) % 13 == 0) return RGB(255, 254, 255);
    if ((x ^ y) % 11 == 0) return RGB(30, 200, 90);
    return clWhite;
}

// The path as wine's programs see it: the Unix root is drive Z:.
std::string WinePath(const fs::path& path) {
    std::string text = "Z:" + fs::absolute(path).string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

struct TRun {
    int status = -1;
    std::vector<std::string> lines;  // what the driver wrote
    std::string err;                 // what the programs wrote on standard error
    std::string Text() const {
        std::string text = err;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }
    // The lines that begin with `word`.
    std::vector<std::string> Lines(const std::string& word) const {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line == word || line.rfind(word + " ", 0) == 0)
                found.push_back(line.substr(std::min(line.size(), word.size() + 1)));
        return found;
    }
};

// Runs `argv` with `env` added to ours, up to `limit`; its standard output in lines.
TRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                std::chrono::seconds limit) {
    std::vector<std::string> environment = env;
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    char errName[] = "/tmp/oledcoe-wine-err-XXXXXX";
    const int errFd = mkstemp(errName);
    if (errFd < 0) return {};
    unlink(errName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    pid_t pid = -1;
    const bool started =
        posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    TRun run;
    if (!started) {
        close(out[0]);
        close(errFd);
        return run;
    }
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    char buffer[4096];
    for (ssize_t got;
         (got = pread(errFd, buffer, sizeof buffer, static_cast<off_t>(run.err.size()))) > 0;)
        run.err.append(buffer, static_cast<std::size_t>(got));
    close(errFd);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        run.lines.push_back(line);
    }
    return run;
}

// The Windows build: OLED_WINDOWS_DIR, else the checkout's build/windows (where tools/windows puts
// the programs) beside build/windows-build (its build tree, which holds the driver).
std::optional<fs::path> WindowsFile(const std::string& name) {
    const char* dir = std::getenv("OLED_WINDOWS_DIR");
    const fs::path root = dir && *dir ? fs::path(dir) : fs::path(OLED_SOURCE_DIR) / "build/windows";
    const fs::path tree = root.parent_path() / (root.filename().string() + "-build");
    std::error_code error;
    for (const fs::path& candidate :
         {root / name, root / "app" / name, root / "tests/app/windows" / name, tree / "app" / name,
          tree / "tests/app/windows" / name})
        if (fs::is_regular_file(candidate, error)) return candidate;
    return std::nullopt;
}

// An X server, a wine prefix and the two programs, shared by every test of the suite: a prefix
// takes wine some seconds to make.
class TWineSession {
public:
    TWineSession() {
        program_ = WindowsFile("oledcoe.exe");
        driver_ = WindowsFile("window_driver.exe");
        if (!program_ || !driver_) {
            why_ = "no Windows build (oledcoe.exe, window_driver.exe) in OLED_WINDOWS_DIR";
            return;
        }
        if (access("/usr/bin/wine", X_OK) != 0 || access("/usr/bin/Xvfb", X_OK) != 0) {
            why_ = "wine or Xvfb is not installed";
            return;
        }
        Begin();
    }
    ~TWineSession() { End(); }

    const fs::path& Program() const { return *program_; }

    // oledcoe.exe alone, with no X server to show its window on.
    TRun StartWithoutDisplay() {
        std::vector<std::string> environment = Environment();
        for (std::string& entry : environment)
            if (entry.rfind("DISPLAY=", 0) == 0) entry = "DISPLAY=";
        TRun run = RunProgram({"wine", program_->string()}, environment, 120s);
        Settle();
        return run;
    }

    // Empty when the session is ready; otherwise why not.
    const std::string& Unready() const { return why_; }

    // The dots per inch of the screen for the programs started from now on.
    bool SetDpi(int dpi) {
        return RunProgram({"wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                           "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"},
                          Environment(), 60s)
                   .status == 0;
    }

    // oledcoe.exe started with `file` (none: no argument) and driven by `steps`. Both run on a
    // desktop of wine's explorer, made before either starts: the desktop that wine otherwise makes
    // with a prefix's first window can come too late under load, and the window then fails to be
    // made. A step that failed makes the status 1.
    TRun Drive(const std::optional<fs::path>& file, const std::vector<std::string>& steps) {
        std::vector<std::string> argv = {"wine", "explorer", "/desktop=oledcoe,1280x1024",
                                         driver_->string(), WinePath(*program_)};
        if (file) argv.push_back(WinePath(*file));
        argv.push_back("--");
        argv.insert(argv.end(), steps.begin(), steps.end());
        TRun run = Run(argv);
        // Now and then, on a machine under load, a prefix's windows can't be made at all (the
        // program says "cannot create the window" and ends); that prefix and its X server are then
        // made anew, once.
        if (!run.Lines("fail no window;").empty()) {
            End();
            Begin();
            run = Run(argv);
        }
        return run;
    }

private:
    TRun Run(const std::vector<std::string>& argv) {
        TRun run = RunProgram(argv, Environment(), 180s);
        for (const std::string& line : run.lines)
            if (line.rfind("fail ", 0) == 0) run.status = 1;
        Settle();
        return run;
    }

    void Begin() {
        StartXvfb();
        if (display_.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        const TRun boot = RunProgram({"wine", "wineboot", "--init"}, Environment(), 240s);
        if (boot.status != 0) why_ = "wineboot failed";
        Settle();
    }

    void End() {
        RunProgram({"wineserver", "-k"}, Environment(), 30s);
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            waitpid(xvfb_, nullptr, 0);
            xvfb_ = -1;
        }
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(prefix_.Path(), error))
            fs::remove_all(entry.path(), error);
    }

    // Until every process of the prefix has ended: the desktop of the last run still going down
    // refuses the windows of the next.
    void Settle() { RunProgram({"wineserver", "-w"}, Environment(), 60s); }

    std::vector<std::string> Environment() const {
        return {"WINEPREFIX=" + prefix_.Path().string(), "WINEDEBUG=-all",
                "WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY=" + display_, "LANG=C.UTF-8"};
    }

    void StartXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", fd.c_str(),     "-nolisten", "tcp",
                              "-screen",       "0",          "1280x1024x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&xvfb_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            xvfb_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (xvfb_ > 0 && poll(&ready, 1, 10000) > 0 && read(fds[0], number, sizeof number - 1) > 0)
            display_ = ":" + std::string(number).substr(0, std::string(number).find('\n'));
        close(fds[0]);
    }

    std::optional<fs::path> program_, driver_;
    TTempDir prefix_;
    pid_t xvfb_ = -1;
    std::string display_;
    std::string why_;
};

TWineSession* gSession = nullptr;

// What the Linux window shows and writes for the same picture: the two picture areas, the message
// boxes, and its COE.
struct TLinuxWindow {
    QImage source, preview;
    std::vector<std::string> messages;
};

TLinuxWindow LinuxWindowConverting(const std::string& picture) {
    TestApplication();
    TForm1 form;
    Form1 = &form;
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    TakeShownBoxes();
    form.OpenFile(picture);
    form.ConvertButton->Click();
    QTest::qWait(20);
    TLinuxWindow seen{
        Seen(&form, form.BitmapImage->geometry()), Seen(&form, form.TestImage->geometry()), {}};
    for (const TShownBox& box : TakeShownBoxes()) seen.messages.push_back(box.text);
    Form1 = nullptr;
    return seen;
}

class WineWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!gSession) gSession = new TWineSession;
    }
    static void TearDownTestSuite() {
        delete gSession;
        gSession = nullptr;
    }
    void SetUp() override {
        if (gSession->Unready().empty()) return;
        // The Windows run of the tests asks for it; elsewhere it is skipped.
        if (std::getenv("OLED_REQUIRE_WINDOWS")) FAIL() << gSession->Unready();
        GTEST_SKIP() << gSession->Unready();
    }

    fs::path PutBitmap(const std::string& name, int width = 128, int height = 32) {
        const fs::path path = dir.Path() / name;
        fs::create_directories(path.parent_path());
        WriteBytes(path, BitmapFile(width, height, Pattern));
        return path;
    }

    TTempDir dir;
};

// The window's children in creation order: class, client bounds, state, text.
const std::vector<std::string> kFreshControls = {
    "OledcoeImage 16 8 128 32 enabled notab 読み込んだ画像 (左上の 128 × 32 ドット)",
    "OledcoeImage 16 88 128 32 enabled notab 変換結果 (表示器に映る向き)",
    "Button 16 48 75 25 enabled tabstop 画像読込み",
    "Button 96 48 75 25 disabled tabstop 変換",
};

TEST_F(WineWindowTest, OpensAsLaidOutThenLoadsAndConvertsAsTheLinuxWindowDoes) {
    const fs::path picture = PutBitmap("写真/logo.bmp");
    const fs::path shot = dir.Path() / "shot.bmp";
    const TRun run = gSession->Drive(
        std::nullopt, {"layout", "dialog", "open", WinePath(picture), "layout", "key", "Tab", "key",
                       "Return", "nobox", "layout", "shot", WinePath(shot), "close"});
    ASSERT_EQ(run.status, 0) << run.Text();
    const std::vector<std::string> captions = run.Lines("caption");
    ASSERT_EQ(captions.size(), 3u) << run.Text();
    EXPECT_EQ(captions[0], "OLED用データ変換ツール");
    EXPECT_EQ(captions[1], "logo.bmp");
    EXPECT_EQ(captions[2], WinePath(dir.Path() / "写真/logo.coe"));
    EXPECT_EQ(run.Lines("outer")[0], "662 336 274 196");
    const std::vector<std::string> controls = run.Lines("control");
    ASSERT_EQ(controls.size(), 12u) << run.Text();
    EXPECT_EQ(std::vector<std::string>(controls.begin(), controls.begin() + 4), kFreshControls);
    EXPECT_EQ(controls[7], "Button 96 48 75 25 enabled tabstop 変換");
    // 画像読込み has the focus from the start; Tab takes it to 変換, whose Return converts.
    EXPECT_EQ(run.Lines("focus"), (std::vector<std::string>{"画像読込み", "画像読込み", "変換"}));
    EXPECT_EQ(run.Lines("dialog"), std::vector<std::string>{"Open|"}) << "no name offered yet";
    EXPECT_EQ(run.Lines("nobox").size(), 1u);
    EXPECT_EQ(run.Lines("exit"), std::vector<std::string>{"0"});

    TTempDir linuxDir;
    const fs::path linuxPicture = linuxDir.Path() / "logo.bmp";
    fs::copy_file(picture, linuxPicture);
    const TLinuxWindow linux = LinuxWindowConverting(linuxPicture.string());
    EXPECT_TRUE(linux.messages.empty());
    const std::vector<std::uint8_t> coe = ReadBytes(dir.Path() / "写真/logo.coe");
    EXPECT_EQ(coe.size(), 1728u);
    EXPECT_EQ(coe, ReadBytes(linuxDir.Path() / "logo.coe"));

    TBitmap seen;
    seen.LoadFromBytes(ReadBytes(shot));
    for (const auto& [top, linuxArea] : {std::pair{8, &linux.source}, {88, &linux.preview}})
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x)
                ASSERT_EQ(seen.Pixel(16 + x, top + y), SeenColour(*linuxArea, x, y))
                    << "the picture area at top " << top << ", pixel " << x << "," << y;
}

// A picture dropped onto the window opens as if chosen in the dialog, a Japanese folder's too, and
// converts to the Linux window's bytes; a folder dropped is no picture and changes nothing.
TEST_F(WineWindowTest, ADroppedPictureOpensAsIfChosenInTheDialog) {
    const fs::path picture = PutBitmap("ドロップ先/logo.bmp");
    const TRun run =
        gSession->Drive(std::nullopt, {"drop", WinePath(picture.parent_path()), "nobox", "layout",
                                       "drop", WinePath(picture), "nobox", "layout", "click",
                                       "変換", "nobox", "layout", "close"});
    ASSERT_EQ(run.status, 0) << run.Text();
    EXPECT_EQ(run.Lines("caption"),
              (std::vector<std::string>{"OLED用データ変換ツール", "logo.bmp",
                                        WinePath(dir.Path() / "ドロップ先/logo.coe")}));
    EXPECT_EQ(run.Lines("nobox").size(), 3u) << run.Text();
    EXPECT_EQ(run.Lines("exit"), std::vector<std::string>{"0"});

    TTempDir linuxDir;
    const fs::path linuxPicture = linuxDir.Path() / "logo.bmp";
    fs::copy_file(picture, linuxPicture);
    LinuxWindowConverting(linuxPicture.string());
    EXPECT_EQ(ReadBytes(dir.Path() / "ドロップ先/logo.coe"),
              ReadBytes(linuxDir.Path() / "logo.coe"));
}

// Each failure of a load, chosen in the dialog after a good picture: the Linux window's message in
// an error box titled with the program's name, with one OK button; the good picture stays.
TEST_F(WineWindowTest, EachFailedLoadShowsTheLinuxWindowsMessageInAnErrorBox) {
    const fs::path good = PutBitmap("good.bmp");
    const auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir.Path() / name;
        fs::create_directories(path.parent_path());
        WriteBytes(path, bytes);
        return path;
    };
    struct TCase {
        fs::path path;
        std::string message;
    };
    const std::vector<TCase> cases = {
        {put("photo.jpg", BitmapFile(4, 4, Pattern)), FormatMessage(kJaUnknownExtension, "jpg")},
        {put("folder.d/noext", BitmapFile(4, 4, Pattern)), FormatMessage(kJaUnknownExtension, "")},
        {dir.Path() / "missing.bmp",
         FormatMessage(kJaFileOpen, WinePath(dir.Path() / "missing.bmp"))},
        {dir.Path() / "missing.jpg", FormatMessage(kJaUnknownExtension, "jpg")},
        {put("gif.bmp", std::vector<std::uint8_t>(64, 'G')), std::string(kJaBadBitmap)},
        {put("short.bmp", {'B', 'M', 0}), std::string(kJaStreamRead)},
        {put("junk.ico", std::vector<std::uint8_t>(64, 'x')), std::string(kJaBadIcon)},
        {put("junk.wmf", std::vector<std::uint8_t>(64, 'x')), std::string(kJaBadMetafile)},
    };
    // The dialog opens on the file last chosen (here the one named on the command line).
    std::vector<std::string> steps = {"dialog"};
    std::vector<std::string> expected;
    for (const TCase& c : cases) {
        steps.insert(steps.end(), {"open", WinePath(c.path), "box"});
        expected.push_back("oledcoe|" + c.message + "|error|1");
    }
    steps.insert(steps.end(), {"layout", "close"});
    const TRun run = gSession->Drive(good, steps);
    ASSERT_EQ(run.status, 0) << run.Text();
    EXPECT_EQ(run.Lines("dialog"), std::vector<std::string>{"Open|good.bmp"});
    EXPECT_EQ(run.Lines("box"), expected);
    EXPECT_EQ(run.Lines("caption"), std::vector<std::string>{"good.bmp"});
}

// Only a bitmap converts: an icon or a metafile is shown, and 変換 then says why it can't.
TEST_F(WineWindowTest, AnIconOrAMetafileIsShownButRefusedByConvert) {
    struct TCase {
        std::string name;
        std::vector<std::uint8_t> bytes;
        int x, y;  // a drawn pixel
        TColor colour;
    };
    const std::vector<TCase> cases = {
        {"app.ico", AppIconFile(), 10, 14, RGB(0, 0, 0)},
        {"box.wmf", MetafileWithBox(40, 20, {4, 4, 30, 15}, RGB(255, 0, 0)), 15, 10,
         RGB(255, 0, 0)},
    };
    for (const TCase& c : cases) {
        const fs::path path = dir.Path() / c.name;
        WriteBytes(path, c.bytes);
        const fs::path shot = dir.Path() / (c.name + ".shot.bmp");
        const TRun run = gSession->Drive(
            path, {"layout", "shot", WinePath(shot), "click", "変換", "box", "layout", "close"});
        ASSERT_EQ(run.status, 0) << run.Text();
        EXPECT_EQ(run.Lines("caption"), (std::vector<std::string>{c.name, c.name}));
        EXPECT_EQ(
            run.Lines("box"),
            std::vector<std::string>{"oledcoe|" + std::string(kJaCanvasNeedsBitmap) + "|error|1"});
        EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(".coe")));
        TBitmap seen;
        seen.LoadFromBytes(ReadBytes(shot));
        EXPECT_EQ(seen.Pixel(16 + c.x, 8 + c.y), c.colour) << c.name;
    }
}

// A COE that may not be written: the Linux window's message, and the old file as it was.
TEST_F(WineWindowTest, AReadOnlyCoeIsRefusedAndTheOldFileStays) {
    const fs::path picture = PutBitmap("logo.bmp");
    const fs::path coe = dir.Path() / "logo.coe";
    WriteText(coe, "the old COE");
    chmod(coe.c_str(), 0444);
    const TRun run = gSession->Drive(picture, {"click", "変換", "box", "layout", "close"});
    ASSERT_EQ(run.status, 0) << run.Text();

    TTempDir linuxDir;
    const fs::path linuxPicture = linuxDir.Path() / "logo.bmp";
    fs::copy_file(picture, linuxPicture);
    WriteText(linuxDir.Path() / "logo.coe", "the old COE");
    chmod((linuxDir.Path() / "logo.coe").c_str(), 0444);
    const TLinuxWindow linux = LinuxWindowConverting(linuxPicture.string());
    ASSERT_EQ(linux.messages.size(), 1u);
    const std::string linuxPath = (linuxDir.Path() / "logo.coe").string();
    std::string message = linux.messages[0];
    message.replace(message.find(linuxPath), linuxPath.size(), WinePath(coe));
    EXPECT_EQ(run.Lines("box"), std::vector<std::string>{"oledcoe|" + message + "|error|1"});
    EXPECT_EQ(run.Lines("caption"), std::vector<std::string>{WinePath(coe)});
    EXPECT_EQ(ReadText(coe), "the old COE");
}

// On a screen of other than 96 dpi the layout is scaled by its dots per inch and moved onto the
// screen if it would reach beyond it; every picture pixel covers whole screen pixels: one each at
// 1.5, two by two at 2.
TEST_F(WineWindowTest, TheLayoutScalesByTheScreensDotsPerInch) {
    struct TCase {
        int dpi;
        std::string outer;
        std::vector<std::string> controls;  // class and bounds
        int left, top;                      // of BitmapImage
        int scale;
    };
    const std::vector<TCase> cases = {
        {144,
         "869 504 411 294",
         {"OledcoeImage 24 12 192 48", "OledcoeImage 24 132 192 48", "Button 24 72 113 38",
          "Button 144 72 113 38"},
         24,
         12,
         1},
        {192,
         "732 632 548 392",
         {"OledcoeImage 32 16 256 64", "OledcoeImage 32 176 256 64", "Button 32 96 150 50",
          "Button 192 96 150 50"},
         32,
         16,
         2},
    };
    const fs::path picture = PutBitmap("logo.bmp");
    for (const TCase& c : cases) {
        ASSERT_TRUE(gSession->SetDpi(c.dpi));
        const fs::path shot = dir.Path() / ("shot" + std::to_string(c.dpi) + ".bmp");
        const TRun run = gSession->Drive(picture, {"layout", "shot", WinePath(shot), "close"});
        ASSERT_EQ(run.status, 0) << run.Text();
        EXPECT_EQ(run.Lines("outer"), std::vector<std::string>{c.outer}) << c.dpi;
        std::vector<std::string> controls;
        for (const std::string& line : run.Lines("control")) {
            std::istringstream words(line);
            std::string kind, left, top, width, height;
            words >> kind >> left >> top >> width >> height;
            controls.push_back(kind + " " + left + " " + top + " " + width + " " + height);
        }
        EXPECT_EQ(controls, c.controls) << c.dpi;
        TBitmap seen;
        seen.LoadFromBytes(ReadBytes(shot));
        const TColor form = seen.Pixel(seen.Width() - 2, seen.Height() - 2);
        for (int y = 0; y < 32 * c.scale; ++y)
            for (int x = 0; x < 128 * c.scale; ++x)
                ASSERT_EQ(seen.Pixel(c.left + x, c.top + y), Pattern(x / c.scale, y / c.scale))
                    << c.dpi << " dpi, screen pixel " << x << "," << y;
        // The rest of the control's area is the form's.
        const int areaWidth = 128 * c.dpi / 96, areaHeight = 32 * c.dpi / 96;
        EXPECT_EQ(seen.Pixel(c.left + areaWidth - 1, c.top + areaHeight - 1),
                  c.scale * 96 == c.dpi ? Pattern(127, 31) : form)
            << c.dpi;
    }
}

// What Windows shows of the program before it runs: the Japanese version block, the icon of the
// taskbar and title bar, and the manifest that asks for the visual styles and per-monitor dpi.
TEST_F(WineWindowTest, TheExeCarriesItsJapaneseVersionBlockIconAndManifest) {
    const TRun run =
        gSession->Drive(std::nullopt, {"resources", WinePath(gSession->Program()), "close"});
    ASSERT_EQ(run.status, 0) << run.Text();
    EXPECT_EQ(
        run.Lines("version"),
        std::vector<std::string>{"0411 1200|OLED用データ変換ツール|" OLED_VERSION "|oledcoe.exe"});
    EXPECT_EQ(run.Lines("icon"), std::vector<std::string>{"MAINICON"});
    EXPECT_EQ(run.Lines("manifest"),
              (std::vector<std::string>{"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0 yes",
                                        "PerMonitorV2 yes", "<activeCodePage yes"}));
}

// A window that can't be made ends the start: the reason on standard error (and in a box where the
// system can show one) and exit code 1.
TEST_F(WineWindowTest, AStartWithoutADisplayFailsWithItsReasonAndExitCode1) {
    const TRun run = gSession->StartWithoutDisplay();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("oledcoe: cannot create the window (system error "), std::string::npos)
        << run.err;
}

}  // namespace
