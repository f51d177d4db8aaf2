// The studio's window driven through its real controls on the offscreen platform, against the
// built oled2coe with the options that the same controls stand for.
#include "studio/StudioWindow.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/text/OptionWords.h"
#include "studio/PanelView.h"
#include "studio/SourceView.h"
#include "studio/StudioApplication.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

// Single quotes keep the shell from expanding anything inside, so $HOME and backslashes arrive as
// typed. A quote in the word can't be escaped there: the quoting is closed, an escaped quote added
// and the quoting opened again, which turns it's into 'it'\''s'. An empty word becomes '' and
// still counts as an argument.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a finished command leaves to check: its exit code, and what it wrote to stderr, where
// oled2coe's warnings and errors are read from.
struct TRun {
    // Stays -1 unless the shell exited by itself, so a run that was cut short can't pass for a
    // success.
    int exitCode = -1;
    std::string err;
};

// A shell command with the built oled2coe first on the PATH, in the C locale.
TRun RunShell(const std::string& command, const TTempDir& folder) {
    // Only the folder of the program goes on the PATH, because the command lines the window hands
    // out begin with the bare word oled2coe.
    const std::string program = OLED2COE_PROGRAM;
    const std::string programFolder = program.substr(0, program.rfind('/'));
    // Written into the test's own folder and overwritten by each run, so a test that lists that
    // folder's entries has to do so without running a command first.
    const std::string err = folder / "stderr.txt";
    // The command goes in unquoted, since it may be a whole command line; whoever builds it quotes
    // its words. The cd makes relative paths start from the test's folder, and a cd that fails
    // skips the command and gives a nonzero status. The assignments and both redirections apply to
    // this one command only.
    const std::string line =
        "cd " + Quoted(folder.Path().string()) + " && PATH=" + Quoted(programFolder) +
        ":\"$PATH\" LC_ALL=C LANGUAGE= " + command + " 2>" + Quoted(err) + " >/dev/null";
    const int status = std::system(line.c_str());
    TRun run;
    // std::system returns a wait status, not an exit code: an exit with 1 usually reads as 256
    // until WEXITSTATUS takes it apart.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadText(err);
    return run;
}

// Each argument is quoted by itself, so spaces, newlines and dollar signs in texts and paths reach
// the program as single, unchanged words.
TRun RunOled2coe(const std::vector<std::string>& arguments, const TTempDir& folder) {
    std::string command = "oled2coe";
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    return RunShell(command, folder);
}

// A picture with something for every rule: greys for thresholds and dithers, pure white, a
// half-transparent band, and a size that overhangs the default panel.
void WritePicture(const std::string& path, int width = 180, int height = 72) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A slope across the width, shifted by 3 a row and wrapped at 256: at width 180, x =
            // 90 and y = 10 it is 127 + 30 = 157.
            const int grey = (x * 255 / width + y * 3) % 256;
            QRgb colour = qRgba(grey, (grey * 7) % 256, 255 - grey, 255);
            // Blocks of 10 by 6 pixels, one in five along each row of blocks, are pure white.
            if ((x / 10 + y / 6) % 5 == 0) colour = qRgba(255, 255, 255, 255);
            // Set last, so that the band lies over the white blocks too. At height 72 it covers
            // rows 36 to 40, with alpha 90 of 255.
            if (y >= height / 2 && y < height / 2 + 5) colour = qRgba(20, 200, 30, 90);
            image.setPixel(x, y, colour);
        }
    // An ASSERT leaves only this function, which has to return void for it; the test that called
    // goes on with the failure recorded.
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

// A PNG bomb: a few kilobytes that declare width x height pixels of one bit, about as many as
// deflate can pack into them.
std::vector<std::uint8_t> PngDeclaring(std::uint32_t width, std::uint32_t height) {
    pictures::TBytes png = pictures::PngSignature();
    pictures::TBytes header;
    pictures::AppendBigEndian32(header, width);
    pictures::AppendBigEndian32(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    pictures::AppendChunk(png, "IHDR", header);
    pictures::TBytes data = {0x78, 0x9C};
    data.resize(std::uint64_t(width) * height / 8 / 1000);
    pictures::AppendChunk(png, "IDAT", data);
    pictures::AppendChunk(png, "IEND", {});
    return png;
}

// A GIF of `frames` frames of 50 ms, each the whole width x height screen in stripes of its own.
std::vector<std::uint8_t> GifOfFrames(int width, int height, int frames) {
    std::vector<pictures::TGifFrame> images;
    for (int i = 0; i < frames; ++i) {
        pictures::TBytes indices;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                indices.push_back(static_cast<std::uint8_t>((x / 3 + y / 2 + i) % 3));
        images.push_back({0, 0, width, height, indices, -1, 1, 5});
    }
    return pictures::GifFile(width, height, {0x000000, 0xFFFFFF, 0x808080}, images);
}

// Black wherever x + seed or y + 1 is a multiple of 7, grey on the diagonals where x + y is a
// multiple of 11, white elsewhere. The seed shifts the black columns: seed 0 has them at x = 0, 7,
// 14 and seed 1 at x = 6, 13, 20. Pictures with different small seeds thus give different
// memories, and frames in the wrong order are noticed.
void WriteBitmap(const std::string& path, int width, int height, int seed) {
    WriteBytes(path, BitmapFile(width, height, [seed](int x, int y) {
                   return ((x + seed) * (y + 1)) % 7 == 0 ? RGB(0, 0, 0)
                          : (x + y) % 11 == 0             ? RGB(128, 128, 128)
                                                          : RGB(255, 255, 255);
               }));
}

template <class T>
T* Control(TStudioWindow& window, const char* name) {
    // Found by object name and type together, at any depth. A control that was renamed, or became
    // another kind of widget, is reported by name here before the caller gets the null pointer.
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// Each test gets a new fixture, hence an empty folder, default settings, a fresh window and no
// errors. The tests work the window through its named controls, then compare what Saved reads back
// with what Converted gets from oled2coe for the options that mean the same.
class StudioWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because no widget may be made before the application object exists.
        TestApplication();
        // The window's application takes Japanese for the whole process; the studio follows the
        // user's locale, English here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Each test starts from the defaults: no settings of an earlier run.
        QCoreApplication::setOrganizationName("oledcoe-tests");
        // Organisation, application name and path together decide where the settings are kept.
        // They must be set before the window is made, and the path lies in this test's own folder,
        // so no test sees the settings of another or of the user.
        QCoreApplication::setApplicationName("oledcoe-studio");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder_ / "config"));
        window_ = std::make_unique<TStudioWindow>();
        // Errors are collected instead of shown, so a test can count them and read their wording.
        // The hook belongs to this one window: a test that builds another and expects errors has
        // to set it again.
        window_->showError = [this](const QString& message) {
            errors_.push_back(message.toStdString());
        };
        window_->show();
        // Delivers the events that showing the window has posted, so the test starts with a window
        // that is settled.
        QCoreApplication::processEvents();
    }
    // The window goes while the fixture is still whole. Its hook points into errors_, which is
    // declared later and would otherwise be destroyed before the window.
    void TearDown() override { window_.reset(); }

    // Shorthands for the fixture's current window. They look it up at each call, so they stay
    // right after a test has replaced window_.
    QComboBox* Combo(const char* name) { return Control<QComboBox>(*window_, name); }
    QSpinBox* Spin(const char* name) { return Control<QSpinBox>(*window_, name); }
    QCheckBox* Check(const char* name) { return Control<QCheckBox>(*window_, name); }

    // Saves under `name` in a folder of its own, so a C header or MIF names the memory the same
    // as oled2coe's file of the same name in another folder.
    std::vector<std::uint8_t> Saved(const std::string& name) {
        std::filesystem::create_directories(folder_ / "studio");
        const std::string path = folder_ / ("studio/" + name);
        // A failed save is reported with the errors the window gave, and reading goes on, so the
        // comparison that follows fails as well.
        EXPECT_TRUE(window_->SaveTo(QString::fromStdString(path))) << Errors();
        return ReadBytes(path);
    }
    // The reference bytes: runs oled2coe with the options, then the output, then the pictures, and
    // reads the file it wrote. An empty list of pictures is allowed, for text alone.
    std::vector<std::uint8_t> Converted(std::vector<std::string> arguments, const std::string& name,
                                        const std::vector<std::string>& pictures) {
        std::filesystem::create_directories(folder_ / "cli");
        const std::string path = folder_ / ("cli/" + name);
        // The tests that compare warnings call RunOled2coe directly, since here --quiet is always
        // given.
        arguments.insert(arguments.end(), {"--quiet", "-o", path});
        arguments.insert(arguments.end(), pictures.begin(), pictures.end());
        const TRun run = RunOled2coe(arguments, folder_);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadBytes(path);
    }
    std::string Errors() const {
        std::string all;
        for (const std::string& error : errors_) all += error + "\n";
        return all;
    }

    // Holds all that a test writes: pictures, settings, stderr.txt and the outputs under studio
    // and cli. Declared first, it outlives the window.
    TTempDir folder_;
    std::unique_ptr<TStudioWindow> window_;
    // The messages given to showError, oldest first. Warnings beside the preview don't come here.
    std::vector<std::string> errors_;
};

// Chooses the item whose caption is `text`, as a user picks it from the list.
void ChooseText(QComboBox* box, const char* text) {
    const int at = box->findText(QString::fromUtf8(text));
    ASSERT_GE(at, 0) << text;
    box->setCurrentIndex(at);
}

// Chooses the item that carries `value`, as a combo of an option's values holds it.
template <typename TValue>
void ChooseValue(QComboBox* box, TValue value) {
    const int at = box->findData(static_cast<int>(value));
    ASSERT_GE(at, 0) << static_cast<int>(value);
    box->setCurrentIndex(at);
}

// Turns the text on and types it, as a user does.
void TypeText(TStudioWindow& window, const QString& text) {
    // The box's own check mark is the switch for the text; with it off, what is typed would not be
    // part of the picture.
    Control<QGroupBox>(window, "textGroup")->setChecked(true);
    Control<QPlainTextEdit>(window, "text")->setPlainText(text);
}

// One row a control setting: what to do to the window, and the options that mean the same.
struct TOptionSet {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the table.
    const char* name;
    std::function<void(TStudioWindow&)> apply;
    std::vector<std::string> options;
    // The extension picks the format on both sides, unless the row chooses a format itself, as
    // FormatByTheChoice does with mem for out.txt.
    std::string output = "out.coe";
    bool withPicture = true;  // false: the text alone, oled2coe given no picture
};

// GoogleTest finds this by its signature and prints the row's name in messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const TOptionSet& set, std::ostream* out) { *out << set.name; }

class StudioOptionsTest : public StudioWindowTest,
                          public ::testing::WithParamInterface<TOptionSet> {};

// The same shorthands for the rows of the table, which are given a window and have no fixture.
// Inside the fixture's tests the members of the same name hide these.
QComboBox* Combo(TStudioWindow& window, const char* name) {
    return Control<QComboBox>(window, name);
}
QSpinBox* Spin(TStudioWindow& window, const char* name) { return Control<QSpinBox>(window, name); }
QCheckBox* Check(TStudioWindow& window, const char* name) {
    return Control<QCheckBox>(window, name);
}

const TOptionSet kOptionSets[] = {
    {"WindowsRule", [](TStudioWindow&) {}, {}},
    {"Threshold",
     [](TStudioWindow& w) {
         Combo(w, "rule")->setCurrentIndex(1);
         Spin(w, "threshold")->setValue(100);
     },
     {"--threshold", "100"}},
    {"ThresholdSlider",
     [](TStudioWindow& w) { Control<QSlider>(w, "thresholdSlider")->setValue(201); },
     {"--threshold", "201"}},
    {"BlackBackground",
     [](TStudioWindow& w) {
         Combo(w, "rule")->setCurrentIndex(1);
         Combo(w, "background")->setCurrentIndex(1);
     },
     {"--threshold", "128", "--background", "black"}},
    {"FloydSteinberg",
     [](TStudioWindow& w) { Combo(w, "dither")->setCurrentIndex(1); },
     {"--dither", "floyd-steinberg"}},
    {"AtkinsonAtALevel",
     [](TStudioWindow& w) {
         Combo(w, "dither")->setCurrentIndex(2);
         Combo(w, "rule")->setCurrentIndex(1);
         Spin(w, "threshold")->setValue(90);
     },
     {"--dither", "atkinson", "--threshold", "90"}},
    {"Ordered",
     [](TStudioWindow& w) { Combo(w, "dither")->setCurrentIndex(3); },
     {"--dither", "ordered"}},
    {"Invert", [](TStudioWindow& w) { Check(w, "invert")->setChecked(true); }, {"--invert"}},
    {"Offset",
     [](TStudioWindow& w) {
         Spin(w, "offsetX")->setValue(16);
         Spin(w, "offsetY")->setValue(8);
     },
     {"--offset", "16,8"}},
    {"OffsetBeyondTheEdges",
     [](TStudioWindow& w) {
         Spin(w, "offsetX")->setValue(-5);
         Spin(w, "offsetY")->setValue(60);
     },
     {"--offset", "-5,60"}},
    {"FitAtAThreshold",
     [](TStudioWindow& w) {
         Check(w, "fit")->setChecked(true);
         Combo(w, "rule")->setCurrentIndex(1);
     },
     {"--fit", "--threshold", "128"}},
    {"Preset128x64",
     [](TStudioWindow& w) { Combo(w, "sizePreset")->setCurrentIndex(1); },
     {"--size", "128x64"}},
    {"Preset96x16",
     [](TStudioWindow& w) { Combo(w, "sizePreset")->setCurrentIndex(2); },
     {"--size", "96x16"}},
    {"Preset132x64",
     [](TStudioWindow& w) { Combo(w, "sizePreset")->setCurrentIndex(4); },
     {"--size", "132x64"}},
    {"CustomSize",
     [](TStudioWindow& w) {
         Combo(w, "sizePreset")->setCurrentIndex(5);
         Spin(w, "panelWidth")->setValue(200);
         Spin(w, "panelHeight")->setValue(24);
     },
     {"--size", "200x24"}},
    {"InitA1C8", [](TStudioWindow& w) { Combo(w, "init")->setCurrentIndex(0); }, {"--turn", "0"}},
    {"InitA0C8",
     [](TStudioWindow& w) { Combo(w, "init")->setCurrentIndex(2); },
     {"--turn", "0", "--mirror"}},
    {"InitA1C0",
     [](TStudioWindow& w) { Combo(w, "init")->setCurrentIndex(3); },
     {"--turn", "180", "--mirror"}},
    {"MirrorAlone", [](TStudioWindow& w) { Check(w, "mirror")->setChecked(true); }, {"--mirror"}},
    {"Rows",
     [](TStudioWindow& w) { Combo(w, "layout")->setCurrentIndex(1); },
     {"--layout", "rows"}},
    {"RowsLsb",
     [](TStudioWindow& w) {
         Combo(w, "layout")->setCurrentIndex(1);
         Combo(w, "bitOrder")->setCurrentIndex(0);
     },
     {"--layout", "rows", "--bit-order", "lsb"}},
    {"PagesMsb",
     [](TStudioWindow& w) { Combo(w, "bitOrder")->setCurrentIndex(1); },
     {"--bit-order", "msb"}},
    {"Mif", [](TStudioWindow&) {}, {}, "out.mif"},
    {"Mem", [](TStudioWindow&) {}, {}, "out.mem"},
    {"Hex", [](TStudioWindow&) {}, {}, "out.hex"},
    {"Bin", [](TStudioWindow&) {}, {}, "out.bin"},
    {"CHeader", [](TStudioWindow&) {}, {}, "out.h"},
    {"FormatByTheChoice",
     [](TStudioWindow& w) { Combo(w, "format")->setCurrentIndex(2); },
     {"--format", "mem"},
     "out.txt"},
    // The extension chooses the format and what it needs: an XBM file's rows, leftmost pixel in
    // bit 0 (the panel keeps its turn).
    {"SaveAsXbm", [](TStudioWindow&) {}, {"--turn", "180"}, "out.xbm"},
    {"XbmByTheChoice",
     [](TStudioWindow& w) { Combo(w, "format")->setCurrentIndex(6); },
     {"--format", "xbm", "--turn", "180"},
     "out.txt"},
    {"NoExtension", [](TStudioWindow&) {}, {"--format", "coe"}, "out"},
    {"NoExtensionAfterXbm",
     [](TStudioWindow& w) {
         Combo(w, "format")->setCurrentIndex(6);
         Check(w, "invert")->setChecked(true);
     },
     {"--format", "xbm", "--turn", "180", "--invert"},
     "out"},
    {"CStyleArduino",
     [](TStudioWindow& w) { Combo(w, "cStyle")->setCurrentIndex(1); },
     {"--c-style", "arduino"},
     "out.h"},
    // LVGL's image lies in rows, first pixel in bit 7: the style chooses them (the panel keeps its
    // turn).
    {"CStyleLvgl",
     [](TStudioWindow& w) { Combo(w, "cStyle")->setCurrentIndex(2); },
     {"--c-style", "lvgl", "--turn", "180"},
     "out.h"},
    {"CTypeNameProgmemAndValuesALine",
     [](TStudioWindow& w) {
         Combo(w, "cType")->setCurrentIndex(2);
         w.findChild<QLineEdit*>("cName")->setText("logo_bits");
         Check(w, "progmem")->setChecked(true);
         Spin(w, "bytesPerLine")->setValue(3);
     },
     {"--c-type", "unsigned char", "--name", "logo_bits", "--progmem", "--bytes-per-line", "3"},
     "out.h"},
    // The name is the MIF's too.
    {"NameInAMif",
     [](TStudioWindow& w) { w.findChild<QLineEdit*>("cName")->setText("splash"); },
     {"--name", "splash"},
     "out.mif"},
    {"TextOverThePicture",
     [](TStudioWindow& w) { TypeText(w, "Hi\nthere"); },
     {"--text", "Hi\\nthere"}},
    {"TextCentredAntiAliased",
     [](TStudioWindow& w) {
         TypeText(w, "OLED\n96");
         Combo(w, "align")->setCurrentIndex(1);
         Spin(w, "fontSize")->setValue(13);
         Combo(w, "rule")->setCurrentIndex(1);
         Spin(w, "threshold")->setValue(90);
     },
     {"--text", "OLED\\n96", "--align", "centre", "--font-size", "13", "--threshold", "90"}},
    {"TextFontFileSpacedAndPlaced",
     [](TStudioWindow& w) {
         TypeText(w, "a\\b it's\n$HOME");
         w.findChild<QLineEdit*>("font")->setText(OLED_DEJAVU_SANS_MONO);
         Combo(w, "align")->setCurrentIndex(2);
         Spin(w, "lineSpacing")->setValue(11);
         Spin(w, "textX")->setValue(-3);
         Spin(w, "textY")->setValue(5);
         Check(w, "invert")->setChecked(true);
     },
     {"--text", "a\\\\b it's\\n$HOME", "--font", OLED_DEJAVU_SANS_MONO, "--align", "right",
      "--line-spacing", "11", "--text-at", "-3,5", "--invert"}},
    {"TextByFontName",
     [](TStudioWindow& w) {
         TypeText(w, "Serif");
         w.findChild<QLineEdit*>("font")->setText("DejaVu Serif");
         Spin(w, "fontSize")->setValue(20);
     },
     {"--text", "Serif", "--font", "DejaVu Serif", "--font-size", "20"}},
    {"TextAloneInverted",
     [](TStudioWindow& w) {
         TypeText(w, "alone\nat last");
         Check(w, "textOver")->setChecked(false);
         Check(w, "invert")->setChecked(true);
         Combo(w, "rule")->setCurrentIndex(1);
     },
     {"--text", "alone\\nat last", "--invert", "--threshold", "128"},
     "out.coe",
     false},
    // A backslash typed before an n is a backslash and an n, not a line end.
    {"TextWithALiteralBackslashN",
     [](TStudioWindow& w) { TypeText(w, "C:\\new\nline"); },
     {"--text", "C:\\\\new\\nline"}},
    // The text alone is one frame, whatever joining the picture's frames would do.
    {"TextAloneWithAllFrames",
     [](TStudioWindow& w) {
         TypeText(w, "one");
         Check(w, "textOver")->setChecked(false);
         Check(w, "allFrames")->setChecked(true);
     },
     {"--text", "one"},
     "out.mem",
     false},
    // Every pixel format as oled2coe packs it: grey and colour lie in rows, so choosing one
    // chooses them.
    {"Grey2",
     [](TStudioWindow& w) { ChooseValue(Combo(w, "pixel"), TPixelFormat::Grey2); },
     {"--pixel", "grey2"}},
    {"Grey2FloydSteinberg",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Grey2);
         Combo(w, "dither")->setCurrentIndex(1);
     },
     {"--pixel", "grey2", "--dither", "floyd-steinberg"}},
    {"Grey4FirstPixelInTheLowNibble",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Grey4);
         ChooseValue(Combo(w, "bitOrder"), TBitOrder::Lsb);
     },
     {"--pixel", "grey4", "--bit-order", "lsb"}},
    {"Grey8InvertedAndFitted",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Grey8);
         Check(w, "invert")->setChecked(true);
         Check(w, "fit")->setChecked(true);
     },
     {"--pixel", "grey8", "--invert", "--fit"}},
    {"Rgb332Ordered",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Rgb332);
         Combo(w, "dither")->setCurrentIndex(3);
     },
     {"--pixel", "rgb332", "--dither", "ordered"}},
    {"Rgb565",
     [](TStudioWindow& w) { ChooseValue(Combo(w, "pixel"), TPixelFormat::Rgb565); },
     {"--pixel", "rgb565"}},
    // A 16-bit pixel's low byte first, on a panel turned a quarter.
    {"Rgb565LowByteFirstAt90",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Rgb565);
         ChooseValue(Combo(w, "byteOrder"), TByteOrder::Little);
         ChooseValue(Combo(w, "turn"), 90);
     },
     {"--pixel", "rgb565", "--byte-order", "little", "--turn", "90"}},
    {"Rgb888AsMif",
     [](TStudioWindow& w) { ChooseValue(Combo(w, "pixel"), TPixelFormat::Rgb888); },
     {"--pixel", "rgb888"},
     "out.mif"},
    {"Bgr565AsCHeader",
     [](TStudioWindow& w) { ChooseValue(Combo(w, "pixel"), TPixelFormat::Bgr565); },
     {"--pixel", "bgr565"},
     "out.h"},
    {"Bgr888LowByteFirstAt270",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Bgr888);
         ChooseValue(Combo(w, "byteOrder"), TByteOrder::Little);
         ChooseValue(Combo(w, "turn"), 270);
     },
     {"--pixel", "bgr888", "--byte-order", "little", "--turn", "270"},
     "out.mem"},
    // An index into the default palette's greys; a C header holds the palette itself.
    {"Index2InACHeader",
     [](TStudioWindow& w) { ChooseValue(Combo(w, "pixel"), TPixelFormat::Index2); },
     {"--pixel", "index2"},
     "out.h"},
    {"Index1Dithered",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Index1);
         Combo(w, "dither")->setCurrentIndex(2);
     },
     {"--pixel", "index1", "--dither", "atkinson"},
     "out.h"},
    {"MonoAt90", [](TStudioWindow& w) { ChooseValue(Combo(w, "turn"), 90); }, {"--turn", "90"}},
    {"MonoMirroredAt270",
     [](TStudioWindow& w) {
         ChooseValue(Combo(w, "turn"), 270);
         Check(w, "mirror")->setChecked(true);
     },
     {"--turn", "270", "--mirror"}},
    // A text is drawn on a one-bit panel only, as oled2coe draws it.
    {"TextIsNotDrawnOnAGreyPanel",
     [](TStudioWindow& w) {
         TypeText(w, "grey");
         ChooseValue(Combo(w, "pixel"), TPixelFormat::Grey4);
     },
     {"--pixel", "grey4"}},
    // A preset sets the controls to what it stands for; the controls then edit over it.
    {"PresetSsd1306",
     [](TStudioWindow& w) { ChooseText(Combo(w, "controller"), "ssd1306-128x64"); },
     {"--preset", "ssd1306-128x64"}},
    {"PresetSh1106WiderMemory",
     [](TStudioWindow& w) { ChooseText(Combo(w, "controller"), "sh1106"); },
     {"--preset", "sh1106"}},
    {"PresetSsd1322Grey",
     [](TStudioWindow& w) { ChooseText(Combo(w, "controller"), "ssd1322"); },
     {"--preset", "ssd1322"},
     "out.bin"},
    {"PresetSt7789OverTurned",
     [](TStudioWindow& w) {
         ChooseText(Combo(w, "controller"), "st7789-240x240");
         ChooseValue(Combo(w, "turn"), 90);
         ChooseValue(Combo(w, "byteOrder"), TByteOrder::Little);
     },
     {"--preset", "st7789-240x240", "--turn", "90", "--byte-order", "little"},
     "out.bin"},
    {"PresetXbm",
     [](TStudioWindow& w) { ChooseText(Combo(w, "controller"), "xbm"); },
     {"--preset", "xbm", "--size", "128x32"},
     "out.xbm"},
    {"PresetAdafruitGfx",
     [](TStudioWindow& w) { ChooseText(Combo(w, "controller"), "adafruit-gfx"); },
     {"--preset", "adafruit-gfx", "--size", "128x32"},
     "out.h"},
    {"PresetLvgl",
     [](TStudioWindow& w) { ChooseText(Combo(w, "controller"), "lvgl"); },
     {"--preset", "lvgl", "--size", "128x32"},
     "out.h"},
    {"TextAloneOnATallPanelAsMif",
     [](TStudioWindow& w) {
         TypeText(w, "tall");
         Check(w, "textOver")->setChecked(false);
         Combo(w, "sizePreset")->setCurrentIndex(1);
     },
     {"--text", "tall", "--size", "128x64"},
     "out.mif",
     false},
};

// Runs each row on a PNG with colours and half-transparent pixels and then on an opaque bitmap of
// another size. The second round keeps the window and its settings from the first, so opening
// another picture must not reset or double any of them.
TEST_P(StudioOptionsTest, ExportsTheBytesOfTheSameOptions) {
    const TOptionSet& set = GetParam();
    for (const char* kind : {"picture.png", "picture.bmp"}) {
        const std::string picture = folder_ / kind;
        if (std::string(kind).ends_with(".png")) {
            WritePicture(picture);
        } else {
            WriteBitmap(picture, 150, 40, 3);
        }
        ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
        set.apply(*window_);
        // Whole files are compared, headers included, so a difference in the text of a format
        // fails as much as a wrong pixel.
        EXPECT_EQ(Saved(set.output),
                  Converted(set.options, set.output,
                            set.withPicture ? std::vector{picture} : std::vector<std::string>{}))
            << kind;
    }
}

// What goes into a build script must write what the window wrote.
TEST_P(StudioOptionsTest, TheCopiedCommandLineWritesTheSameFile) {
    const TOptionSet& set = GetParam();
    // The space in the name makes the test fail if the window doesn't quote paths in the command
    // it gives.
    const std::string picture = folder_ / "my picture.png";
    WritePicture(picture);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    set.apply(*window_);
    const std::vector<std::uint8_t> saved = Saved(set.output);
    // Asked for after saving, because the command has to write to the file that was just saved.
    const std::string command = window_->CommandLine().toStdString();
    // Without this the window's own file would still be there, and a command that wrote nothing,
    // or wrote elsewhere, would pass.
    std::filesystem::remove(folder_ / ("studio/" + set.output));
    const TRun run = RunShell(command, folder_);
    ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.err;
    EXPECT_EQ(ReadBytes(folder_ / ("studio/" + set.output)), saved) << command;
}

// Names each test after its row instead of its number, so one row can be picked with a filter and
// adding a row doesn't rename the others.
INSTANTIATE_TEST_SUITE_P(EveryControl, StudioOptionsTest, ::testing::ValuesIn(kOptionSets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudioWindowTest, SeveralPicturesAreFramesOfOneMemory) {
    std::vector<std::string> pictures;
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        pictures.push_back(folder_ / ("f" + std::to_string(i) + ".bmp"));
        // The frame's number is the seed, so the three frames differ and swapped ones change the
        // memory.
        WriteBitmap(pictures.back(), 128, 32, i);
        paths << QString::fromStdString(pictures.back());
    }
    ASSERT_TRUE(window_->OpenFiles(paths)) << Errors();
    // Changed settings are worked out later, from the event loop. Refresh does it now, so that
    // what is read next belongs to the current state.
    window_->Refresh();
    EXPECT_EQ(window_->FrameCount(), 3);
    EXPECT_EQ(Control<QListWidget>(*window_, "frames")->count(), 3);
    // Nobody has ticked the box: opening several pictures must by itself lead to a memory of all
    // frames.
    EXPECT_TRUE(Check("allFrames")->isChecked());
    EXPECT_EQ(Saved("anim.mem"), Converted({"--frames"}, "anim.mem", pictures));
    // One frame alone: the one picked in the strip.
    Check("allFrames")->setChecked(false);
    Control<QListWidget>(*window_, "frames")->setCurrentRow(2);
    EXPECT_EQ(Saved("one.coe"), Converted({}, "one.coe", {pictures[2]}));
}

TEST_F(StudioWindowTest, AGifsFramesFillTheStrip) {
    const std::string gif = std::string(OLED_GIF_CORPUS) + "/anim.gif";
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(gif)})) << Errors();
    window_->Refresh();
    ASSERT_GT(window_->FrameCount(), 1);
    EXPECT_EQ(Control<QListWidget>(*window_, "frames")->count(), window_->FrameCount());
    EXPECT_EQ(Saved("anim.coe"), Converted({"--frames"}, "anim.coe", {gif}));
    // Each frame keeps its time, for the playback and for the memory file that asks for them.
    for (const TSourceFrame& frame : window_->Document().Frames()) EXPECT_EQ(frame.delay, 100);
    Check("delays")->setChecked(true);
    EXPECT_EQ(Saved("anim.mem"), Converted({"--frames", "--delays"}, "anim.mem", {gif}));
    EXPECT_NE(window_->CommandLine().indexOf("--delays"), -1)
        << window_->CommandLine().toStdString();
    Check("delays")->setChecked(false);
    // A later frame alone is that frame's bytes; oled2coe has no command for it.
    Check("allFrames")->setChecked(false);
    Control<QListWidget>(*window_, "frames")->setCurrentRow(1);
    const std::vector<std::uint8_t> all = Converted({"--frames"}, "anim.bin", {gif});
    EXPECT_EQ(Saved("second.bin"),
              std::vector<std::uint8_t>(all.begin() + 512, all.begin() + 1024));
    EXPECT_TRUE(window_->CommandLine().isEmpty());
}

TEST_F(StudioWindowTest, ADroppedPictureOpens) {
    const std::string picture = folder_ / "dropped.bmp";
    WriteBitmap(picture, 128, 32, 5);
    QMimeData data;
    // A drop is imitated as a list of file URIs, the form in which file managers hand over files.
    PutUriList(data, {picture});
    EXPECT_TRUE(DropOnto(window_.get(), data));
    // Lets anything the drop has posted run before the frames are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->FrameCount(), 1);
    EXPECT_EQ(Saved("dropped.coe"), Converted({}, "dropped.coe", {picture}));
}

// A drop is taken as a copy even where the file manager offers a move: honouring a move would
// delete the user's picture.
TEST_F(StudioWindowTest, ADropOfferedAsAMoveIsTakenAsACopy) {
    const std::string picture = folder_ / "moved.bmp";
    WriteBitmap(picture, 128, 32, 5);
    QMimeData data;
    PutUriList(data, {picture});
    const QPoint at = window_->rect().center();
    const Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(window_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(window_.get(), &drop);
    QCoreApplication::processEvents();
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    EXPECT_EQ(window_->FrameCount(), 1);
}

// A new picture starts at 0,0: an offset chosen for a large photo would put the region off a
// small logo. Unless the user keeps it.
TEST_F(StudioWindowTest, ANewPictureStartsAtTheTopLeftUnlessTheOffsetIsKept) {
    const std::string photo = folder_ / "photo.png";
    const std::string logo = folder_ / "logo.bmp";
    WritePicture(photo, 400, 200);
    WriteBitmap(logo, 128, 32, 5);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(photo)}));
    Spin("offsetX")->setValue(100);
    Spin("offsetY")->setValue(60);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(logo)}));
    EXPECT_EQ(Spin("offsetX")->value(), 0);
    EXPECT_EQ(Spin("offsetY")->value(), 0);
    EXPECT_EQ(Saved("logo.coe"), Converted({}, "logo.coe", {logo}));

    Check("keepOffset")->setChecked(true);
    Spin("offsetX")->setValue(16);
    Spin("offsetY")->setValue(8);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(photo)}));
    EXPECT_EQ(Spin("offsetX")->value(), 16);
    EXPECT_EQ(Spin("offsetY")->value(), 8);
    EXPECT_EQ(Saved("photo.coe"), Converted({"--offset", "16,8"}, "photo.coe", {photo}));
}

// The source view is as sharp after a large picture as in a new view: the picture is scaled
// again when the region changes the view's scale, not only when the view is resized.
TEST(StudioSourceView, APictureIsScaledAgainWhenTheRegionChangesTheScale) {
    TestApplication();
    QImage large(2000, 1500, QImage::Format_ARGB32);
    large.fill(qRgb(200, 200, 200));
    QImage small(18, 7, QImage::Format_ARGB32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            small.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const auto seen = [](TSourceView& view) {
        return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Shown first, so that no resize is pending that would scale the picture anyway.
    TSourceView after;
    after.resize(400, 300);
    after.show();
    QCoreApplication::processEvents();
    after.SetPicture(large);
    after.SetRegion(QRect(0, 0, 2000, 1500));
    after.SetPicture(small);
    after.SetRegion(QRect(0, 0, 18, 7));
    TSourceView fresh;
    fresh.resize(400, 300);
    fresh.show();
    QCoreApplication::processEvents();
    fresh.SetRegion(QRect(0, 0, 18, 7));
    fresh.SetPicture(small);
    EXPECT_TRUE(seen(after) == seen(fresh));
}

TEST_F(StudioWindowTest, OpenRecentOffersTheFilesOfEarlierRuns) {
    const std::string picture = folder_ / "remembered.bmp";
    WriteBitmap(picture, 128, 32, 5);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    window_->close();
    window_ = std::make_unique<TStudioWindow>();
    QMenu* recent = nullptr;
    for (QMenu* menu : window_->findChildren<QMenu*>())
        if (menu->title().contains("Recent")) recent = menu;
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->isEnabled());
    ASSERT_FALSE(recent->actions().isEmpty());
    EXPECT_EQ(recent->actions().front()->text().toStdString(), "remembered.bmp");
}

// No two items of a menu share an access key, the menu bar's included; a Help menu is there.
TEST_F(StudioWindowTest, EveryMenuHasDistinctAccessKeys) {
    const auto keyOf = [](const QString& text) {
        const qsizetype at = text.indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    const auto distinct = [&](const QList<QAction*>& actions, const std::string& where) {
        std::set<char16_t> keys;
        for (const QAction* action : actions) {
            if (action->isSeparator()) continue;
            const QChar key = keyOf(action->text());
            EXPECT_FALSE(key.isNull()) << where << ": " << action->text().toStdString();
            EXPECT_TRUE(keys.insert(key.unicode()).second)
                << where << ": " << action->text().toStdString();
        }
    };
    QMenuBar* bar = window_->menuBar();
    distinct(bar->actions(), "menu bar");
    bool help = false;
    for (QAction* top : bar->actions()) {
        help |= top->text() == "&Help";
        if (top->menu()) distinct(top->menu()->actions(), top->text().toStdString());
    }
    EXPECT_TRUE(help);
}

// The window fits a 1280 x 800 screen at twice the scale: 640 x 400 of Qt's pixels, less a title
// bar and a panel of the desktop's; the controls' column scrolls instead.
TEST_F(StudioWindowTest, TheWindowFitsASmallScreenAtTwiceTheScale) {
    const std::string picture = folder_ / "p.png";
    WritePicture(picture);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    Control<QGroupBox>(*window_, "textGroup")->setChecked(true);
    window_->Refresh();
    QCoreApplication::processEvents();
    const QSize least = window_->minimumSizeHint().expandedTo(window_->minimumSize());
    EXPECT_LE(least.width(), 620) << least.width() << " x " << least.height();
    EXPECT_LE(least.height(), 340) << least.width() << " x " << least.height();
}

// Arrows move inside the byte view; Tab leaves it in one step.
TEST_F(StudioWindowTest, TabLeavesTheByteViewInOneStep) {
    const std::string picture = folder_ / "p.bmp";
    WriteBitmap(picture, 128, 32, 5);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    window_->Refresh();
    QApplication::setActiveWindow(window_.get());
    auto* bytes = Control<QAbstractItemView>(*window_, "bytes");
    ASSERT_NE(bytes, nullptr);
    bytes->setFocus(Qt::TabFocusReason);
    bytes->setCurrentIndex(bytes->model()->index(0, 0));
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(bytes, &right);
    EXPECT_EQ(bytes->currentIndex().column(), 1);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(bytes, &tab);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_NE(focused, bytes);
    EXPECT_FALSE(focused && bytes->isAncestorOf(focused));
}

// Qt's picture plugins are found again once the first paint is done, and the style made before
// them is the one the application keeps.
TEST(StudioProgram, QtPluginsAreDeferredAndFoundAgain) {
    TestApplication();
    const QStyle* style = QApplication::style();
    const auto formats = [] { return QImageReader::supportedImageFormats().size(); };
    const qsizetype all = formats();
    std::function<void()> findPlugins = DeferQtPlugins();
    EXPECT_TRUE(QCoreApplication::libraryPaths().isEmpty());
    EXPECT_EQ(QApplication::style(), style);
    findPlugins();
    EXPECT_FALSE(QCoreApplication::libraryPaths().isEmpty());
    EXPECT_EQ(formats(), all);
}

// --help and --version answer without a display, as the window program's do.
TEST(StudioProgram, HelpAndVersionNeedNoDisplay) {
    for (const char* option : {"--help", "--version"}) {
        const std::string command =
            std::string("env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY '") +
            OLED_STUDIO_PROGRAM + "' " + option + " > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << option;
        EXPECT_EQ(WEXITSTATUS(status), 0) << option;
    }
}

TEST_F(StudioWindowTest, AMemoryFileShowsItsFramesAndSavesInAnotherFormat) {
    const std::string picture = folder_ / "p.bmp";
    WriteBitmap(picture, 128, 64, 2);
    const std::vector<std::uint8_t> coe =
        Converted({"--size", "128x64", "--turn", "0"}, "memory.coe", {picture});
    const std::vector<std::uint8_t> mem =
        Converted({"--size", "128x64", "--turn", "0"}, "memory.mem", {picture});
    Combo("sizePreset")->setCurrentIndex(1);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(folder_ / "cli/memory.coe")}))
        << Errors();
    window_->Refresh();
    EXPECT_EQ(window_->ExportBytes().size(), 1024u);
    EXPECT_EQ(Saved("memory.mem"), mem);
    EXPECT_EQ(window_->CommandLine().toStdString(),
              "oled2coe --show --size 128x64 " + folder_ / "cli/memory.coe");
    // On a panel of half the size the same bytes are two frames, each chosen and shown as itself.
    Combo("sizePreset")->setCurrentIndex(0);
    window_->Refresh();
    ASSERT_EQ(window_->FrameCount(), 2);
    window_->StepFrame(1);
    window_->Refresh();
    EXPECT_EQ(window_->CurrentFrame(), 1);
    const std::vector<std::uint8_t> second = window_->ExportBytes();
    EXPECT_EQ(second.size(), 1024u);  // the memory saves whole, whichever frame is shown
    window_->Play(true);
    EXPECT_TRUE(window_->Playing());
    window_->Play(false);
    window_->StepFrame(1);
    EXPECT_EQ(window_->CurrentFrame(), 0);  // round the frames
    Combo("sizePreset")->setCurrentIndex(1);
    window_->Refresh();
    // Under a panel whose frames don't divide the memory, it says so beside the preview.
    Combo("sizePreset")->setCurrentIndex(4);
    window_->Refresh();
    ASSERT_EQ(window_->Warnings().size(), 1);
    EXPECT_NE(window_->Warnings().front().toStdString().find("1024 bytes"), std::string::npos);
}

// Every format oled2coe writes is a choice: an XBM file opens as XBM and saves as itself.
TEST_F(StudioWindowTest, AnXbmMemoryOpensAsXbmAndSavesWhole) {
    const std::string picture = folder_ / "x.bmp";
    WriteBitmap(picture, 128, 32, 4);
    const std::vector<std::uint8_t> xbm = Converted({"--preset", "xbm"}, "x.xbm", {picture});
    ASSERT_FALSE(xbm.empty());
    Combo("layout")->setCurrentIndex(1);
    Combo("bitOrder")->setCurrentIndex(0);
    Combo("init")->setCurrentIndex(0);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(folder_ / "cli/x.xbm")})) << Errors();
    window_->Refresh();
    EXPECT_EQ(window_->Settings().format, TFormat::Xbm);
    EXPECT_EQ(Combo("format")->currentText().toStdString(), "XBM bitmap");
    EXPECT_EQ(Saved("x.xbm"), xbm);
    // A picture saved through the choice alone is what oled2coe --format xbm writes with the
    // same packing and the window's ink rule (the xbm preset judges by brightness instead).
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    EXPECT_EQ(Saved("picture.txt"), Converted({"--turn", "0", "--layout", "rows", "--bit-order",
                                               "lsb", "--format", "xbm"},
                                              "picture.txt", {picture}));
}

// A packing an XBM file can't hold is refused as oled2coe refuses it, and the file on disk stays.
TEST_F(StudioWindowTest, AnXbmSaveOfPagesIsRefusedAndLeavesTheFile) {
    const std::string picture = folder_ / "x.bmp";
    WriteBitmap(picture, 128, 32, 4);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    Combo("format")->setCurrentIndex(6);
    Combo("layout")->setCurrentIndex(0);
    const std::string kept = folder_ / "kept.xbm";
    WriteBytes(kept, {'o', 'l', 'd'});
    EXPECT_FALSE(window_->SaveTo(QString::fromStdString(kept)));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_.front().find("XBM"), std::string::npos) << errors_.front();
    EXPECT_EQ(ReadBytes(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // oled2coe refuses the command line shown for it.
    const TRun run = RunShell(window_->CommandLine().toStdString(), folder_);
    EXPECT_EQ(run.exitCode, 2) << window_->CommandLine().toStdString();
}

// Copy as C Array writes the chosen C options; a name no compiler takes is refused, not copied.
TEST_F(StudioWindowTest, CopyAsCArrayTakesTheCOptions) {
    const std::string picture = folder_ / "logo.bmp";
    WriteBitmap(picture, 128, 32, 2);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    Combo("cStyle")->setCurrentIndex(1);
    Spin("bytesPerLine")->setValue(5);
    window_->findChild<QLineEdit*>("cName")->setText("splash");
    const std::vector<std::uint8_t> header = Converted(
        {"--c-style", "arduino", "--bytes-per-line", "5", "--name", "splash"}, "x.h", {picture});
    EXPECT_EQ(window_->CArray().toStdString(), std::string(header.begin(), header.end()));
    window_->findChild<QLineEdit*>("cName")->setText("2 bad");
    const std::string kept = folder_ / "kept.h";
    WriteBytes(kept, {'o', 'l', 'd'});
    EXPECT_FALSE(window_->SaveTo(QString::fromStdString(kept)));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_.front().find("2 bad"), std::string::npos) << errors_.front();
    EXPECT_EQ(ReadBytes(kept), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// Pure black is ink and no grey: only the three grey pixels are warned of.
TEST_F(StudioWindowTest, PureBlackIsNoGreyInTheWarnings) {
    const std::string picture = folder_ / "black.bmp";
    WriteBytes(picture, BitmapFile(128, 32, [](int x, int y) {
                   if (y == 5 && x < 3) return RGB(128, 128, 128);
                   return x < 64 ? RGB(0, 0, 0) : RGB(255, 255, 255);
               }));
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    window_->Refresh();
    ASSERT_EQ(window_->Warnings().size(), 1) << window_->Warnings().join("\n").toStdString();
    EXPECT_TRUE(window_->Warnings().front().startsWith("3 grey "))
        << window_->Warnings().front().toStdString();
}

// The same warnings as oled2coe prints for the picture, in the same number and with the same
// counts.
TEST_F(StudioWindowTest, WarningsAreOled2coesBesideThePreview) {
    const std::string picture = folder_ / "warn.png";
    // Smaller than the panel in both directions, so that the padding warning comes besides those
    // for grey and transparent pixels.
    WritePicture(picture, 100, 20);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    window_->Refresh();
    const TRun run = RunOled2coe({"-o", folder_ / "w.coe", picture}, folder_);
    std::vector<std::string> lines;
    // Cuts stderr into lines at each newline; anything after the last newline would not be a line.
    // The end of each line is found in the condition itself.
    for (std::size_t at = 0, end; (end = run.err.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(run.err.substr(at, end - at));
    const QStringList shown = window_->Warnings();
    ASSERT_EQ(static_cast<std::size_t>(shown.size()), lines.size()) << run.err;
    ASSERT_EQ(lines.size(), 3u) << run.err;  // grey, transparent, padded
    // The counts of grey and transparent pixels lead both lines.
    for (std::size_t i = 0; i < 2; ++i) {
        // The 9 is the length of "warning: ", so what is left starts with the count, and the count
        // runs to the next space.
        const std::string said = lines[i].substr(lines[i].find("warning: ") + 9);
        const std::string count = said.substr(0, said.find(' '));
        // The space is part of what is compared: without it a count of 12 would also match 120.
        EXPECT_TRUE(shown[static_cast<int>(i)].startsWith(QString::fromStdString(count + " ")))
            << shown[static_cast<int>(i)].toStdString() << " / " << lines[i];
    }
    EXPECT_NE(Control<QLabel>(*window_, "warnings")->text().toStdString().find("transparent"),
              std::string::npos);
    // None under a threshold on a picture that fills the panel.
    const std::string fills = folder_ / "fills.png";
    WritePicture(fills, 128, 32);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(fills)}));
    // This picture has the half-transparent band as well, yet with the level rule chosen no
    // warning of any kind may remain.
    Combo("rule")->setCurrentIndex(1);
    window_->Refresh();
    EXPECT_TRUE(window_->Warnings().isEmpty());
}

// A character no font has is said beside the preview as oled2coe says it; a font that can't be had
// is said there too while it is typed, and saving then fails without touching the file.
TEST_F(StudioWindowTest, TextWarningsAndFontFailuresShowBesideThePreview) {
    // The middle character is a private use code point at the very end of Unicode, picked because
    // fonts don't usually have a glyph for it.
    TypeText(*window_, QString::fromUtf8("a\U0010FFFDb"));
    window_->Refresh();
    const TRun run = RunOled2coe({"--text", "a\U0010FFFDb", "-o", folder_ / "t.coe"}, folder_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string said = run.err.substr(run.err.find("no installed font"));
    // Takes the piece from U+ to the end of the line. The window's sentence may be worded
    // differently as long as it ends with the same character code.
    const std::string character = said.substr(said.find("U+"), said.find('\n') - said.find("U+"));
    ASSERT_EQ(window_->Warnings().size(), 1) << run.err;
    EXPECT_TRUE(window_->Warnings().front().endsWith(QString::fromStdString(character)))
        << window_->Warnings().front().toStdString() << " / " << run.err;
    EXPECT_NE(Control<QLabel>(*window_, "warnings")->text().toStdString().find("U+10FFFD"),
              std::string::npos);
    // With no picture open the text is alone: a command line without a picture.
    const std::string command = window_->CommandLine().toStdString();
    // rfind with position 0 can only match at the start, so this tests how the string begins; the
    // other tests check messages the same way.
    EXPECT_EQ(command.rfind("oled2coe --text ", 0), 0u) << command;

    const std::string kept = folder_ / "kept.coe";
    // Contents that no conversion would write, to show afterwards that the failed save never
    // opened the file for writing.
    WriteText(kept, "what was there");
    window_->findChild<QLineEdit*>("font")->setText(QString::fromStdString(folder_ / "none.ttf"));
    window_->Refresh();
    ASSERT_EQ(window_->Warnings().size(), 1);
    EXPECT_NE(window_->Warnings().front().toStdString().find("none.ttf"), std::string::npos)
        << window_->Warnings().front().toStdString();
    EXPECT_FALSE(window_->SaveTo(QString::fromStdString(kept)));
    // Exactly one, from the save: while the font was only typed, its failure was a warning and no
    // error was raised.
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(ReadText(kept), "what was there");
}

TEST_F(StudioWindowTest, APictureThatFailsLeavesThePreviousOneShown) {
    const std::string good = folder_ / "good.bmp";
    WriteBitmap(good, 128, 32, 1);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(good)}));
    const std::vector<std::uint8_t> before = window_->ExportBytes();
    const QString title = window_->windowTitle();
    const std::string bad = folder_ / "bad.png";
    WriteText(bad, "not a PNG at all");
    EXPECT_FALSE(window_->OpenFiles({QString::fromStdString(bad)}));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front(), bad + ": the PNG image is not valid (not a PNG file)") << Errors();
    EXPECT_EQ(window_->ExportBytes(), before);
    EXPECT_EQ(window_->windowTitle(), title);
    EXPECT_FALSE(window_->OpenFiles({QString::fromStdString(folder_ / "missing.bmp")}));
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_.back().rfind("can't open the file " + folder_ / "missing.bmp", 0), 0u)
        << Errors();
    EXPECT_EQ(window_->ExportBytes(), before);
}

TEST_F(StudioWindowTest, SavingOverAReadOnlyFileSaysSoAndLeavesIt) {
    const std::string picture = folder_ / "p.bmp";
    WriteBitmap(picture, 128, 32, 1);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    const std::string locked = folder_ / "locked.coe";
    WriteText(locked, "old contents");
    // The file loses its write permission but the folder keeps its own, so a new file could still
    // be put in its place. The save has to refuse that too.
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    EXPECT_FALSE(window_->SaveTo(QString::fromStdString(locked)));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front().rfind("can't create the file " + locked, 0), 0u) << errors_.front();
    EXPECT_EQ(ReadText(locked), "old contents");
    // Nothing left behind beside it either.
    std::vector<std::string> entries = EntriesOf(folder_.Path());
    // The settings folder made for SetUp may be there as well and has nothing to do with the save.
    std::erase(entries, "config");
    EXPECT_EQ(entries, (std::vector<std::string>{"locked.coe", "p.bmp"}));
}

TEST_F(StudioWindowTest, HoveringAPixelNamesItsByte) {
    const std::string picture = folder_ / "p.bmp";
    WriteBitmap(picture, 128, 32, 1);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    Spin("zoom")->setValue(4);
    window_->Refresh();
    QWidget* panel = window_->findChild<QWidget*>("panelView");
    ASSERT_NE(panel, nullptr);
    // Pixel (10, 13) of the scan order at zoom 4 and gap 1: pages, byte 1 * 128 + 10, bit 5.
    QMouseEvent move(QEvent::MouseMove, QPointF(10 * 5 + 2, 13 * 5 + 2), QPointF(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    const QPoint panelAt = panel->mapTo(window_.get(), QPoint(0, 0));
    const std::string hover = Control<QLabel>(*window_, "hover")->text().toStdString();
    // The read-out moves nothing: the panel stays under the cursor.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->mapTo(window_.get(), QPoint(0, 0)), panelAt);
    EXPECT_NE(hover.find("address 0x008a"), std::string::npos) << hover;
    EXPECT_NE(hover.find("bit 5"), std::string::npos) << hover;
    auto* bytes = Control<QAbstractItemView>(*window_, "bytes");
    const QModelIndex marked = bytes->model()->index(138 / 16, 138 % 16);
    EXPECT_EQ(bytes->model()->data(marked, Qt::BackgroundRole).value<QBrush>().color(),
              QApplication::palette().color(QPalette::Highlight));

    // A 16-bit pixel is two whole bytes: both named, in memory order, and no bit.
    ChooseValue(Combo("pixel"), TPixelFormat::Rgb565);
    window_->Refresh();
    QMouseEvent next(QEvent::MouseMove, QPointF(11 * 5 + 2, 13 * 5 + 2), QPointF(), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &next);
    const std::string word = Control<QLabel>(*window_, "hover")->text().toStdString();
    EXPECT_EQ(word.find("bit"), std::string::npos) << word;
    const std::size_t at = word.find("bytes 0x");
    ASSERT_NE(at, std::string::npos) << word;
    EXPECT_EQ(word.size() - at, std::string("bytes 0x00 0x00").size()) << word;
}

TEST_F(StudioWindowTest, ArrowKeysAndDragsMoveThePictureUnderTheFrame) {
    const std::string picture = folder_ / "p.png";
    // Larger than the panel both ways, so there is picture left to move in either direction.
    WritePicture(picture, 400, 200);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    QWidget* source = window_->findChild<QWidget*>("sourceView");
    ASSERT_NE(source, nullptr);
    // The key moves the picture, and the offset counts the other way: left by one pixel gives an x
    // offset of +1.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(source, &left);
    // With Shift a step is 8 pixels, the height of a page, hence the y offset of 8 below.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    QApplication::sendEvent(source, &up);
    EXPECT_EQ(Spin("offsetX")->value(), 1);
    EXPECT_EQ(Spin("offsetY")->value(), 8);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(source, &press);
    // The left button has to be among the buttons held, or the move would be a hover and not a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 100), QPointF(), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(source, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(60, 100), QPointF(), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(source, &release);
    // Dragged left: the region moved right over the picture.
    EXPECT_GT(Spin("offsetX")->value(), 1);
    EXPECT_EQ(Spin("offsetY")->value(), 8);
    // How many picture pixels 40 view pixels are depends on the view's scale, so the offset is
    // read back from the boxes and only its direction was checked above.
    const std::string offset =
        std::to_string(Spin("offsetX")->value()) + "," + std::to_string(Spin("offsetY")->value());
    EXPECT_EQ(Saved("moved.coe"), Converted({"--offset", offset}, "moved.coe", {picture}));
}

TEST_F(StudioWindowTest, SettingsAreRememberedBetweenRuns) {
    Combo("sizePreset")->setCurrentIndex(1);
    Combo("rule")->setCurrentIndex(1);
    Spin("threshold")->setValue(77);
    Combo("dither")->setCurrentIndex(2);
    Combo("init")->setCurrentIndex(2);
    window_->close();
    window_ = std::make_unique<TStudioWindow>();
    window_->Refresh();
    const TStudioSettings& settings = window_->Settings();
    EXPECT_EQ(settings.packing.height, 64);
    EXPECT_EQ(settings.ink.threshold, 77);
    EXPECT_EQ(settings.ink.dither, TDither::Atkinson);
    EXPECT_EQ(settings.packing.turn, 0);
    EXPECT_TRUE(settings.packing.mirror);
    // Kept by the options' words, not by the items' places.
    const QSettings stored;
    EXPECT_EQ(stored.value("ink/dither").toString().toStdString(), "atkinson");
    EXPECT_EQ(stored.value("panel/turn").toString().toStdString(), "0");
}

// A choice kept by an earlier run as the item's number still reads as that choice.
TEST_F(StudioWindowTest, SettingsKeptAsItemNumbersStillRead) {
    window_->close();
    {
        QSettings stored;
        stored.setValue("memory/layout", 1);
        stored.setValue("memory/format", 2);
        stored.setValue("ink/dither", 3);
    }
    window_ = std::make_unique<TStudioWindow>();
    window_->Refresh();
    EXPECT_EQ(window_->Settings().packing.layout, TLayout::Rows);
    EXPECT_EQ(window_->Settings().format, TFormat::Mem);
    EXPECT_EQ(window_->Settings().ink.dither, TDither::Ordered);
}

// Every control says what it is to a screen reader and is reached by Tab.
TEST_F(StudioWindowTest, EveryControlHasANameAndIsReachedByTab) {
    // Two frames, so that the playback's buttons take part.
    const std::string picture = folder_ / "p.png";
    const std::string second = folder_ / "q.png";
    WritePicture(picture);
    WritePicture(second, 120, 40);
    ASSERT_TRUE(
        window_->OpenFiles({QString::fromStdString(picture), QString::fromStdString(second)}));
    Combo("sizePreset")->setCurrentIndex(5);  // the custom size's boxes take part too
    Control<QGroupBox>(*window_, "textGroup")->setChecked(true);  // and the text's
    window_->Refresh();
    for (const char* name : {"play", "nextFrame", "previousFrame", "userPreset", "saveUserPreset"})
        EXPECT_TRUE(Control<QWidget>(*window_, name)->isVisibleTo(window_.get())) << name;
    QApplication::setActiveWindow(window_.get());
    std::vector<QWidget*> controls;
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        const bool control =
            qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
            qobject_cast<QLineEdit*>(widget) || widget->objectName() == "sourceView" ||
            widget->objectName() == "bytes";
        // A control that is moot for these settings (the byte order of a one-bit pixel) is
        // disabled, and Tab passes it by.
        if (!control || !widget->isVisibleTo(window_.get()) || widget->objectName().isEmpty() ||
            !widget->isEnabled())
            continue;
        if (qobject_cast<QLineEdit*>(widget) && qobject_cast<QAbstractSpinBox*>(widget->parent()))
            continue;
        controls.push_back(widget);
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
    }
    EXPECT_GE(controls.size(), 25u);
    std::set<QWidget*> reached;
    QWidget* first = Combo("sizePreset");
    first->setFocus(Qt::TabFocusReason);
    QWidget* at = first;
    for (int step = 0; step < 200; ++step) {
        reached.insert(at);
        at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || !at->isEnabled() ||
               !at->isVisibleTo(window_.get()))
            at = at->nextInFocusChain();
    }
    for (QWidget* control : controls)
        EXPECT_TRUE(reached.count(control) || reached.count(control->focusProxy()))
            << control->objectName().toStdString();
}

TEST_F(StudioWindowTest, OpenSaveAndCopyHaveTheirShortcuts) {
    std::set<QKeySequence> shortcuts;
    for (const QAction* action : window_->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts()) shortcuts.insert(key);
    // Standard keys are resolved to the platform's own main shortcut, so no key is written out
    // here.
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Open, QKeySequence::Save, QKeySequence::Copy})
        EXPECT_TRUE(shortcuts.count(QKeySequence(key)))
            << QKeySequence(key).toString().toStdString();
    // Written out as keys, so it is expected to be the same on every platform.
    EXPECT_TRUE(shortcuts.count(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
}

TEST_F(StudioWindowTest, ACArrayIsTheCHeaderOfTheMemory) {
    const std::string picture = folder_ / "logo.bmp";
    WriteBitmap(picture, 128, 32, 4);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    // The file is called logo.h because the header names its array after the file, and the window,
    // with nothing saved, has to arrive at the same name from logo.bmp.
    const std::vector<std::uint8_t> header = Converted({}, "logo.h", {picture});
    EXPECT_EQ(window_->CArray().toStdString(), std::string(header.begin(), header.end()));
}

// A slider dragged faster than the preview is made never queues the values it passed: the next
// recomputation takes the last one.
TEST_F(StudioWindowTest, TheSliderLeavesNoStaleWork) {
    const std::string picture = folder_ / "p.png";
    // Big, so that making the preview costs something and a recomputation for each value would
    // matter.
    WritePicture(picture, 4000, 300);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    auto* slider = Control<QSlider>(*window_, "thresholdSlider");
    const int before = window_->Recomputations();
    // Thirteen values, from 10 to 250, set without returning to the event loop in between.
    for (int level = 10; level <= 250; level += 20) slider->setValue(level);
    // The second round would run any recomputation that the first one had queued, so leftover work
    // shows up in the count.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->Recomputations(), before + 1);
    EXPECT_EQ(window_->Settings().ink.threshold, 250);
    EXPECT_EQ(Saved("last.coe"), Converted({"--threshold", "250"}, "last.coe", {picture}));
}

// The studio answers to oled2coe's budget before it decodes: a bomb's header, or an animation
// longer than the frames allowed (several pictures opened together too), is refused with the
// setting that raises the limit named, and the picture open before stays.
TEST_F(StudioWindowTest, APictureOverTheBudgetIsRefusedBeforeItIsDecoded) {
    const std::string before = folder_ / "before.bmp";
    WriteBitmap(before, 128, 32, 1);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(before)})) << Errors();
    const std::string bomb = folder_ / "bomb.png";
    WriteBytes(bomb, PngDeclaring(8000, 8000));
    EXPECT_FALSE(window_->OpenFiles({QString::fromStdString(bomb)}));
    const std::string animation = folder_ / "many.gif";
    WriteBytes(animation, GifOfFrames(40, 25, 12));
    Spin("maxFrames")->setValue(10);
    EXPECT_FALSE(window_->OpenFiles({QString::fromStdString(animation)}));
    EXPECT_FALSE(window_->OpenFiles(QStringList(11, QString::fromStdString(before))));
    ASSERT_EQ(errors_.size(), 3u);
    EXPECT_EQ(errors_[0], bomb +
                              ": the picture is 8000 x 8000 pixels, more than the 40000000 "
                              "allowed (--max-pixels N raises the limit)");
    EXPECT_EQ(errors_[1], animation +
                              ": the animation has more than the 10 frames allowed (--max-frames N "
                              "raises the limit)");
    EXPECT_EQ(
        errors_[2],
        "the animation has more than the 10 frames allowed (--max-frames N raises the limit)");
    EXPECT_EQ(window_->FrameCount(), 1);
    EXPECT_EQ(window_->Document().Frames().front().path, before);
    // Raised, it opens: each frame with its time, and the command line carries the limit.
    Spin("maxFrames")->setValue(12);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(animation)})) << Errors();
    EXPECT_EQ(window_->FrameCount(), 12);
    EXPECT_EQ(window_->Document().Frames().back().delay, 50);
    EXPECT_EQ(Saved("many.mem"),
              Converted({"--frames", "--max-frames", "12"}, "many.mem", {animation}));
    EXPECT_NE(window_->CommandLine().indexOf("--max-frames 12"), -1)
        << window_->CommandLine().toStdString();
}

// An animation whose frames are more than is small beside the budget is kept as the panel's
// region of each frame, as oled2coe reads them, not whole: only the first stays whole, the source
// shown. A change of the
// region reads them again, and every export is still oled2coe's.
TEST_F(StudioWindowTest, AnimationFramesBeyondTheBudgetAreKeptAsTheirPanelRegion) {
    const std::string animation = folder_ / "many.gif";
    WriteBytes(animation, GifOfFrames(180, 50, 6));  // 9000 pixels a frame
    Spin("maxPixels")->setValue(20000);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(animation)})) << Errors();
    const std::vector<TSourceFrame>& frames = window_->Document().Frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_TRUE(frames[0].image);
    EXPECT_FALSE(frames[1].image);
    EXPECT_FALSE(frames[5].image);
    EXPECT_EQ(frames[5].delay, 50);
    const std::vector<std::string> limits = {"--frames", "--max-pixels", "20000"};
    const auto with = [&limits](std::vector<std::string> more) {
        more.insert(more.begin(), limits.begin(), limits.end());
        return more;
    };
    EXPECT_EQ(Saved("a.mem"), Converted(with({}), "a.mem", {animation}));
    Spin("offsetX")->setValue(30);
    Spin("offsetY")->setValue(7);
    EXPECT_EQ(Saved("b.mem"), Converted(with({"--offset", "30,7"}), "b.mem", {animation}));
    Check("fit")->setChecked(true);
    ChooseValue(Combo("pixel"), TPixelFormat::Grey4);
    EXPECT_EQ(Saved("c.mem"), Converted(with({"--fit", "--pixel", "grey4"}), "c.mem", {animation}));
    Combo("dither")->setCurrentIndex(1);
    ChooseValue(Combo("pixel"), TPixelFormat::Mono);
    ChooseValue(Combo("turn"), 90);
    EXPECT_EQ(Saved("d.mem"), Converted(with({"--fit", "--dither", "floyd-steinberg", "--layout",
                                              "rows", "--turn", "90"}),
                                        "d.mem", {animation}));
    EXPECT_TRUE(errors_.empty()) << Errors();
}

// An indexed memory under a palette of the user's: the memory and the palette file beside it are
// what oled2coe writes, and the command line names the palette.
TEST_F(StudioWindowTest, AnIndexedMemoryWritesItsPaletteBesideIt) {
    const std::string picture = folder_ / "p.png";
    WritePicture(picture);
    const std::string palette = folder_ / "four.txt";
    WriteText(palette, "#000000\n255,0,0\n0x00ff00 green\n; and blue\n#0000ff\n");
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    ChooseValue(Combo("pixel"), TPixelFormat::Index4);
    auto* field = window_->findChild<QLineEdit*>("palette");
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromStdString(palette));
    emit field->editingFinished();
    EXPECT_EQ(window_->Settings().packing.palette,
              (std::vector<std::uint32_t>{0x000000, 0xFF0000, 0x00FF00, 0x0000FF}));
    const std::vector<std::uint8_t> memory = Saved("out.coe");
    const std::vector<std::uint8_t> colours = ReadBytes(folder_ / "studio/out_palette.coe");
    EXPECT_EQ(memory, Converted({"--pixel", "index4", "--palette", palette}, "out.coe", {picture}));
    EXPECT_EQ(colours, ReadBytes(folder_ / "cli/out_palette.coe"));
    EXPECT_NE(window_->CommandLine().indexOf("--palette"), -1)
        << window_->CommandLine().toStdString();
    // A file that is no palette is said, and the default palette is taken.
    const std::string notPalette = folder_ / "not.txt";
    WriteText(notPalette, "hello\n");
    field->setText(QString::fromStdString(notPalette));
    emit field->editingFinished();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind(notPalette, 0), 0u) << errors_[0];
    EXPECT_TRUE(window_->Settings().packing.palette.empty());
}

// A palette kept from an earlier run that has gone since is said in the status bar: the window
// still opens, with the default palette, and no box stands before it.
TEST_F(StudioWindowTest, APaletteThatHasGoneSinceTheLastRunIsSaidQuietly) {
    window_.reset();
    const std::string gone = folder_ / "gone.txt";
    {
        QSettings stored;
        stored.setValue("memory/pixel", "index2");
        stored.setValue("memory/palette", QString::fromStdString(gone));
    }
    window_ = std::make_unique<TStudioWindow>();
    EXPECT_EQ(window_->Settings().packing.pixel, TPixelFormat::Index2);
    EXPECT_TRUE(window_->Settings().packing.palette.empty());
    EXPECT_TRUE(window_->statusBar()->currentMessage().startsWith(QString::fromStdString(gone)))
        << window_->statusBar()->currentMessage().toStdString();
}

// A memory file that declares far more than it holds is refused as oled2coe refuses it; one that
// holds a great many frames costs the frame shown and a strip of as many frames as an animation
// may have, not a grid for each of its frames.
TEST_F(StudioWindowTest, AMemoryFileOfAHugeDepthShowsItsFirstFrames) {
    const std::string deep = folder_ / "deep.mif";
    WriteText(deep, "WIDTH=8;\nDEPTH=67108864;\nCONTENT BEGIN\n0 : FF;\nEND;\n");
    EXPECT_FALSE(window_->OpenFiles({QString::fromStdString(deep)}));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(
        errors_[0],
        deep + ": line 5: the file leaves more than 1048576 bytes of the memory without values");
    const std::string many = folder_ / "many.mif";
    WriteText(many, "WIDTH=8;\nDEPTH=1048576;\nCONTENT BEGIN\n0 : FF;\nEND;\n");
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(many)})) << Errors();
    window_->Refresh();
    EXPECT_EQ(Control<QListWidget>(*window_, "frames")->count(), 1000);
    EXPECT_EQ(window_->ExportBytes().size(), std::size_t{1} << 20);
}

// Files are read off the event loop: the window goes on painting and says that it is loading.
TEST_F(StudioWindowTest, FilesAreReadWhileTheWindowGoesOn) {
    const std::string picture = folder_ / "p.png";
    WritePicture(picture);
    bool loadingSeen = false;
    QTimer::singleShot(0, window_.get(), [this, &loadingSeen] {
        loadingSeen = window_->Loading() && window_->statusBar()->currentMessage().startsWith(
                                                QStringLiteral("Loading p.png"));
    });
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)})) << Errors();
    EXPECT_TRUE(loadingSeen);
    EXPECT_FALSE(window_->Loading());
}

TEST_F(StudioWindowTest, UnderAJapaneseLocaleItSpeaksJapanese) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const std::vector<QTranslator*> translators = TakeStudioTranslations(
        *qobject_cast<QApplication*>(QCoreApplication::instance()), OLED_STUDIO_CATALOGUE_DIR);
    window_ = std::make_unique<TStudioWindow>();
    window_->showError = [this](const QString& message) {
        errors_.push_back(message.toStdString());
    };
    const std::string title = window_->windowTitle().toStdString();
    const std::string missing = folder_ / "missing.bmp";
    window_->OpenFiles({QString::fromStdString(missing)});
    // Beyond the window's own texts, in oled2coe's Japanese words, the reasons too; the file named.
    const std::string notPng = folder_ / "text.png";
    WriteText(notPng, "hello\n");
    window_->OpenFiles({QString::fromStdString(notPng)});
    const std::string badMif = folder_ / "bad.mif";
    WriteText(badMif, "WIDTH=8;\nDEPTH=4;\nCONTENT BEGIN\n0 : OLD;\nEND;\n");
    window_->OpenFiles({QString::fromStdString(badMif)});
    const std::string bomb = folder_ / "bomb.png";
    WriteBytes(bomb, PngDeclaring(8000, 8000));
    window_->OpenFiles({QString::fromStdString(bomb)});
    const std::string saveCaption =
        Control<QAbstractButton>(*window_, "save")->text().toStdString();
    window_.reset();
    for (QTranslator* translator : translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(title, "OLED スタジオ");
    EXPECT_EQ(saveCaption, "保存");
    ASSERT_EQ(errors_.size(), 4u);
    EXPECT_EQ(errors_[0].rfind("ファイル " + missing + " は開けません", 0), 0u) << errors_[0];
    EXPECT_EQ(errors_[1], notPng + ": PNGイメージが不正です (PNG ファイルではありません)");
    EXPECT_EQ(errors_[2], badMif + ": 行 4: 値 'OLD' は数ではありません");
    EXPECT_EQ(errors_[3], bomb +
                              ": 画像は 8000 x 8000 画素で、上限の 40000000 画素を超えています "
                              "(--max-pixels N で上限を上げられます)");
}

// Each change is a step back and forth; the settings undone are the exact ones, and so are their
// export and command line.
TEST_F(StudioWindowTest, UndoAndRedoStepThroughTheExactSettings) {
    const std::string picture = folder_ / "p.png";
    WritePicture(picture);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window_->CanUndo());
    std::vector<TStudioSettings> seen{window_->Settings()};
    const std::vector<std::function<void()>> changes = {
        [this] { Combo("dither")->setCurrentIndex(1); },
        // An init sets the turn and the mirror too: one change, one step.
        [this] { Combo("init")->setCurrentIndex(2); },
        [this] { Spin("offsetX")->setValue(9); },
        [this] { Combo("cStyle")->setCurrentIndex(1); },
    };
    for (const auto& change : changes) {
        change();
        QCoreApplication::processEvents();
        seen.push_back(window_->Settings());
    }
    for (std::size_t at = seen.size() - 1; at > 0; --at) {
        ASSERT_TRUE(window_->CanUndo()) << at;
        window_->Undo();
        EXPECT_TRUE(window_->Settings() == seen[at - 1]) << at;
    }
    EXPECT_FALSE(window_->CanUndo());
    window_->Redo();
    window_->Redo();
    window_->Redo();
    EXPECT_TRUE(window_->Settings() == seen[3]);
    EXPECT_EQ(Spin("offsetX")->value(), 9);
    EXPECT_TRUE(window_->CanRedo());
    // A change after an undo drops what could be redone.
    window_->Undo();
    Check("invert")->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window_->CanRedo());
    window_->Undo();
    EXPECT_TRUE(window_->Settings() == seen[2]);
    const std::vector<std::uint8_t> saved = Saved("undone.coe");
    EXPECT_EQ(saved, Converted({"--dither", "floyd-steinberg", "--turn", "0", "--mirror"},
                               "undone.coe", {picture}));
    const std::string command = window_->CommandLine().toStdString();
    std::filesystem::remove(folder_ / "studio/undone.coe");
    const TRun run = RunShell(command, folder_);
    ASSERT_EQ(run.exitCode, 0) << command << "\n" << run.err;
    EXPECT_EQ(ReadBytes(folder_ / "studio/undone.coe"), saved) << command;

    // Ctrl+Z and Ctrl+Shift+Z, in the Edit menu.
    std::set<QKeySequence> keys;
    for (QAction* action : window_->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts()) keys.insert(key);
    EXPECT_TRUE(keys.count(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_TRUE(keys.count(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
}

// A drag of the slider is one step however many values it passed, and so is a word typed quickly
// into one field; the next drag is a step of its own.
TEST_F(StudioWindowTest, ADragOrAWordTypedIsOneStep) {
    const std::string picture = folder_ / "p.png";
    WritePicture(picture);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    QCoreApplication::processEvents();
    const TStudioSettings before = window_->Settings();
    auto* slider = Control<QSlider>(*window_, "thresholdSlider");
    const auto drag = [&](int from, int to) {
        slider->setSliderDown(true);
        for (int level = from; level <= to; level += 10) {
            slider->setValue(level);
            QCoreApplication::processEvents();
        }
        slider->setSliderDown(false);
        QCoreApplication::processEvents();
    };
    drag(30, 90);
    const TStudioSettings dragged = window_->Settings();
    EXPECT_EQ(dragged.ink.threshold, 90);
    drag(100, 160);
    window_->Undo();
    EXPECT_TRUE(window_->Settings() == dragged);
    window_->Undo();
    EXPECT_TRUE(window_->Settings() == before);
    EXPECT_FALSE(window_->CanUndo());

    QApplication::setActiveWindow(window_.get());
    auto* name = window_->findChild<QLineEdit*>("cName");
    name->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), name);
    for (const QChar c : QStringLiteral("logo")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QApplication::sendEvent(name, &key);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window_->Settings().name, "logo");
    window_->Undo();
    EXPECT_TRUE(window_->Settings() == before);
}

// Settings saved under a name come back in a later run, kept by their option words; choosing them
// is a step that undoes; a name deleted is gone.
TEST_F(StudioWindowTest, ANamedPresetRoundTripsThroughTheStoredSettings) {
    const std::string picture = folder_ / "p.png";
    WritePicture(picture);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    Combo("dither")->setCurrentIndex(2);
    Combo("rule")->setCurrentIndex(1);
    Spin("threshold")->setValue(77);
    Combo("layout")->setCurrentIndex(1);
    Combo("sizePreset")->setCurrentIndex(1);
    const QString name = QStringLiteral("Night / 2");
    window_->askPresetName = [&name] { return name; };
    Control<QAbstractButton>(*window_, "saveUserPreset")->click();
    const TStudioSettings saved = window_->Settings();
    {
        QSettings stored;
        stored.beginGroup("userPresets/" + QString::fromLatin1(QUrl::toPercentEncoding(name)));
        EXPECT_EQ(stored.value("ink/dither").toString().toStdString(), "atkinson");
        EXPECT_EQ(stored.value("ink/rule").toString().toStdString(), "threshold");
        EXPECT_EQ(stored.value("memory/layout").toString().toStdString(), "rows");
        EXPECT_EQ(stored.value("panel/preset").toString().toStdString(), "128x64");
        EXPECT_FALSE(stored.contains("placement/offsetX"));
    }
    window_->close();
    window_ = std::make_unique<TStudioWindow>();
    window_->showError = [this](const QString& message) {
        errors_.push_back(message.toStdString());
    };
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    Combo("dither")->setCurrentIndex(0);
    Combo("sizePreset")->setCurrentIndex(0);
    Spin("threshold")->setValue(200);
    QCoreApplication::processEvents();
    const TStudioSettings other = window_->Settings();
    QComboBox* presets = Combo("userPreset");
    ASSERT_EQ(presets->count(), 1);
    EXPECT_EQ(presets->itemText(0), name);
    emit presets->activated(0);
    EXPECT_TRUE(window_->Settings() == saved);
    window_->Undo();
    EXPECT_TRUE(window_->Settings() == other);
    window_->Redo();
    EXPECT_EQ(Saved("night.coe"), Converted({"--dither", "atkinson", "--threshold", "77",
                                             "--layout", "rows", "--size", "128x64"},
                                            "night.coe", {picture}));

    presets->setCurrentIndex(0);
    Control<QAbstractButton>(*window_, "deleteUserPreset")->click();
    EXPECT_TRUE(window_->UserPresets().isEmpty());
    EXPECT_EQ(presets->count(), 0);
    QSettings stored;
    stored.beginGroup("userPresets");
    EXPECT_TRUE(stored.childGroups().isEmpty());
}

// A grey or colour panel is drawn as it lights, pixel for pixel the picture oled2coe's
// --preview-png makes of the same memory.
TEST_F(StudioWindowTest, GreyAndColourPanelsAreDrawnAsTheyLight) {
    const std::string picture = folder_ / "p.png";
    WritePicture(picture);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    Spin("zoom")->setValue(3);
    for (const char* pixel : {"grey4", "rgb565"}) {
        Combo("pixel")->setCurrentIndex(
            Combo("pixel")->findData(static_cast<int>(*kPixelWords.Named(pixel))));
        window_->Refresh();
        const std::string expected = folder_ / (std::string(pixel) + ".png");
        const TRun run = RunOled2coe({"--pixel", pixel, "--zoom", "3", "--preview-png", expected,
                                      "-o", folder_ / "lit.coe", picture},
                                     folder_);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QImage preview =
            QImage(QString::fromStdString(expected)).convertToFormat(QImage::Format_RGB888);
        const QImage shown = Control<TPanelView>(*window_, "panelView")->Picture();
        EXPECT_EQ(shown, preview) << pixel;
        // More than the two colours of a mono panel.
        std::set<QRgb> colours;
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2) colours.insert(shown.pixel(x, y));
        EXPECT_GT(colours.size(), 4u) << pixel;
    }
}

// Whatever init the memory is made for, a module driven with that init shows the picture upright:
// the same as the memory made for A1 C8 shown in scan order.
TEST_F(StudioWindowTest, AModuleWithTheChosenInitShowsThePictureUpright) {
    const std::string picture = folder_ / "p.bmp";
    WriteBitmap(picture, 128, 32, 3);
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(picture)}));
    auto* view = Control<TPanelView>(*window_, "panelView");
    // Position 0 is A1 C8, whose memory is already upright in scan order, and position 0 of the
    // module box is the scan order itself.
    Combo("init")->setCurrentIndex(0);
    Combo("module")->setCurrentIndex(0);
    window_->Refresh();
    // A deep copy, so that later changes to the view's picture can't reach the reference.
    const QImage upright = view->Picture().copy();
    for (int init = 1; init < 4; ++init) {
        Combo("init")->setCurrentIndex(init);
        Combo("module")->setCurrentIndex(0);
        window_->Refresh();
        // Shows that the init really changes the memory; without this, a window that ignored both
        // boxes would pass the check on the module.
        EXPECT_NE(view->Picture(), upright) << "init " << init << " in scan order";
        // The module box has the scan order in front of the inits, so each init's module is one
        // place further on: init 2 goes with module 3.
        Combo("module")->setCurrentIndex(1 + init);
        window_->Refresh();
        EXPECT_EQ(view->Picture(), upright) << "init " << init << " on its module";
    }
}

}  // namespace
