/*
 * Drives the main window as a user would, with clicks, keys and drops, and checks what it then
 * shows, reports and writes. The fixture puts picture files into a temporary directory and gives
 * the open dialog a scripted answer, so a load needs no real dialog. Pictures are read back from
 * the painted form and compared pixel by pixel with a computed pattern, and COE files with text
 * packed from the same pattern. Message boxes collect in a shared record that reading empties, so
 * a test reads it after each step whose messages it wants to tell apart.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QMimeData>
#include <QTest>

#include <filesystem>
#include <optional>

#include "app/Unit1.h"
#include "core/Exception.h"
#include "core/memory/CoeWriter.h"
#include "platform/controls/DisplayText.h"
#include "tests/app/PictureFiles.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/JapaneseTexts.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The title before a first load. Tests compare with it again after a cancelled or failed load to
// show that nothing was taken over.
const std::string kFreshCaption = "OLED用データ変換ツール";
// The form is painted in the desktop palette's window colour.
TColor FormColour() {
    const QColor face = QApplication::palette().color(QPalette::Window);
    // QColor hands out its channels as int from 0 to 255, so narrowing them to bytes loses
    // nothing.
    return RGB(static_cast<std::uint8_t>(face.red()), static_cast<std::uint8_t>(face.green()),
               static_cast<std::uint8_t>(face.blue()));
}

// Black, near-white (ink), a colour and white, spread so that a turn or a shift shows.
TColor Pattern(int x, int y) {
    // The first match wins. Pixel (0, 0) gives 0 and is black; (11, 0) gives 77 % 5 = 2, then 11 %
    // 11 = 0, so near-white; (13, 0) fails both and then gives 13 % 13 = 0, the colour. Near-white
    // has to come out as ink, which catches a conversion that rounds light colours to white.
    if ((x * 7 + y * 3) % 5 == 0) return clBlack;
    if ((x + 2 * y) % 11 == 0) return RGB(254, 255, 255);
    if ((x ^ y) % 13 == 0) return RGB(200, 30, 90);
    return clWhite;
}

// What the preview must show for a source of the given size: the source turned by half a
// turn, everything not pure white and everything beyond the source's edge black.
TColor TurnedPreview(int width, int height, int x, int y) {
    // Half a turn maps preview (0, 0) to source (127, 31). With a 100 x 20 source that point lies
    // outside and is ink; with 200 x 50 the mapped point never passes (127, 31), so the rest of
    // the source has no say.
    const int sx = 127 - x, sy = 31 - y;
    const bool ink = sx >= width || sy >= height || Pattern(sx, sy) != clWhite;
    return ink ? clBlack : clWhite;
}

// The COE text of a preview, packed by hand: band b, column x, bit k is row 8b + k.
std::string CoeOf(const std::function<TColor(int, int)>& preview) {
    std::string text = "memory_initialization_radix=16;\r\nmemory_initialization_vector=\r\n";
    char value[8];
    for (int index = 0; index < 512; ++index) {
        // Index 130, for example, is band 1, column 2, and covers rows 8 to 15.
        const int band = index / 128, x = index % 128;
        int byte = 0;
        // Bit 0 is the band's top row, so a column that is black only in its lowest row gives 1 <<
        // 7 = 0x80.
        for (int k = 0; k < 8; ++k)
            if (preview(x, 8 * band + k) == clBlack) byte |= 1 << k;
        std::snprintf(value, sizeof value, "%02x", static_cast<unsigned>(byte & 0xFF));
        text += value;
        // Index 511 also ends a group of eight, so it has to be tested first to get the closing
        // semicolon instead of a comma.
        text += index == 511 ? ";\r\n" : index % 8 == 7 ? ",\r\n" : ",";
    }
    return text;
}

// Gives each test a fresh form, an empty directory and an empty box record. The usual path is Put
// or PutBitmap to make a file, Load to open it through the button, Convert, and then Source,
// Preview and Messages to look at the result.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { Form1 = &form; }
    // The destructor's body runs before the members are destroyed, so the global pointer is
    // cleared while the form still exists.
    ~MainWindowTest() override { Form1 = nullptr; }

    void SetUp() override {
        form.show();
        // A failed ASSERT in SetUp keeps the test body from running; pixels read from a window
        // that was never exposed would prove nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Throws away boxes recorded before this test, so that Messages reports only its own.
        TakeShownBoxes();
    }

    std::string Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = dir / name;
        // The name may contain directories, as in "folder.d/noext", and these have to exist before
        // the file can be written.
        fs::create_directories(fs::path(path).parent_path());
        WriteBytes(path, bytes);
        return path;
    }
    std::string PutBitmap(const std::string& name, int width = 128, int height = 32) {
        return Put(name, BitmapFile(width, height, Pattern));
    }

    // Clicks 画像読込み, the dialog answering `answer` (none: cancelled).
    void Load(std::optional<std::string> answer) {
        // The dialog keeps the chooser after Load returns, until the next one replaces it, so the
        // answer is captured by value. The path the dialog would start from is recorded even when
        // the answer is a cancel.
        form.OpenDialog->SetChooser([this, answer](QWidget*, const std::string& current) {
            offered.push_back(current);
            return answer;
        });
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    }
    // A click and not a call of the handler: a disabled button ignores it, which is what a
    // conversion before a load depends on.
    void Convert() { QTest::mouseClick(form.ConvertButton, Qt::LeftButton); }

    // Both pictures are cut out of the painted form, so where a picture draws nothing the form's
    // own colour comes back. ExpectBlank relies on that.
    QImage Source() { return Seen(&form, form.BitmapImage->geometry()); }
    QImage Preview() { return Seen(&form, form.TestImage->geometry()); }

    // Reading empties the record, so a call returns the boxes shown since the previous one. The
    // checks on title, icon and button are EXPECTs because ASSERT can't be used in a function that
    // returns a value.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const TShownBox& box : TakeShownBoxes()) {
            EXPECT_EQ(box.title, "oledcoe");
            EXPECT_EQ(box.icon, QMessageBox::Critical);
            EXPECT_EQ(box.buttons, QMessageBox::Ok);
            texts.push_back(box.text);
        }
        return texts;
    }

    // Members are built in the order they are declared. The application has to come before the
    // form, since Qt allows no widget without an application object.
    TApplication& application = TestApplication();
    TTempDir dir;
    TForm1 form;
    // The starting path the dialog was given, one entry for each time Load's chooser was asked.
    std::vector<std::string> offered;
};

void ExpectShows(const QImage& seen, const std::function<TColor(int x, int y)>& expected,
                 const std::string& what) {
    // The size is checked first so that the loops read inside the image. A failed ASSERT leaves
    // only this helper, at the first wrong pixel; the calling test goes on.
    ASSERT_EQ(seen.size(), QSize(128, 32)) << what;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(SeenColour(seen, x, y), expected(x, y)) << what << " at " << x << "," << y;
}

void ExpectBlank(const QImage& seen, const std::string& what) {
    // The palette is asked once and the colour captured, not looked up again for all 4096 pixels.
    ExpectShows(
        seen, [colour = FormColour()](int, int) { return colour; }, what);
}

TEST_F(MainWindowTest, AFreshWindowShowsTheLayout) {
    EXPECT_EQ(form.Caption(), kFreshCaption);
    EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()),
              QRect(662, 336, 274, 196));  // no frame offscreen: outer is client
    struct TControl {
        QWidget* control;
        QRect bounds;
        std::string caption;
        bool enabled;
    };
    const std::vector<TControl> controls = {
        {form.BitmapImage, {16, 8, 128, 32}, "", true},
        {form.TestImage, {16, 88, 128, 32}, "", true},
        {form.Button1, {16, 48, 75, 25}, "画像読込み", true},
        {form.ConvertButton, {96, 48, 75, 25}, "変換", false},
    };
    for (const TControl& c : controls) {
        EXPECT_EQ(c.control->geometry(), c.bounds) << c.caption;
        EXPECT_EQ(c.control->isEnabled(), c.enabled) << c.caption;
        // Only the two buttons have a caption and font to check; for the pictures the cast gives
        // null.
        if (auto* button = dynamic_cast<TButton*>(c.control)) {
            EXPECT_EQ(button->Caption(), c.caption);
            // QFontInfo tells which font Qt really found, not which one was requested, so a
            // substituted font fails here.
            EXPECT_EQ(QFontInfo(button->font()).family(), "IPAPGothic");
            EXPECT_EQ(QFontInfo(button->font()).pixelSize(), 12);
        }
    }
    EXPECT_EQ(form.focusWidget(), form.Button1);
    ExpectBlank(Source(), "BitmapImage");
    ExpectBlank(Preview(), "TestImage");
    EXPECT_EQ(form.OpenDialog->FileName(), "");
}

TEST_F(MainWindowTest, ResizingOrMaximisingMovesNothing) {
    form.resize(500, 400);
    form.showMaximized();
    // Lets the event loop deliver the resize and window state events before the positions are
    // read.
    QTest::qWait(1);
    EXPECT_EQ(form.BitmapImage->geometry(), QRect(16, 8, 128, 32));
    EXPECT_EQ(form.TestImage->geometry(), QRect(16, 88, 128, 32));
    EXPECT_EQ(form.Button1->geometry(), QRect(16, 48, 75, 25));
    EXPECT_EQ(form.ConvertButton->geometry(), QRect(96, 48, 75, 25));
}

// Space, Return or Enter on the focused button, as on the layout's own platform.
TEST_F(MainWindowTest, TheKeyboardAloneLoadsAndConverts) {
    const std::string path = PutBitmap("logo.bmp");
    form.OpenDialog->SetChooser([&](QWidget*, const std::string&) { return path; });
    // QApplication::focusWidget() is null unless a window of the application is active, and the
    // keys below are sent to it.
    form.activateWindow();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        form.Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), key);
        // From the second key on, the title still names the COE of the round before, so this also
        // proves that the key loaded the picture again.
        EXPECT_EQ(form.Caption(), "logo.bmp") << key;
        // Tab passes over disabled widgets, so it reaches ConvertButton only because the load has
        // enabled it.
        QTest::keyClick(&form, Qt::Key_Tab);
        EXPECT_EQ(form.focusWidget(), form.ConvertButton);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(form.Caption(), dir / "logo.coe") << key;
    }
}

// A dropped file is what the dialog would have given: the same load, title, messages and state,
// and the dialog opens with it next time. Anything but one file is refused and changes nothing.
TEST_F(MainWindowTest, DroppingOneFileOpensItAsTheDialogWould) {
    const std::string good = PutBitmap("logo.bmp");
    QMimeData one;
    PutUriList(one, {good});
    EXPECT_TRUE(DropOnto(&form, one));
    EXPECT_EQ(form.Caption(), "logo.bmp");
    EXPECT_EQ(form.OpenDialog->FileName(), good);
    EXPECT_TRUE(form.ConvertButton->Enabled());
    ExpectShows(Source(), Pattern, "dropped");
    EXPECT_TRUE(Messages().empty());
    // Opens the dialog just to record its starting path, then cancels. One entry in the list also
    // shows that the drop itself opened no dialog.
    Load(std::nullopt);
    EXPECT_EQ(offered, std::vector<std::string>{good});

    const std::string junk = Put("junk.ico", std::vector<std::uint8_t>(64, 'x'));
    QMimeData bad;
    PutUriList(bad, {junk});
    // The drop is accepted although the load fails: one file is a valid drop whatever its content,
    // and the failure is told by a message box.
    EXPECT_TRUE(DropOnto(&form, bad));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kJaBadIcon)});
    EXPECT_EQ(form.Caption(), "logo.bmp");
    EXPECT_EQ(form.OpenDialog->FileName(), junk);

    QMimeData two;
    PutUriList(two, {good, PutBitmap("other.bmp")});
    // Plain text that happens to be a valid path is not a file list, so it is refused like the two
    // files.
    QMimeData text;
    text.setText(QString::fromStdString(good));
    for (QMimeData* refused : {&two, &text}) {
        EXPECT_FALSE(DropOnto(&form, *refused));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(form.Caption(), "logo.bmp");
        EXPECT_EQ(form.OpenDialog->FileName(), junk);
    }
    // The dialog now remembers junk.ico, yet the COE is named after the picture still shown.
    Convert();
    EXPECT_EQ(form.Caption(), dir / "logo.coe");
}

// With a dark desktop palette the form turns dark with it; the pictures keep their pixels.
TEST_F(MainWindowTest, TheFormFollowsTheDesktopsPaletteAndThePicturesKeepTheirPixels) {
    Load(PutBitmap("logo.bmp"));
    // The palette belongs to the whole process, so it is put back at the end for the tests that
    // follow. The pixel checks between return only from their helper when they fail, so the last
    // line is still reached.
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    dark.setColor(QPalette::Window, QColor(30, 32, 36));
    dark.setColor(QPalette::Button, QColor(45, 48, 52));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    ExpectShows(Source(), Pattern, "BitmapImage");
    // The preview is still empty before the conversion, so the new window colour shows through it.
    ExpectShows(
        Preview(), [](int, int) { return RGB(30, 32, 36); }, "TestImage");
    Convert();
    ExpectShows(
        Preview(), [](int x, int y) { return TurnedPreview(128, 32, x, y); }, "converted");
    QApplication::setPalette(desktop);
}

// Screen readers see both pictures as named images that say which file they show; a finished
// conversion changes the preview's description (and the window's title), which they announce.
// The offscreen platform has no accessibility bridge to carry the change events themselves.
TEST_F(MainWindowTest, ScreenReadersSeeBothPicturesAndHearOfAFinishedConversion) {
    // Gives "(none)" for a widget without an accessible interface, so the comparison fails with a
    // readable text instead of using a null pointer.
    const auto textOf = [](QWidget* widget, QAccessible::Text which) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(which).toStdString() : std::string("(none)");
    };
    for (QWidget* image :
         {static_cast<QWidget*>(form.BitmapImage), static_cast<QWidget*>(form.TestImage)}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(image);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Graphic);
        EXPECT_FALSE(textOf(image, QAccessible::Name).empty());
        EXPECT_EQ(textOf(image, QAccessible::Description), "");
    }
    EXPECT_NE(textOf(form.BitmapImage, QAccessible::Name),
              textOf(form.TestImage, QAccessible::Name));

    const std::string path = PutBitmap("写真.bmp");
    Load(path);
    EXPECT_EQ(textOf(form.BitmapImage, QAccessible::Description), path);

    Convert();
    EXPECT_EQ(textOf(form.TestImage, QAccessible::Description), dir / "写真.coe");

    // A conversion that fails tells of no finished one.
    Load(PutBitmap("other.bmp"));
    // A directory under the COE's name keeps the file from being created.
    fs::create_directory(dir / "other.coe");
    Convert();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(textOf(form.TestImage, QAccessible::Description), dir / "写真.coe");
    EXPECT_EQ(textOf(form.TestImage, QAccessible::Description), dir / "写真.coe");
}

TEST_F(MainWindowTest, ConvertBeforeAnyLoadDoesNothing) {
    Convert();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(form.Caption(), kFreshCaption);
    ExpectBlank(Preview(), "TestImage");
    // Shows that no COE was written under some other name either.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(MainWindowTest, ACancelledDialogChangesNothing) {
    Load(std::nullopt);
    EXPECT_EQ(form.Caption(), kFreshCaption);
    EXPECT_FALSE(form.ConvertButton->Enabled());
    EXPECT_EQ(form.OpenDialog->FileName(), "");

    const std::string path = PutBitmap("logo.bmp");
    Load(path);
    Load(std::nullopt);
    EXPECT_EQ(offered.back(), path);  // the dialog opened with the earlier path
    EXPECT_EQ(form.OpenDialog->FileName(), path);
    EXPECT_EQ(form.Caption(), "logo.bmp");
    EXPECT_TRUE(form.ConvertButton->Enabled());
    ExpectShows(Source(), Pattern, "BitmapImage");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindowTest, ALoadedBitmapShowsItsNameInItsOwnCase) {
    // Covers an upper-case and a mixed-case extension, a name outside ASCII, and a dot in the
    // directory that must not be taken for the extension.
    for (const std::string name : {"logo.bmp", "LOGO2.BMP", "写真.Bmp", "a.b/c.bmp"}) {
        const std::string path = PutBitmap(name);
        Load(path);
        EXPECT_EQ(form.Caption(), fs::path(name).filename().string());
        EXPECT_EQ(form.OpenDialog->FileName(), path);
        EXPECT_TRUE(form.ConvertButton->Enabled());
        ExpectShows(Source(), Pattern, name);
    }
    EXPECT_TRUE(Messages().empty());
}

// Only the top-left 128 x 32 of a larger bitmap counts; beyond a smaller one's edges is ink.
TEST_F(MainWindowTest, ConvertingWritesTheCoeBesideThePictureAndShowsTheTurnedFrame) {
    for (const QSize size : {QSize(128, 32), QSize(100, 20), QSize(200, 50)}) {
        const std::string name = std::to_string(size.width()) + "x" + std::to_string(size.height());
        Load(PutBitmap(name + ".bmp", size.width(), size.height()));
        ExpectShows(
            Source(),
            [&](int x, int y) {
                // The shown source and the conversion differ beyond the edge: with 100 x 20,
                // source pixel (100, 0) shows the form, while its place in the preview, (27, 31),
                // is black.
                return x < size.width() && y < size.height() ? Pattern(x, y) : FormColour();
            },
            name + " source");
        Convert();
        ASSERT_TRUE(Messages().empty()) << name;
        const auto preview = [&](int x, int y) {
            return TurnedPreview(size.width(), size.height(), x, y);
        };
        EXPECT_EQ(form.Caption(), dir / (name + ".coe"));
        ExpectShows(Preview(), preview, name + " preview");
        EXPECT_EQ(ReadText(dir / (name + ".coe")), CoeOf(preview)) << name;
    }
}

TEST_F(MainWindowTest, ASinglePixelAtTheTopLeftEndsUpInTheLastByte) {
    Load(Put("dot.bmp", BitmapFile(128, 32, [](int x, int y) {
                 return x == 0 && y == 0 ? clBlack : clWhite;
             })));
    Convert();
    const std::string text = ReadText(dir / "dot.coe");
    // The two header lines take 64 characters, 512 values take 1024, and 64 lines with seven
    // commas and a three-character ending take 640, which makes 1728.
    EXPECT_EQ(text.size(), 1728u);
    // The dot moves to (127, 31), which is band 3, column 127, bit 7: the last value, 0x80.
    EXPECT_EQ(text.substr(text.size() - 26), "00,00,00,00,00,00,00,80;\r\n");
    EXPECT_EQ(SeenColour(Preview(), 127, 31), clBlack);
    EXPECT_EQ(SeenColour(Preview(), 0, 0), clWhite);
}

TEST_F(MainWindowTest, ASecondConversionOverwritesTheFileAndChangesNothingElse) {
    Load(PutBitmap("logo.bmp"));
    Convert();
    const std::string first = ReadText(dir / "logo.coe");
    const QImage firstPreview = Preview();
    // Without the stale text, a second click that wrote nothing would pass as well.
    WriteText(dir / "logo.coe", "stale");
    Convert();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ReadText(dir / "logo.coe"), first);
    EXPECT_EQ(form.Caption(), dir / "logo.coe");
    EXPECT_EQ(Preview(), firstPreview);
    EXPECT_TRUE(form.ConvertButton->Enabled());
}

// Each failure after a good load: one box with the reader's message, the earlier picture,
// title and button kept, and the dialog's file name the new path.
TEST_F(MainWindowTest, AFailedLoadShowsWhyAndKeepsTheEarlierPicture) {
    const std::string good = PutBitmap("good.bmp");
    struct TCase {
        std::string path;
        std::string message;
    };
    // The extension alone picks the reader, before the file is opened: photo.jpg holds a valid
    // bitmap and is refused, and missing.jpg is refused for its extension, not its absence.
    // short.bmp has the right first two bytes but ends inside the header, so it fails as a read
    // error and not as a bad bitmap.
    const std::vector<TCase> cases = {
        {Put("photo.jpg", BitmapFile(4, 4, Pattern)), FormatMessage(kJaUnknownExtension, "jpg")},
        {Put("folder.d/noext", BitmapFile(4, 4, Pattern)), FormatMessage(kJaUnknownExtension, "")},
        {dir / "missing.bmp", FormatMessage(kJaFileOpen, dir / "missing.bmp")},
        {dir / "missing.jpg", FormatMessage(kJaUnknownExtension, "jpg")},
        {Put("gif.bmp", std::vector<std::uint8_t>(64, 'G')), std::string(kJaBadBitmap)},
        {Put("short.bmp", {'B', 'M', 0}), std::string(kJaStreamRead)},
        {Put("junk.ico", std::vector<std::uint8_t>(64, 'x')), std::string(kJaBadIcon)},
        {Put("junk.wmf", std::vector<std::uint8_t>(64, 'x')), std::string(kJaBadMetafile)},
    };
    for (const TCase& c : cases) {
        // Puts the good picture back before each case. The single expected message below covers
        // both loads, so it also shows that this one was silent.
        Load(good);
        Load(c.path);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.path;
        EXPECT_EQ(form.OpenDialog->FileName(), c.path);
        EXPECT_EQ(form.Caption(), "good.bmp") << c.path;
        EXPECT_TRUE(form.ConvertButton->Enabled());
        ExpectShows(Source(), Pattern, c.path);
    }
}

TEST_F(MainWindowTest, AFailedLoadBeforeAnyGoodOneLeavesConvertDisabled) {
    Load(dir / "missing.bmp");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(form.Caption(), kFreshCaption);
    EXPECT_FALSE(form.ConvertButton->Enabled());
}

// The COE always belongs to the picture that is shown: a failed load must not send its data
// into a file named after the other picture, whose own COE would be overwritten.
TEST_F(MainWindowTest, AConversionAfterAFailedLoadWritesBesideTheShownPicture) {
    Load(PutBitmap("shown.bmp"));
    const std::string other = Put("other.bmp", std::vector<std::uint8_t>(64, 'G'));
    // Stands for a COE made earlier from the other picture; it must survive the conversion
    // unchanged.
    WriteText(dir / "other.coe", "other's own COE");
    Load(other);
    ASSERT_EQ(Messages().size(), 1u);
    Convert();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(form.Caption(), dir / "shown.coe");
    EXPECT_EQ(ReadText(dir / "shown.coe"),
              CoeOf([](int x, int y) { return TurnedPreview(128, 32, x, y); }));
    EXPECT_EQ(ReadText(dir / "other.coe"), "other's own COE");
    EXPECT_EQ(form.OpenDialog->FileName(), other);
}

// Icons and metafiles are shown and named, but only a bitmap converts.
TEST_F(MainWindowTest, AnIconOrAMetafileIsShownButRefusedByConvert) {
    struct TCase {
        std::string path;
        QPoint transparent;  // shows the form
        QPoint drawn;
        TColor drawnColour;
    };
    // The metafile is 40 x 20 with a box from (4, 4) to (30, 15), so (35, 18) lies outside the box
    // and (15, 10) inside it.
    const std::vector<TCase> cases = {
        {Put("app.ico", AppIconFile()), {0, 0}, {10, 14}, RGB(0, 0, 0)},
        {Put("box.wmf", MetafileWithBox(40, 20, {4, 4, 30, 15}, RGB(255, 0, 0))),
         {35, 18},
         {15, 10},
         RGB(255, 0, 0)},
    };
    for (const TCase& c : cases) {
        Load(c.path);
        ASSERT_TRUE(Messages().empty()) << c.path;
        const std::string name = fs::path(c.path).filename().string();
        EXPECT_EQ(form.Caption(), name);
        EXPECT_TRUE(form.ConvertButton->Enabled());
        const QImage shown = Source();
        EXPECT_EQ(SeenColour(shown, c.transparent.x(), c.transparent.y()), FormColour()) << name;
        EXPECT_EQ(SeenColour(shown, c.drawn.x(), c.drawn.y()), c.drawnColour) << name;
        // The second click must be refused in the same way, so the first refusal may not disable
        // the button or change the state.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Convert();
            EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kJaCanvasNeedsBitmap)});
        }
        EXPECT_EQ(form.Caption(), name);
        ExpectBlank(Preview(), name + " preview");
        EXPECT_FALSE(fs::exists(fs::path(c.path).replace_extension(".coe")));
    }
}

// The title already names the file that could not be written, and the preview stays as it was.
TEST_F(MainWindowTest, ACoeThatCannotBeWrittenShowsTheWritersMessage) {
    Load(PutBitmap("logo.bmp"));
    fs::create_directory(dir / "logo.coe");
    Convert();
    EXPECT_EQ(Messages(), std::vector<std::string>{FormatMessage(kJaFileCreate, dir / "logo.coe")});
    EXPECT_EQ(form.Caption(), dir / "logo.coe");
    ExpectBlank(Preview(), "TestImage");
}

// Bytes that don't decode show as replacement characters, but the files are found by them.
TEST_F(MainWindowTest, PathBytesThatDontDecodeAreShownReplacedAndStillOpened) {
    // The bytes 0xFF, 0xFE and 0xFD never occur in UTF-8, so neither the directory nor the file
    // name decodes. Each byte becomes one replacement character, two for the file name.
    const std::string path = PutBitmap("\xff-dir/\xfe\xfd.bmp");
    Load(path);
    EXPECT_EQ(form.Caption(), "\uFFFD\uFFFD.bmp");
    Convert();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(fs::exists(dir / "\xff-dir/\xfe\xfd.coe"));
    EXPECT_EQ(form.Caption(), DisplayText(dir / "\xff-dir/\xfe\xfd.coe"));
}

}  // namespace
