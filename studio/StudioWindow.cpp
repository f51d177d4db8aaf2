/*
 * Builds the main window and keeps its controls, the document and the previews in step. A settings
 * control edits the document through document_.Edit; ControlsChanged then starts zero-interval
 * timers for Recompute, which converts the shown frame and redraws, and for TakeStep, which
 * records the undo history. While updatingControls_ is set, ControlsChanged and the rules by which
 * one control sets another are muted, but the edits still reach the document. TSettingsWords
 * carries the settings for undo, the user's presets and storage between runs. Files are read on a
 * worker thread through Aside, with loading_ set meanwhile.
 */
#include "studio/StudioWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <future>
#include <utility>

#include "core/text/OptionWords.h"
#include "studio/ByteModel.h"
#include "studio/CommandLine.h"
#include "studio/PanelView.h"
#include "studio/SourceView.h"
#include "studio/StudioApplication.h"

namespace {

struct TSizePreset {
    int width, height;
};
// An item of the size box is an index into this table, and SizeItemOf still takes a stored item
// number, so a new size belongs at the end, before "custom", with kCustomPreset raised to match.
constexpr TSizePreset kPresets[] = {{128, 32}, {128, 64}, {96, 16}, {64, 48}, {132, 64}};
// The item after the table's last: it must equal the number of sizes, since the loops over
// kPresets stop at it and SizeWordOf indexes the table below it.
constexpr int kCustomPreset = 5;
// The controller item that stands for no preset: the window's panel and the options below.
constexpr int kNoController = -1;

// The README's init sequences, each with the turn and mirror that suit it.
struct TInit {
    TPanelInit init;
    int turn;
    bool mirror;
};
// Read in both directions: ShowTurnOfInit looks up the init, ShowInitOfTurn the turn and mirror.
// Each pair of turn and mirror stands here once, so that the second has one answer; 90 and 270
// degrees have none.
constexpr TInit kInits[] = {
    {TPanelInit::A1C8, 0, false},
    {TPanelInit::A0C0, 180, false},
    {TPanelInit::A0C8, 0, true},
    {TPanelInit::A1C0, 180, true},
};

// The module view's item for the memory in scan order, beside the inits'.
constexpr int kScanOrder = -1;
constexpr int kMaxRecent = 8;
// The most frames the strip shows: as many as an animation may have by default.
constexpr int kStripFrames = kDefaultMaxFrames;
// The narrowest the columns get, so that the whole window fits a 1280 x 800 screen at twice the
// scale (640 x 400 of Qt's pixels, the title bar and a panel included): the controls then scroll.
constexpr int kControlsMinimumWidth = 220;
constexpr int kByteViewMinimumWidth = 160;

// The zoom control's "fit", and its most.
constexpr int kFitZoom = 0;
constexpr int kMostZoom = 64;

// The largest whole zoom at which a width x height panel with its gaps fits `room`; 1 at least.
int FitZoom(QSize room, int width, int height, int gap) {
    // A panel without pixels would divide by zero below.
    if (width <= 0 || height <= 0) return 1;
    // A row of w pixels at zoom z with gap g takes w * (z + g) + g, solved here for z. A room 800
    // wide with 128 pixels and gap 1 gives 799 / 128 - 1 = 5: 128 * 6 + 1 = 769 fits, while zoom 6
    // would need 897.
    const int across = (room.width() - gap) / width - gap;
    const int down = (room.height() - gap) / height - gap;
    // The tighter direction decides. A panel too large even at zoom 1 still gets 1, and its pane
    // scrolls.
    return std::clamp(std::min(across, down), 1, kMostZoom);
}

bool InJapanese() { return QLocale().language() == QLocale::Japanese; }

std::string Local(const QString& path) { return path.toStdString(); }

// The decoded picture shown without a copy: 0xAARRGGBB words are Qt's ARGB32 pixels. The image
// keeps the picture alive for as long as it (or a copy of it) lives.
QImage ImageOf(const std::shared_ptr<const TArgbImage>& image) {
    // A shared_ptr on the heap, because QImage's cleanup takes one plain pointer. The cleanup
    // deletes it when the last image sharing these pixels goes, and with it this hold on the
    // picture.
    auto* kept = new std::shared_ptr<const TArgbImage>(image);
    // The pixels are given as const, so Qt copies them before anything writes to the image: the
    // document's picture is not changed through it. The line length is given in bytes, four a
    // pixel without padding.
    return QImage(
        reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
        static_cast<qsizetype>(image->width) * 4, QImage::Format_ARGB32,
        [](void* held) { delete static_cast<std::shared_ptr<const TArgbImage>*>(held); }, kept);
}

// One image pixel for each panel pixel, ink in the lit colour and the rest black; the frame strip
// makes its icons of it.
QImage ImageOfGrid(const TInkGrid& grid, TRgb lit) {
    QImage image(grid.Width(), grid.Height(), QImage::Format_RGB32);
    for (int y = 0; y < grid.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < grid.Width(); ++x)
            line[x] = grid.At(x, y) ? qRgb(lit.red, lit.green, lit.blue) : qRgb(0, 0, 0);
    }
    return image;
}

// A form row whose label's mnemonic moves the focus to `buddy`, the first control of `field`.
void AddRow(QFormLayout* form, const QString& label, QWidget* buddy, QLayout* field) {
    auto* caption = new QLabel(label);
    caption->setBuddy(buddy);
    // Without a field the buddy is the row's control itself. With one, the buddy must already lie
    // in that layout, or it would have a label but no place in the form.
    if (field) {
        form->addRow(caption, field);
    } else {
        form->addRow(caption, buddy);
    }
}

// For boxes whose choice is read by the item's place, as the rule, the size and the colour are.
// Their items can't be reordered without changing the code that compares indexes.
QComboBox* Choices(const QString& accessibleName, const QStringList& items) {
    auto* box = new QComboBox;
    box->addItems(items);
    // Long choices show whole in the open list; the closed box keeps the column narrow.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    box->setAccessibleName(accessibleName);
    return box;
}

// A choice of an option's values: each item carries its value, so what is chosen is read by value
// and never by the item's place.
template <typename TValue>
QComboBox* ValueChoices(const QString& accessibleName,
                        std::initializer_list<std::pair<QString, TValue>> items) {
    auto* box = new QComboBox;
    // Stored as an int whatever the type, enum or bool, and cast back by Chosen; both must name
    // the same type, as nothing checks it.
    for (const auto& [label, value] : items) box->addItem(label, static_cast<int>(value));
    // Long choices show whole in the open list; the closed box keeps the column narrow.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    box->setAccessibleName(accessibleName);
    return box;
}

template <typename TValue>
TValue Chosen(const QComboBox* box) {
    // A box with nothing chosen has no data and reads as 0, so a box needs an item before it is
    // asked.
    return static_cast<TValue>(box->currentData().toInt());
}

template <typename TValue>
void Choose(QComboBox* box, TValue value) {
    // A value that no item carries leaves the choice as it was. Setting the item already current
    // emits no change, which ends the chains of controls that set each other.
    const int at = box->findData(static_cast<int>(value));
    if (at >= 0) box->setCurrentIndex(at);
}

// A choice kept between runs by its option word (an older run's item number is still read).
template <typename TValue, typename TStore>
void RestoreChoice(QComboBox* box, const TStore& stored, const QString& key,
                   const TOptionWords<TValue>& words, std::string_view fallback) {
    const QString word =
        stored
            .value(key, QString::fromUtf8(fallback.data(), static_cast<qsizetype>(fallback.size())))
            .toString();
    // The word is tried before the item number, because some words are numbers themselves: "180"
    // is a turn, not item 180.
    if (const auto value = words.Named(word.toStdString())) return Choose(box, *value);
    bool number = false;
    const int index = word.toInt(&number);
    // A number outside the box's items is not taken, and the fallback below decides instead.
    if (number && index >= 0 && index < box->count()) return box->setCurrentIndex(index);
    // A value without a word of its own (no dither is no --dither): the fallback's, else the
    // first item's.
    if (const auto value = words.Named(fallback)) return Choose(box, *value);
    box->setCurrentIndex(0);
}

template <typename TValue, typename TStore>
void StoreChoice(TStore& stored, const QString& key, const QComboBox* box,
                 const TOptionWords<TValue>& words) {
    // Saved through the same table of words that RestoreChoice reads, so a stored choice survives
    // new or reordered items in the box.
    const std::string_view word = words.WordOf(Chosen<TValue>(box));
    stored.setValue(key, QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
}

// The panel colour item kept between runs: a --panel-colour word, or "other" for the one chosen.
constexpr int kOtherColour = 3;
QString ColourWordOf(int item) {
    return item < kOtherColour ? QString::fromUtf8(kPanelColourWordList[item].word)
                               : QStringLiteral("other");
}
int ColourItemOf(const QString& word) {
    // The words first, "other" included, then a plain item number. Anything else, an absent
    // setting too, becomes item 0.
    for (int item = 0; item <= kOtherColour; ++item)
        if (ColourWordOf(item) == word) return item;
    bool number = false;
    const int item = word.toInt(&number);
    return number && item >= 0 && item <= kOtherColour ? item : 0;
}

// Every key of `stored` (within its group) with its value.
TSettingsWords WordsOf(const QSettings& stored) {
    TSettingsWords words;
    // Keys come relative to the group that is open, with those of its subgroups. So a preset's
    // group yields the same keys, such as panel/width, as the settings at the top do, and
    // ShowSettings reads both alike.
    for (const QString& key : stored.allKeys()) words.setValue(key, stored.value(key));
    return words;
}

// A preset of the user's own keeps its name in its group's key, whatever characters it has.
QString UserPresetGroup(const QString& name) {
    // A slash in a name would otherwise open a group inside the group: "a/b" becomes "a%2Fb" and
    // stays one key. UserPresets decodes it again.
    return QStringLiteral("userPresets/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// Changes typed into one field this soon after the last are one step of the history.
constexpr qint64 kTypingJoinsMs = 1000;
// TakeStep drops the oldest step beyond this, so the history doesn't grow through a long session.
constexpr std::size_t kMostSteps = 200;

// A size preset kept by its size ("128x64") or "custom"; an older run's item number still reads.
QString SizeWordOf(int item) {
    return item < kCustomPreset
               ? QStringLiteral("%1x%2").arg(kPresets[item].width).arg(kPresets[item].height)
               : QStringLiteral("custom");
}
int SizeItemOf(const QString& word) {
    // Runs to kCustomPreset itself, so that "custom" is found by its word like the sizes.
    for (int item = 0; item <= kCustomPreset; ++item)
        if (SizeWordOf(item) == word) return item;
    bool number = false;
    const int item = word.toInt(&number);
    return number && item >= 0 && item <= kCustomPreset ? item : 0;
}

QSpinBox* Number(const QString& accessibleName, int low, int high, int value) {
    auto* box = new QSpinBox;
    // The range goes before the value: a new QSpinBox holds 0 to 99, and a value such as 128 set
    // first would be cut to 99.
    box->setRange(low, high);
    box->setValue(value);
    box->setAccessibleName(accessibleName);
    // Each key typed changes the value at once, so the preview follows the typing; TakeStep joins
    // such changes into one step of the history.
    box->setKeyboardTracking(true);
    return box;
}

}  // namespace

TStudioWindow::TStudioWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("studio");
    setAcceptDrops(true);
    recompute_ = new QTimer(this);
    recompute_->setSingleShot(true);
    // With no interval the timer fires when control is back in the event loop. A preset that
    // changes ten controls in one event starts it ten times and is recomputed once.
    recompute_->setInterval(0);
    connect(recompute_, &QTimer::timeout, this, &TStudioWindow::Recompute);
    // The strip has a timer of its own, started at the end of Recompute: converting all the frames
    // is kept apart from converting the one in the preview.
    stripTimer_ = new QTimer(this);
    stripTimer_->setSingleShot(true);
    stripTimer_->setInterval(0);
    connect(stripTimer_, &QTimer::timeout, this, &TStudioWindow::UpdateStrip);
    playTimer_ = new QTimer(this);
    playTimer_->setObjectName("playback");
    // Each frame has its own time, so the timer runs once and PlayOn starts it again with the next
    // frame's.
    playTimer_->setSingleShot(true);
    // A coarse timer may cut a 30 ms frame short by a few percent; a frame's time is the file's.
    playTimer_->setTimerType(Qt::PreciseTimer);
    // A single-shot timer is no longer active when its timeout is told, so StepFrame doesn't
    // restart it here and PlayOn starts it once for the new frame.
    connect(playTimer_, &QTimer::timeout, this, [this] {
        StepFrame(1);
        PlayOn();
    });
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, &TStudioWindow::TakeStep);
    // The message box and the two questions below are held as functions, so that they can be
    // exchanged. Where they are used, an empty one means no box or a cancelled question.
    showError = [this](const QString& message) {
        QMessageBox::critical(this, tr("OLED Studio"), message);
    };
    askSavePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(
            this, tr("Save memory file"), suggested,
            tr("Memory files (*.coe *.mif *.mem *.hex *.bin *.h);;All files (*)"));
    };
    askPresetName = [this] {
        return QInputDialog::getText(this, tr("Save the settings"), tr("Name:"), QLineEdit::Normal,
                                     userPreset_->currentText());
    };
    // The order matters. LoadSettings needs the controls and the recent files' menu; Connect and
    // ConnectSettings come after it, so the stored values are not taken one by one;
    // ConnectSettings then fills takes_, which TakeEveryControl runs.
    BuildControls();
    BuildMenus();
    LoadSettings();
    Connect();
    ConnectSettings();
    TakeEveryControl();
    // The loaded settings, placement included, are step 0: the first change can be undone back to
    // them. TakeStep does nothing while the history is empty, so it can't record a half-built
    // window.
    history_ = {SettingsWords(true)};
    UpdateHistoryActions();
    // Hooked up after TakeEveryControl, whose edits would otherwise each report a change before
    // the window is ready.
    document_.changed = [this] { ControlsChanged(); };
    UpdateTitle();
    // Called directly rather than by the timer, so that the command line and the preview are
    // filled before the window is first shown.
    Recompute();
}

TStudioWindow::~TStudioWindow() = default;

// ---- Building.

void TStudioWindow::BuildControls() {
    auto* controls = new QWidget;
    auto* column = new QVBoxLayout(controls);
    column->addWidget(BuildUserPresetGroup());
    column->addWidget(BuildPanelGroup());
    column->addWidget(BuildInkGroup());
    column->addWidget(BuildPlacementGroup());
    column->addWidget(BuildCGroup());
    column->addWidget(BuildTextGroup());
    column->addWidget(BuildPreviewGroup());
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidget(controls);
    // The controls take the scroll area's width, so a narrower column squeezes them before it
    // scrolls sideways.
    scroll->setWidgetResizable(true);
    // Wide enough for every control at first; narrower on a small screen, with a scroll bar.
    const int controlsWidth = controls->sizeHint().width() + 24;
    scroll->setMinimumWidth(std::min(controlsWidth, kControlsMinimumWidth));
    scroll->setFrameShape(QFrame::NoFrame);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(scroll);
    splitter->addWidget(BuildViews());
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    // What the controls don't need of the 1280 pixels goes to the views; the stretch factor above
    // gives them what a larger window adds.
    splitter->setSizes({controlsWidth, 1280 - controlsWidth});
    setCentralWidget(splitter);
    statusBar()->setSizeGripEnabled(true);
    // The first size shows the panel at zoom 4 beside every control, within the screen's room.
    QSize size(1280, 820);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(32, 48));
    resize(size);
}

// The settings saved under names of the user's own: choosing one sets every control as it was.
QWidget* TStudioWindow::BuildUserPresetGroup() {
    auto* group = new QGroupBox(tr("My settings"));
    auto* form = new QFormLayout(group);
    userPreset_ = new QComboBox;
    userPreset_->setObjectName("userPreset");
    userPreset_->setAccessibleName(tr("Settings saved under a name"));
    userPreset_->setPlaceholderText(tr("None saved yet"));
    userPreset_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    userPreset_->setMinimumContentsLength(10);
    auto* save = new QPushButton(tr("Save…"));
    save->setObjectName("saveUserPreset");
    save->setAccessibleName(tr("Save the settings under a name"));
    deleteUserPreset_ = new QPushButton(tr("Delete"));
    deleteUserPreset_->setObjectName("deleteUserPreset");
    deleteUserPreset_->setAccessibleName(tr("Delete the saved settings chosen"));
    auto* row = new QHBoxLayout;
    row->addWidget(userPreset_, 1);
    row->addWidget(save);
    row->addWidget(deleteUserPreset_);
    AddRow(form, tr("Sa&ved:"), userPreset_, row);
    // activated rather than currentIndexChanged: it is told for the user's own choice, not for the
    // box being filled, and also when the entry already shown is picked again, which brings its
    // settings back after later changes.
    connect(userPreset_, &QComboBox::activated, this,
            [this](int item) { ChooseUserPreset(userPreset_->itemText(item)); });
    connect(save, &QPushButton::clicked, this, [this] {
        // A cancelled question gives an empty name, and an empty or blank name saves nothing.
        const QString name = askPresetName ? askPresetName() : QString();
        if (!name.trimmed().isEmpty()) SaveUserPreset(name);
    });
    connect(deleteUserPreset_, &QPushButton::clicked, this, [this] {
        // The box may have entries and yet none chosen; then there is nothing to delete.
        if (userPreset_->currentIndex() >= 0) DeleteUserPreset(userPreset_->currentText());
    });
    UpdateUserPresets();
    return group;
}

QWidget* TStudioWindow::BuildPanelGroup() {
    auto* group = new QGroupBox(tr("Panel and memory"));
    auto* form = new QFormLayout(group);
    // The presets first, as oled2coe --preset list prints them: each sets the controls below.
    controller_ = new QComboBox;
    // An item's data is the preset's index in Presets(), and -1 for none, which ChosenController
    // turns into a pointer or null.
    controller_->addItem(tr("None (the options below)"), kNoController);
    const std::span<const TPreset> presetList = Presets();
    for (std::size_t i = 0; i < presetList.size(); ++i) {
        const TPreset& preset = presetList[i];
        controller_->addItem(
            QString::fromUtf8(preset.name.data(), static_cast<qsizetype>(preset.name.size())),
            static_cast<int>(i));
        // The preset's set-up text as the item's own tool tip, shown while the open list is
        // browsed.
        controller_->setItemData(
            controller_->count() - 1,
            QString::fromUtf8(preset.setUp.data(), static_cast<qsizetype>(preset.setUp.size())),
            Qt::ToolTipRole);
    }
    controller_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    controller_->setMinimumContentsLength(16);
    controller_->setObjectName("controller");
    controller_->setAccessibleName(tr("Controller or library preset"));
    controller_->setToolTip(
        tr("Sets the panel, packing and format the controller or library "
           "takes, as oled2coe --preset does"));
    form->addRow(tr("Preset:"), controller_);
    QStringList presets;
    for (const TSizePreset& preset : kPresets)
        presets << QStringLiteral("%1 × %2").arg(preset.width).arg(preset.height);
    presets << tr("Custom");
    sizePreset_ = Choices(tr("Panel size"), presets);
    sizePreset_->setObjectName("sizePreset");
    panelWidth_ = Number(tr("Panel width"), 1, 1024, 128);
    panelWidth_->setObjectName("panelWidth");
    panelHeight_ = Number(tr("Panel height"), 8, 1024, 32);
    // The arrows step by whole bands of 8 rows. A number typed in between is cut down when the
    // settings take it, and the lowest value of 8 keeps the result above 0.
    panelHeight_->setSingleStep(8);
    panelHeight_->setObjectName("panelHeight");
    auto* size = new QHBoxLayout;
    size->addWidget(panelWidth_);
    size->addWidget(new QLabel(QStringLiteral("×")));
    size->addWidget(panelHeight_);
    form->addRow(tr("&Size:"), sizePreset_);
    AddRow(form, tr("Cus&tom:"), panelWidth_, size);

    // The choice is not a setting of its own: it sets the turn and mirror, and is worked out from
    // them again after loading.
    init_ = ValueChoices<TPanelInit>(tr("Controller init sequence"),
                                     {{tr("A1 C8 (most example inits)"), TPanelInit::A1C8},
                                      {tr("A0 C0 (reset state)"), TPanelInit::A0C0},
                                      {tr("A0 C8"), TPanelInit::A0C8},
                                      {tr("A1 C0"), TPanelInit::A1C0}});
    init_->setObjectName("init");
    init_->setToolTip(
        tr("Segment remap and COM scan direction of the controller's init; sets "
           "the turn and mirror that show the picture upright"));
    form->addRow(tr("&Init:"), init_);
    turn_ = ValueChoices<int>(
        tr("Turn"), {{tr("0°"), 0}, {tr("90°"), 90}, {tr("180°"), 180}, {tr("270°"), 270}});
    turn_->setObjectName("turn");
    mirror_ = new QCheckBox(tr("&Mirror"));
    mirror_->setObjectName("mirror");
    mirror_->setAccessibleName(tr("Mirror left to right"));
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(turn_);
    orientation->addWidget(mirror_);
    AddRow(form, tr("T&urn:"), turn_, orientation);

    layout_ = ValueChoices<TLayout>(
        tr("Memory layout"),
        {{tr("Pages (8-row bands)"), TLayout::Pages}, {tr("Rows"), TLayout::Rows}});
    layout_->setObjectName("layout");
    form->addRow(tr("&Layout:"), layout_);
    bitOrder_ = ValueChoices<TBitOrder>(tr("Bit order"),
                                        {{tr("First pixel in bit 0 (LSB)"), TBitOrder::Lsb},
                                         {tr("First pixel in bit 7 (MSB)"), TBitOrder::Msb}});
    bitOrder_->setObjectName("bitOrder");
    form->addRow(tr("&Bit order:"), bitOrder_);
    pixel_ = ValueChoices<TPixelFormat>(tr("Pixel format"),
                                        {{tr("Mono (1 bit)"), TPixelFormat::Mono},
                                         {tr("Grey, 2 bits"), TPixelFormat::Grey2},
                                         {tr("Grey, 4 bits"), TPixelFormat::Grey4},
                                         {tr("Grey, 8 bits"), TPixelFormat::Grey8},
                                         {tr("RGB 3-3-2"), TPixelFormat::Rgb332},
                                         {tr("RGB 5-6-5"), TPixelFormat::Rgb565},
                                         {tr("RGB 8-8-8"), TPixelFormat::Rgb888},
                                         {tr("BGR 5-6-5"), TPixelFormat::Bgr565},
                                         {tr("BGR 8-8-8"), TPixelFormat::Bgr888},
                                         {tr("Index, 1 bit (palette)"), TPixelFormat::Index1},
                                         {tr("Index, 2 bits (palette)"), TPixelFormat::Index2},
                                         {tr("Index, 4 bits (palette)"), TPixelFormat::Index4},
                                         {tr("Index, 8 bits (palette)"), TPixelFormat::Index8}});
    pixel_->setObjectName("pixel");
    form->addRow(tr("Pixel:"), pixel_);
    byteOrder_ =
        ValueChoices<TByteOrder>(tr("Byte order of a 16- or 24-bit pixel"),
                                 {{tr("High byte first (big-endian)"), TByteOrder::Big},
                                  {tr("Low byte first (little-endian)"), TByteOrder::Little}});
    byteOrder_->setObjectName("byteOrder");
    form->addRow(tr("Byte order:"), byteOrder_);
    palette_ = new QLineEdit;
    palette_->setObjectName("palette");
    palette_->setAccessibleName(tr("Palette file of an indexed pixel"));
    palette_->setPlaceholderText(tr("greys from black to white"));
    palette_->setToolTip(
        tr("A GIF's or PNG's own palette, or a text of one colour a line, as "
           "oled2coe --palette reads it"));
    auto* choosePalette = new QToolButton;
    choosePalette->setText(QStringLiteral("…"));
    choosePalette->setAccessibleName(tr("Choose a palette file"));
    connect(choosePalette, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("Choose a palette file"),
                                                          lastFolder_, tr("All files (*)"));
        if (file.isEmpty()) return;
        palette_->setText(file);
        // setText alone doesn't emit this signal, and the palette file is read on it.
        emit palette_->editingFinished();
    });
    auto* paletteRow = new QHBoxLayout;
    paletteRow->addWidget(palette_, 1);
    paletteRow->addWidget(choosePalette);
    AddRow(form, tr("Palette:"), palette_, paletteRow);
    format_ = ValueChoices<TFormat>(tr("Memory format"), {{tr("COE"), TFormat::Coe},
                                                          {tr("MIF"), TFormat::Mif},
                                                          {tr("$readmemh (.mem)"), TFormat::Mem},
                                                          {tr("Intel HEX"), TFormat::Hex},
                                                          {tr("Raw bytes (.bin)"), TFormat::Bin},
                                                          {tr("C header"), TFormat::C},
                                                          {tr("XBM bitmap"), TFormat::Xbm}});
    format_->setObjectName("format");
    form->addRow(tr("Form&at:"), format_);
    return group;
}

QWidget* TStudioWindow::BuildInkGroup() {
    auto* group = new QGroupBox(tr("Ink"));
    auto* form = new QFormLayout(group);
    // Read by place: item 1 is the threshold, item 0 the window's rule. ConnectSettings,
    // SettingsWords and ShowSettings all count on this order.
    rule_ = Choices(tr("Ink rule"),
                    {tr("Window's rule (only pure white is blank)"), tr("Brightness threshold")});
    rule_->setObjectName("rule");
    form->addRow(tr("&Rule:"), rule_);
    // The slider and the number hold one value between them; Connect ties each to the other, and
    // the settings are taken from the number.
    thresholdSlider_ = new QSlider(Qt::Horizontal);
    thresholdSlider_->setRange(0, 255);
    thresholdSlider_->setValue(128);
    thresholdSlider_->setPageStep(16);
    thresholdSlider_->setObjectName("thresholdSlider");
    thresholdSlider_->setAccessibleName(tr("Threshold slider"));
    threshold_ = Number(tr("Threshold"), 0, 255, 128);
    threshold_->setObjectName("threshold");
    auto* level = new QHBoxLayout;
    level->addWidget(thresholdSlider_, 1);
    level->addWidget(threshold_);
    AddRow(form, tr("T&hreshold:"), thresholdSlider_, level);
    dither_ = ValueChoices<TDither>(tr("Dither"), {{tr("None"), TDither::None},
                                                   {tr("Floyd–Steinberg"), TDither::FloydSteinberg},
                                                   {tr("Atkinson"), TDither::Atkinson},
                                                   {tr("Ordered (8×8 Bayer)"), TDither::Ordered}});
    dither_->setObjectName("dither");
    form->addRow(tr("&Dither:"), dither_);
    // Each item's value is whether the background is black, so it goes into the ink options
    // without translation.
    background_ = ValueChoices<bool>(tr("Background"), {{tr("White"), false}, {tr("Black"), true}});
    background_->setObjectName("background");
    background_->setToolTip(
        tr("What transparency, and beyond the edges under a threshold or "
           "dither, is composited onto"));
    form->addRow(tr("Bac&kground:"), background_);
    invert_ = new QCheckBox(tr("I&nvert ink and blank"));
    invert_->setObjectName("invert");
    invert_->setAccessibleName(tr("Invert"));
    form->addRow(QString(), invert_);
    return group;
}

QWidget* TStudioWindow::BuildPlacementGroup() {
    auto* group = new QGroupBox(tr("Placement and frames"));
    auto* form = new QFormLayout(group);
    // About a million pixels either way (1048576), so that a region can be moved off a picture on
    // any side.
    constexpr int kFarthest = 1 << 20;
    offsetX_ = Number(tr("Offset X"), -kFarthest, kFarthest, 0);
    offsetX_->setObjectName("offsetX");
    offsetY_ = Number(tr("Offset Y"), -kFarthest, kFarthest, 0);
    offsetY_->setObjectName("offsetY");
    auto* offset = new QHBoxLayout;
    offset->addWidget(offsetX_);
    offset->addWidget(new QLabel(QStringLiteral(",")));
    offset->addWidget(offsetY_);
    AddRow(form, tr("&Offset:"), offsetX_, offset);
    keepOffset_ = new QCheckBox(tr("Keep the offset for the ne&xt picture"));
    keepOffset_->setObjectName("keepOffset");
    keepOffset_->setAccessibleName(tr("Keep offset"));
    form->addRow(QString(), keepOffset_);
    fit_ = new QCheckBox(tr("Fit the whole &picture into the panel"));
    fit_->setObjectName("fit");
    fit_->setAccessibleName(tr("Fit"));
    form->addRow(QString(), fit_);
    allFrames_ = new QCheckBox(tr("&Join all frames into one memory"));
    allFrames_->setObjectName("allFrames");
    allFrames_->setAccessibleName(tr("All frames into one memory"));
    form->addRow(QString(), allFrames_);
    delays_ = new QCheckBox(tr("With each frame's time"));
    delays_->setObjectName("delays");
    delays_->setAccessibleName(tr("Frame times in the memory file"));
    delays_->setToolTip(
        tr("An animation's frame times beside its frames, as oled2coe --delays "
           "writes them"));
    form->addRow(QString(), delays_);
    // A spin box holds an int, hence the casts; the settings take the value as 64 bits again.
    maxPixels_ = Number(tr("Largest picture in pixels"), 1, static_cast<int>(kPicturePixelLimit),
                        static_cast<int>(kDefaultMaxPixels));
    maxPixels_->setObjectName("maxPixels");
    maxPixels_->setSuffix(tr(" pixels"));
    maxPixels_->setGroupSeparatorShown(true);
    maxPixels_->setToolTip(
        tr("Larger pictures, and animations whose frames hold more together, "
           "are refused before they are decoded, as oled2coe --max-pixels "
           "refuses them; a picture opened next reads under it"));
    form->addRow(tr("Largest picture:"), maxPixels_);
    maxFrames_ = Number(tr("Most frames of an animation"), 1, 1000000, kDefaultMaxFrames);
    maxFrames_->setObjectName("maxFrames");
    maxFrames_->setToolTip(
        tr("Longer animations are refused before their next frame is decoded, "
           "as oled2coe --max-frames refuses them; pictures opened next read "
           "under it"));
    form->addRow(tr("Most frames:"), maxFrames_);
    return group;
}

// The C header's options: Save as .h and Copy as C Array both write them.
QWidget* TStudioWindow::BuildCGroup() {
    auto* group = new QGroupBox(tr("C array"));
    auto* form = new QFormLayout(group);
    cStyle_ = ValueChoices<TCStyle>(tr("C style"), {{tr("Plain C"), TCStyle::Plain},
                                                    {tr("Arduino (PROGMEM)"), TCStyle::Arduino},
                                                    {tr("LVGL image"), TCStyle::Lvgl}});
    cStyle_->setObjectName("cStyle");
    form->addRow(tr("C styl&e:"), cStyle_);
    cType_ = new QComboBox;
    // The data are the option's words as text, so this box is read with currentData().toString()
    // and not with Chosen, which reads ints. The first item's empty text leaves the type to the
    // style.
    cType_->addItem(tr("The style's own"), QString());
    for (const TWord<std::string_view>& type : kCTypeWords.words)
        cType_->addItem(
            QString::fromUtf8(type.word.data(), static_cast<qsizetype>(type.word.size())),
            QString::fromUtf8(type.word.data(), static_cast<qsizetype>(type.word.size())));
    cType_->setObjectName("cType");
    cType_->setAccessibleName(tr("C element type"));
    form->addRow(tr("Element type:"), cType_);
    cName_ = new QLineEdit;
    cName_->setObjectName("cName");
    cName_->setAccessibleName(tr("C array name"));
    cName_->setPlaceholderText(tr("from the file's name"));
    form->addRow(tr("Name:"), cName_);
    progmem_ = new QCheckBox(tr("In flash (PROGMEM)"));
    progmem_->setObjectName("progmem");
    progmem_->setAccessibleName(tr("PROGMEM"));
    form->addRow(QString(), progmem_);
    bytesPerLine_ = new QSpinBox;
    bytesPerLine_->setRange(1, 1024);
    // The default comes from the options' own type, here and in ShowSettings, so the box and the C
    // writer start from the same number.
    bytesPerLine_->setValue(TCHeaderOptions{}.valuesALine);
    bytesPerLine_->setObjectName("bytesPerLine");
    bytesPerLine_->setAccessibleName(tr("Values a line"));
    form->addRow(tr("Values a line:"), bytesPerLine_);
    return group;
}

QWidget* TStudioWindow::BuildTextGroup() {
    // The group's check mark is the switch for the text. TakeText looks at it, so the text's
    // controls keep their contents while no text is drawn.
    textGroup_ = new QGroupBox(tr("Te&xt"));
    textGroup_->setObjectName("textGroup");
    textGroup_->setCheckable(true);
    textGroup_->setChecked(false);
    textGroup_->setToolTip(
        tr("Draw a text as ink, as oled2coe --text does; the ink rule's "
           "threshold judges the glyphs' coverage"));
    // Its controls are made when the text is first turned on: most sessions never draw one.
    new QFormLayout(textGroup_);
    return textGroup_;
}

// To be called once: both callers first look whether text_ is null, and it stays set from here on.
// The other text controls exist exactly when text_ does, so a test of text_ stands for them all.
void TStudioWindow::BuildTextControls() {
    // The cast relies on BuildTextGroup having given the group a QFormLayout.
    auto* form = static_cast<QFormLayout*>(textGroup_->layout());
    text_ = new QPlainTextEdit;
    text_->setObjectName("text");
    text_->setAccessibleName(tr("Text, one line per line of the panel"));
    // Without this Tab would type a tab into the text and keep the keyboard in the field.
    text_->setTabChangesFocus(true);
    // Three lines of the field's font, with 12 pixels for the frame and margins.
    text_->setFixedHeight(text_->fontMetrics().lineSpacing() * 3 + 12);
    form->addRow(text_);
    font_ = new QLineEdit;
    font_->setObjectName("font");
    font_->setAccessibleName(tr("Font name or file"));
    font_->setPlaceholderText(tr("sans-serif"));
    auto* browse = new QToolButton;
    browse->setText(QStringLiteral("…"));
    browse->setAccessibleName(tr("Choose a font file"));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, tr("Choose a font file"), lastFolder_,
            tr("Fonts (*.ttf *.otf *.ttc *.pcf *.pcf.gz *.bdf *.woff *.woff2);;All files (*)"));
        if (!file.isEmpty()) font_->setText(file);
    });
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(font_, 1);
    fontRow->addWidget(browse);
    AddRow(form, tr("&Font:"), font_, fontRow);
    fontSize_ = Number(tr("Font size in pixels"), 0, 1024, 0);
    fontSize_->setObjectName("fontSize");
    // The lowest value, 0, shows as this text and means that no size is given; TakeText then
    // leaves the size unset. The line spacing below works the same way.
    fontSize_->setSpecialValueText(tr("Fill the height"));
    fontSize_->setSuffix(tr(" px"));
    AddRow(form, tr("Si&ze:"), fontSize_, nullptr);
    align_ = ValueChoices<TAlign>(
        tr("Alignment"),
        {{tr("Left"), TAlign::Left}, {tr("Centre"), TAlign::Centre}, {tr("Right"), TAlign::Right}});
    align_->setObjectName("align");
    form->addRow(tr("Ali&gn:"), align_);
    lineSpacing_ = Number(tr("Line spacing in pixels"), 0, 1024, 0);
    lineSpacing_->setObjectName("lineSpacing");
    lineSpacing_->setSpecialValueText(tr("The font's"));
    lineSpacing_->setSuffix(tr(" px"));
    AddRow(form, tr("Line &spacing:"), lineSpacing_, nullptr);
    constexpr int kFarthest = 4 * 1024;
    textX_ = Number(tr("Text X"), -kFarthest, kFarthest, 0);
    textX_->setObjectName("textX");
    textY_ = Number(tr("Text Y"), -kFarthest, kFarthest, 0);
    textY_->setObjectName("textY");
    auto* at = new QHBoxLayout;
    at->addWidget(textX_);
    at->addWidget(new QLabel(QStringLiteral(",")));
    at->addWidget(textY_);
    AddRow(form, tr("A&t:"), textX_, at);
    textOver_ = new QCheckBox(tr("O&ver the picture (else the text alone)"));
    textOver_->setObjectName("textOver");
    textOver_->setAccessibleName(tr("Text over the picture"));
    form->addRow(QString(), textOver_);

    // Before the signals are connected at the end of this method, so that filling the controls
    // doesn't edit the document field by field.
    ShowTextSettings(WordsOf(QSettings()));

    // Tab goes through them where they stand, not after the last control made at the start.
    QWidget* before = textGroup_;
    for (QWidget* next : std::initializer_list<QWidget*>{text_, font_, browse, fontSize_, align_,
                                                         lineSpacing_, textX_, textY_, textOver_}) {
        QWidget::setTabOrder(before, next);
        before = next;
    }

    // Any change takes the whole text anew, so no field needs an edit of its own. These edits are
    // not among takes_; TakeEveryControl calls TakeText itself.
    const auto take = [this] { TakeText(); };
    for (QSpinBox* box : {fontSize_, lineSpacing_, textX_, textY_})
        connect(box, &QSpinBox::valueChanged, this, take);
    connect(textOver_, &QCheckBox::toggled, this, take);
    connect(align_, &QComboBox::currentIndexChanged, this, take);
    connect(text_, &QPlainTextEdit::textChanged, this, take);
    connect(font_, &QLineEdit::textChanged, this, take);
}

QWidget* TStudioWindow::BuildPreviewGroup() {
    auto* group = new QGroupBox(tr("Preview"));
    auto* form = new QFormLayout(group);
    colour_ = Choices(tr("Panel colour"), {tr("White"), tr("Blue"), tr("Yellow"), tr("Other…")});
    // The named colours are the --panel-colour words', in their order; the last is chosen.
    for (int i = 0; i < kOtherColour; ++i) {
        const TRgb lit = kPanelColourWordList[i].value;
        // Look() reads the colour from the item's data, not from its name. The data of the last
        // item, the user's own colour, are set by LoadSettings.
        colour_->setItemData(i, QColor(lit.red, lit.green, lit.blue));
    }
    colour_->setObjectName("colour");
    form->addRow(tr("&Colour:"), colour_);
    // 0 is "fit": the largest whole zoom that shows the panel in its pane, so pixels stay square.
    zoom_ = Number(tr("Zoom"), kFitZoom, kMostZoom, kFitZoom);
    zoom_->setSpecialValueText(tr("Fit"));
    zoom_->setSuffix(QStringLiteral("×"));
    zoom_->setObjectName("zoom");
    gap_ = Number(tr("Pixel gap"), 0, 4, 1);
    gap_->setObjectName("gap");
    auto* look = new QHBoxLayout;
    look->addWidget(zoom_);
    look->addWidget(new QLabel(tr("gap")));
    look->addWidget(gap_);
    AddRow(form, tr("&Zoom:"), zoom_, look);
    // The values are the inits' numbers, with -1 for the scan order. This changes the picture
    // shown and the hover's reading, not the memory that is exported.
    module_ = ValueChoices<int>(tr("Show the memory as"),
                                {{tr("Scan order (as --preview-png)"), kScanOrder},
                                 {tr("Module with A1 C8"), static_cast<int>(TPanelInit::A1C8)},
                                 {tr("Module with A0 C0"), static_cast<int>(TPanelInit::A0C0)},
                                 {tr("Module with A0 C8"), static_cast<int>(TPanelInit::A0C8)},
                                 {tr("Module with A1 C0"), static_cast<int>(TPanelInit::A1C0)}});
    module_->setObjectName("module");
    module_->setToolTip(tr("What a module driven with this init sequence shows of the memory"));
    form->addRow(tr("Vie&w as:"), module_);
    return group;
}

QWidget* TStudioWindow::BuildViews() {
    panelView_ = new TPanelView;
    panelView_->setObjectName("panelView");
    panelView_->setAccessibleName(tr("Panel preview"));
    auto* panelScroll = new QScrollArea;
    panelScroll_ = panelScroll;
    // The view lies in the scroll area at its own size, since the area is not widget-resizable:
    // the zoom decides how large the panel is, and a panel larger than the pane scrolls.
    panelScroll->setWidget(panelView_);
    panelScroll->setAlignment(Qt::AlignCenter);
    panelScroll->setObjectName("panelScroll");
    QPalette dark = panelScroll->palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    panelScroll->setPalette(dark);
    panelScroll->setBackgroundRole(QPalette::Window);
    panelScroll->setMinimumHeight(120);
    panelScroll->setWidgetResizable(false);
    // A fitted panel follows its pane's size.
    panelScroll->viewport()->installEventFilter(this);

    warningsLabel_ = new QLabel;
    warningsLabel_->setObjectName("warnings");
    warningsLabel_->setAccessibleName(tr("Warnings"));
    warningsLabel_->setWordWrap(true);
    warningsLabel_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    warningsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    warningsLabel_->setMinimumWidth(120);
    warningsLabel_->setMaximumWidth(240);
    // Many warnings scroll in their column instead of stretching the window.
    auto* warningsScroll = new QScrollArea;
    // The label wraps within the column's width and grows downwards, which is why the horizontal
    // scroll bar can be switched off.
    warningsScroll->setWidget(warningsLabel_);
    warningsScroll->setWidgetResizable(true);
    warningsScroll->setFrameShape(QFrame::NoFrame);
    warningsScroll->setMinimumWidth(120);
    warningsScroll->setMaximumWidth(240);
    warningsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hovered pixel is told in the status bar: a read-out beside the panel widened its column
    // and moved the panel under the cursor.
    hoverLabel_ = new QLabel;
    hoverLabel_->setObjectName("hover");
    hoverLabel_->setAccessibleName(tr("Hovered pixel"));
    statusBar()->addPermanentWidget(hoverLabel_);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(tr("Warnings"))));
    side->addWidget(warningsScroll, 1);
    auto* top = new QWidget;
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(panelScroll, 1);
    topRow->addLayout(side);

    sourceView_ = new TSourceView;
    sourceView_->setObjectName("sourceView");
    sourceView_->setAccessibleName(tr("Source picture; drag or use the arrow keys to move it"));
    sourceView_->setToolTip(
        tr("Drag or use the arrow keys to move the picture under the panel's frame; the wheel or "
           "+ - 0 zoom the view, Ctrl with a drag or the arrows pans it"));

    // eventFilter watches this view for its first paint, which lets the byte view be built, and
    // for the release of the mouse, which ends a drag's step in the history.
    sourceView_->installEventFilter(this);

    auto* lower = new QSplitter(Qt::Horizontal);
    auto* left = new QWidget;
    leftColumn_ = new QVBoxLayout(left);
    leftColumn_->setContentsMargins(0, 0, 0, 0);
    leftColumn_->addWidget(sourceView_, 1);
    lower->addWidget(left);
    // The byte view comes after the first paint (BuildByteView); until then its place is kept.
    bytePlace_ = new QWidget;
    bytePlace_->setMinimumWidth(kByteViewMinimumWidth);
    lower->addWidget(bytePlace_);
    lower->setStretchFactor(0, 1);
    lower->setStretchFactor(1, 0);
    // The byte view's sections are 24 wide, so 16 * 24 + 100 = 484 holds sixteen of them with 100
    // pixels to spare.
    lower->setSizes({400, 16 * 24 + 100});
    lower_ = lower;
    // Made at once, unlike its view: Recompute puts the bytes into it and reads them back for the
    // lit frames, with or without a table to show them.
    byteModel_ = new TByteModel(this);

    commandLine_ = new QLineEdit;
    commandLine_->setObjectName("commandLine");
    commandLine_->setReadOnly(true);

    commandLine_->setAccessibleName(tr("Equivalent oled2coe command line"));
    commandLine_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* copy = new QPushButton(tr("Cop&y command"));
    copy->setObjectName("copyCommand");
    copy->setAccessibleName(tr("Copy the command line"));
    connect(copy, &QPushButton::clicked, this, &TStudioWindow::CopyCommandLine);
    auto* save = new QPushButton(tr("Save"));
    save->setObjectName("save");
    save->setAccessibleName(tr("Save"));
    connect(save, &QPushButton::clicked, this, &TStudioWindow::Save);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(new QLabel(tr("Command:")));
    commandRow->addWidget(commandLine_, 1);
    commandRow->addWidget(copy);
    commandRow->addWidget(save);

    auto* views = new QSplitter(Qt::Vertical);
    views->addWidget(top);
    views->addWidget(lower);
    // The panel's pane grows with the window as much as the source's and the bytes'.
    views->setStretchFactor(0, 1);
    views->setStretchFactor(1, 1);
    views->setSizes({400, 400});
    auto* whole = new QWidget;
    auto* wholeColumn = new QVBoxLayout(whole);
    wholeColumn->addWidget(views, 1);
    wholeColumn->addLayout(commandRow);
    return whole;
}

void TStudioWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open…"), this, &TStudioWindow::Open);
    open->setShortcut(QKeySequence::Open);
    // Kept as a member, because its entries are made anew as files are opened.
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    file->addSeparator();
    QAction* save = file->addAction(tr("&Save"), this, &TStudioWindow::Save);
    save->setShortcut(QKeySequence::Save);
    QAction* saveAs = file->addAction(tr("Save &As…"), this, &TStudioWindow::SaveAs);
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    undo_ = edit->addAction(tr("&Undo"), this, &TStudioWindow::Undo);
    undo_->setShortcut(QKeySequence::Undo);
    redo_ = edit->addAction(tr("&Redo"), this, &TStudioWindow::Redo);
    // Two shortcuts, as the platform's own redo key is not Ctrl+Shift+Z everywhere.
    redo_->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence::Redo});
    edit->addSeparator();
    QAction* copyC = edit->addAction(tr("Copy as &C Array"), this, &TStudioWindow::CopyCArray);
    copyC->setShortcut(QKeySequence::Copy);
    QAction* copyCommand = edit->addAction(tr("Copy the oled2coe Co&mmand Line"), this,
                                           &TStudioWindow::CopyCommandLine);
    copyCommand->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    QMenu* view = menuBar()->addMenu(tr("&View"));
    // From "fit", a step goes on from the zoom shown; zooming out stops at 1x, not at "fit".
    QAction* zoomIn = view->addAction(
        tr("Zoom &In"), this, [this] { zoom_->setValue(std::min(ShownZoom() + 1, kMostZoom)); });
    // Ctrl with the equals key as well: on many keyboards plus is that key with Shift, and the
    // user need not hold it.
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* zoomOut = view->addAction(tr("Zoom &Out"), this,
                                       [this] { zoom_->setValue(std::max(ShownZoom() - 1, 1)); });
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    QAction* fit =
        view->addAction(tr("&Fit to Window"), this, [this] { zoom_->setValue(kFitZoom); });
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    view->addSeparator();
    QAction* play =
        view->addAction(tr("&Play or Pause the Animation"), this, [this] { Play(!playing_); });
    // The action calls Play with the opposite of playing_, so the menu works before the strip and
    // its button are made.
    play->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* nextFrame = view->addAction(tr("Ne&xt Frame"), this, [this] { StepFrame(1); });
    nextFrame->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    QAction* previousFrame =
        view->addAction(tr("Pre&vious Frame"), this, [this] { StepFrame(-1); });
    previousFrame->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    view->addSeparator();
    QAction* source =
        view->addAction(tr("&Move the Picture"), this, [this] { sourceView_->setFocus(); });
    source->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* manual = help->addAction(tr("&Manual"), this, &TStudioWindow::ShowManual);
    manual->setShortcut(QKeySequence::HelpContents);
    help->addAction(tr("&About OLED Studio"), this, &TStudioWindow::ShowAbout);
    UpdateRecentMenu();
}

void TStudioWindow::Connect() {
    // The settings' controls edit the document (ConnectSettings), which says when it changed;
    // these change only how the preview shows it.
    const auto changed = [this] { ControlsChanged(); };
    connect(module_, &QComboBox::currentIndexChanged, this, changed);
    // Zoom and gap are not part of the settings' words: they start a recomputation, but TakeStep
    // finds the words unchanged and records nothing.
    for (QSpinBox* box : {zoom_, gap_}) connect(box, &QSpinBox::valueChanged, this, changed);
    // Connected before ConnectSettings hooks TakeText to the same signal. Qt calls slots in the
    // order they were connected, so the text's controls exist when TakeText reads them.
    connect(textGroup_, &QGroupBox::toggled, this, [this](bool on) {
        if (on && !text_) BuildTextControls();
        ControlsChanged();
    });
    // Width and height follow the chosen size through their own boxes, whose signals carry the
    // numbers into the document.
    connect(sizePreset_, &QComboBox::currentIndexChanged, this, [this] {
        ShowSizeOfPreset();
        ControlsChanged();
    });
    // The init and the turn with its mirror set each other. Each side mutes the other while it
    // writes, so that the answer doesn't come back as a new question.
    connect(init_, &QComboBox::currentIndexChanged, this, [this] {
        ShowTurnOfInit();
        ControlsChanged();
    });
    connect(turn_, &QComboBox::currentIndexChanged, this, [this] {
        ShowInitOfTurn();
        ControlsChanged();
    });
    connect(mirror_, &QCheckBox::toggled, this, [this] {
        ShowInitOfTurn();
        ControlsChanged();
    });
    // The preset fills the other controls first, and their own signals then edit the document; the
    // preset itself is stored by the edit connected in ConnectSettings.
    connect(controller_, &QComboBox::currentIndexChanged, this, [this] {
        ShowController();
        ControlsChanged();
    });
    connect(pixel_, &QComboBox::currentIndexChanged, this, [this] {
        ShowPixel();
        ControlsChanged();
    });
    connect(layout_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Each layout's own bit order, as oled2coe takes it when --bit-order is not given.
        if (!updatingControls_)
            Choose(bitOrder_,
                   DefaultBitOrder(static_cast<TLayout>(layout_->itemData(index).toInt())));
    });
    connect(format_, &QComboBox::currentIndexChanged, this, [this] {
        // An XBM file holds rows with the leftmost pixel in bit 0: choosing it chooses them.
        if (!updatingControls_ && Chosen<TFormat>(format_) == TFormat::Xbm) {
            // The layout goes first: changing it makes the handler above choose that layout's
            // default bit order, which the next line then overrides. The other way round the
            // default would win.
            Choose(layout_, TLayout::Rows);
            Choose(bitOrder_, TBitOrder::Lsb);
        }
    });
    connect(cStyle_, &QComboBox::currentIndexChanged, this, [this] {
        // An LVGL image lies in rows, a byte's first pixel in bit 7: choosing it chooses them.
        if (!updatingControls_ && Chosen<TCStyle>(cStyle_) == TCStyle::Lvgl) {
            // Again the layout before the bit order, for the layout's handler sets the bit order
            // too.
            Choose(layout_, TLayout::Rows);
            Choose(bitOrder_, TBitOrder::Msb);
        }
    });
    // Tied in both directions. Setting the value a control already has emits nothing, so the
    // exchange ends after one round.
    connect(thresholdSlider_, &QSlider::valueChanged, threshold_, &QSpinBox::setValue);
    // What the timer has not recorded yet is recorded at the release, and the flag is cleared so
    // that the next drag doesn't join this one's step.
    connect(thresholdSlider_, &QSlider::sliderReleased, this, [this] {
        TakeStep();
        gestureStep_ = false;
    });
    connect(threshold_, &QSpinBox::valueChanged, thresholdSlider_, &QSlider::setValue);
    // The rule switches just when the window's rule stands and no dither is chosen. With a dither,
    // the rule stays as the user set it.
    connect(threshold_, &QSpinBox::valueChanged, this, [this] {
        // Moving the level means judging by it.
        if (!updatingControls_ && rule_->currentIndex() == 0 &&
            Chosen<TDither>(dither_) == TDither::None)
            rule_->setCurrentIndex(1);
        ControlsChanged();
    });
    connect(colour_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The dialog opens for the user's choice, not while stored settings are shown.
        if (index == kOtherColour && !updatingControls_) {
            const QColor chosen = QColorDialog::getColor(
                colour_->itemData(kOtherColour).value<QColor>(), this, tr("Panel colour"));
            // A cancelled dialog gives an invalid colour: the "other" colour used before is kept,
            // and the item stays chosen.
            if (chosen.isValid()) colour_->setItemData(kOtherColour, chosen);
        }
        ControlsChanged();
    });
    // The view just reports the movement. The region's offset is changed here, and comes back to
    // the view through Recompute.
    connect(sourceView_, &TSourceView::Moved, this, &TStudioWindow::Nudge);
    connect(panelView_, &TPanelView::Hovered, this, &TStudioWindow::ShowHovered);
    connect(recentMenu_, &QMenu::aboutToShow, this, &TStudioWindow::UpdateRecentMenu);
}

// ---- Reacting.

void TStudioWindow::ControlsChanged() {
    // Whoever sets the flag recomputes afterwards, or leaves it to a signal that follows.
    if (updatingControls_) return;
    recompute_->start();
    // Each start begins the wait anew, so a run of changes within one event ends in one
    // recomputation and one step.
    stepTimer_->start();
}

// ---- The settings' history and the user's presets.

// What one event changed is one step; a drag's changes join its first, and so do quick changes
// typed into one field.
void TStudioWindow::TakeStep() {
    // TakeStep is also called directly, by undo and at a slider's release; a timer still running
    // would call it a second time.
    stepTimer_->stop();
    if (history_.empty()) return;
    TSettingsWords now = SettingsWords(true);
    // Words and not events are compared, so a change that was taken back within the same event
    // leaves no step.
    if (now == history_[historyAt_]) return;
    // If the focus lies in the inner line edit of a spin box, the spin box stands for it, so that
    // one field is one widget in the comparison below.
    QWidget* focus = QApplication::focusWidget();
    if (focus && qobject_cast<QAbstractSpinBox*>(focus->parentWidget()))
        focus = focus->parentWidget();
    const bool gesture = thresholdSlider_->isSliderDown() || sourceView_->Dragging();
    const bool typing =
        focus && (qobject_cast<QAbstractSpinBox*>(focus) || qobject_cast<QLineEdit*>(focus) ||
                  qobject_cast<QPlainTextEdit*>(focus));
    // Step 0 is not overwritten, or the state before the first change would be lost. Typing 1, 12,
    // 128 into the same field with less than a second between keys leaves one step; the time
    // counts from the last change, not from the first.
    const bool join = historyAt_ > 0 && ((gesture && gestureStep_) ||
                                         (typing && focus == typedIn_ && typedAt_.isValid() &&
                                          typedAt_.elapsed() < kTypingJoinsMs));
    // Steps that were undone are dropped here: a new change after an undo leaves nothing to redo.
    history_.resize(historyAt_ + 1);
    if (join) {
        history_[historyAt_] = std::move(now);
    } else {
        history_.push_back(std::move(now));
        ++historyAt_;
        // At 201 steps the oldest goes and the index moves down from 200 to 199, so that it still
        // points at the newest.
        if (history_.size() > kMostSteps) {
            history_.erase(history_.begin());
            --historyAt_;
        }
    }
    // Remembered for the next call: whether this step came from a drag, or in which field it was
    // typed. Together with the time these decide whether the next change joins it.
    gestureStep_ = gesture;
    typedIn_ = typing ? focus : nullptr;
    typedAt_.start();
    UpdateHistoryActions();
}

void TStudioWindow::Undo() {
    // A change the timer has not recorded yet becomes a step first. Otherwise undo would pass over
    // it, going back from the step before it, and redo could not bring it back.
    if (stepTimer_->isActive()) TakeStep();
    if (!CanUndo()) return;
    --historyAt_;
    ShowWords(history_[historyAt_]);
    UpdateHistoryActions();
}

void TStudioWindow::Redo() {
    // A change still waiting is recorded first and cuts off the steps ahead, so redo doesn't
    // replace it with an older state.
    if (stepTimer_->isActive()) TakeStep();
    if (!CanRedo()) return;
    ++historyAt_;
    ShowWords(history_[historyAt_]);
    UpdateHistoryActions();
}

void TStudioWindow::ShowWords(const TSettingsWords& words) {
    ShowSettings(words);
    // The signals alone would not do: a palette name shown by setText emits no editingFinished, so
    // its file is read by running all the edits again.
    TakeEveryControl();
    // What the words show is the step already: no new one, and the next change starts its own.
    stepTimer_->stop();
    gestureStep_ = false;
    typedIn_ = nullptr;
    // Starts both timers; the next line stops the history's and leaves the recomputation's
    // running.
    ControlsChanged();
    stepTimer_->stop();
}

void TStudioWindow::UpdateHistoryActions() {
    undo_->setEnabled(CanUndo());
    redo_->setEnabled(CanRedo());
}

QStringList TStudioWindow::UserPresets() const {
    QSettings stored;
    stored.beginGroup(QStringLiteral("userPresets"));
    QStringList names;
    for (const QString& group : stored.childGroups())
        names << QUrl::fromPercentEncoding(group.toLatin1());
    // Sorted as the user's language orders names; the settings' own order goes by the encoded
    // keys.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    return names;
}

void TStudioWindow::UpdateUserPresets() {
    const QString chosen = userPreset_->currentText();
    // Clearing and filling the box would otherwise tell of changes that the user didn't make.
    const QSignalBlocker block(userPreset_);
    userPreset_->clear();
    userPreset_->addItems(UserPresets());
    // The entry chosen before is found again by its name. When it was deleted, findText gives -1
    // and the box shows its placeholder.
    userPreset_->setCurrentIndex(userPreset_->findText(chosen));
    deleteUserPreset_->setEnabled(userPreset_->count() > 0);
}

// Kept by the options' words, as the settings between runs are; the picture's placement is not
// part of them.
void TStudioWindow::SaveUserPreset(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return;
    {
        QSettings stored;
        stored.beginGroup(UserPresetGroup(trimmed));
        // Clears the whole group first. The words of an earlier save may hold keys that this one
        // doesn't write, such as the text's, which are written once its controls exist, and they
        // would mix with the new settings.
        stored.remove(QString());
        const TSettingsWords words = SettingsWords(false);
        for (auto word = words.Words().cbegin(); word != words.Words().cend(); ++word)
            stored.setValue(word.key(), word.value());
    }
    UpdateUserPresets();
    const QSignalBlocker block(userPreset_);
    userPreset_->setCurrentIndex(userPreset_->findText(trimmed));
    statusBar()->showMessage(tr("Saved the settings as %1").arg(trimmed), 4000);
}

void TStudioWindow::ChooseUserPreset(const QString& name) {
    QSettings stored;
    stored.beginGroup(UserPresetGroup(name));
    const TSettingsWords words = WordsOf(stored);
    // An unknown name has no keys. Showing an empty set would turn every control to its default
    // instead of leaving it alone.
    if (words.Words().isEmpty()) return;
    ShowWords(words);
    // ShowWords treats what it shows as a step that exists already, which is true for undo and
    // redo. A preset is a new state, so it is recorded here, and undo leads back to the settings
    // before it.
    TakeStep();
    const QSignalBlocker block(userPreset_);
    userPreset_->setCurrentIndex(userPreset_->findText(name));
}

void TStudioWindow::DeleteUserPreset(const QString& name) {
    QSettings().remove(UserPresetGroup(name));
    UpdateUserPresets();
}

void TStudioWindow::ShowSizeOfPreset() {
    const int preset = sizePreset_->currentIndex();
    const bool custom = preset == kCustomPreset;
    panelWidth_->setEnabled(custom);
    panelHeight_->setEnabled(custom);
    // Custom leaves the numbers as they are, so the user goes on from the size shown last.
    if (custom) return;
    updatingControls_ = true;
    panelWidth_->setValue(kPresets[preset].width);
    panelHeight_->setValue(kPresets[preset].height);
    updatingControls_ = false;
}

void TStudioWindow::ShowTurnOfInit() {
    if (updatingControls_) return;
    const TPanelInit chosen = Chosen<TPanelInit>(init_);
    for (const TInit& init : kInits) {
        // Chosen by value, so the order of the box's items and of the table need not agree.
        if (init.init != chosen) continue;
        updatingControls_ = true;
        Choose(turn_, init.turn);
        mirror_->setChecked(init.mirror);
        updatingControls_ = false;
    }
}

void TStudioWindow::ShowInitOfTurn() {
    if (updatingControls_) return;
    const int turn = Chosen<int>(turn_);
    // A turn of 180 without the mirror finds A0 C0. A turn of 90 or 270 finds none, and the init
    // box keeps its last choice.
    for (const TInit& init : kInits)
        if (init.turn == turn && init.mirror == mirror_->isChecked()) {
            updatingControls_ = true;
            Choose(init_, init.init);
            updatingControls_ = false;
        }
}

const TPreset* TStudioWindow::ChosenController() const {
    // -1 stands for no preset and fails the test below. The pointer given leads into the table of
    // presets itself, which the document's settings then hold as well.
    const int at = controller_->currentData().toInt();
    const std::span<const TPreset> presets = Presets();
    return at >= 0 && static_cast<std::size_t>(at) < presets.size()
               ? &presets[static_cast<std::size_t>(at)]
               : nullptr;
}

// A preset chosen sets the controls to what it stands for; each control then edits its part.
// None leaves them as they are.
void TStudioWindow::ShowController() {
    if (updatingControls_) return;
    const TPreset* preset = ChosenController();
    if (!preset) return;
    // Worked out from the document's current settings, so the controls are set from one complete
    // result instead of asking the preset for each part.
    const TStudioSettings settings = WithPreset(document_.Settings(), preset);
    const TPacking& packing = settings.packing;
    updatingControls_ = true;
    if (preset->size) {
        // A size that isn't in the list counts as custom; the width and height are written in
        // either case.
        int item = kCustomPreset;
        for (int i = 0; i < kCustomPreset; ++i)
            if (kPresets[i].width == packing.width && kPresets[i].height == packing.height)
                item = i;
        sizePreset_->setCurrentIndex(item);
        panelWidth_->setValue(packing.width);
        panelHeight_->setValue(packing.height);
    }
    Choose(turn_, packing.turn);
    mirror_->setChecked(packing.mirror);
    Choose(layout_, packing.layout);
    Choose(bitOrder_, packing.bitOrder);
    Choose(pixel_, packing.pixel);
    Choose(byteOrder_, packing.byteOrder);
    Choose(format_, settings.format);
    Choose(cStyle_, settings.c.style);
    // A preset without a threshold leaves the rule and the level alone.
    if (preset->threshold) {
        rule_->setCurrentIndex(1);
        threshold_->setValue(*preset->threshold);
    }
    updatingControls_ = false;
    // After the flag is cleared, because ShowInitOfTurn returns at once while it is set.
    ShowInitOfTurn();
}

void TStudioWindow::ShowPixel() {
    // The flag is not set for the change that follows, so choosing rows also runs the layout's
    // handler, which sets the rows' own bit order.
    if (updatingControls_) return;
    // Grey and colour lie in rows, as oled2coe lays them without a preset.
    if (Chosen<TPixelFormat>(pixel_) != TPixelFormat::Mono) Choose(layout_, TLayout::Rows);
}

// Each control edits its own part of the document's settings, as it changes.
void TStudioWindow::ConnectSettings() {
    using TEdit = std::function<void(TStudioSettings&)>;
    // Each edit is kept too, so that TakeEveryControl can make them all at once.
    const auto edit = [this](TEdit change) {
        // The same function serves the control's signal and takes_. It reads the control when it
        // runs, not when it is made, so running it later gives the value of that moment.
        std::function<void()> take = [this, change] { document_.Edit(change); };
        takes_.push_back(take);
        return take;
    };
    const auto size = edit([this](TStudioSettings& s) {
        s.packing.width = panelWidth_->value();
        // Whole bands of 8 rows: 37 typed becomes 32 here while the box still shows 37.
        s.packing.height = panelHeight_->value() / 8 * 8;
    });
    const auto threshold = edit([this](TStudioSettings& s) {
        // An unset threshold is the window's rule. The level stays in its box meanwhile, so going
        // back to the threshold brings it back.
        s.ink.threshold =
            rule_->currentIndex() == 1 ? std::optional(threshold_->value()) : std::nullopt;
    });
    // The offset counts only for a region: a fitted picture has none.
    const auto placement = edit([this](TStudioSettings& s) {
        // Set first, for the two offsets below depend on it. The offset boxes keep their numbers
        // during a fit, and they count again when the fit is switched off.
        s.ink.fit = fit_->isChecked();
        s.ink.offsetX = s.ink.fit ? 0 : offsetX_->value();
        s.ink.offsetY = s.ink.fit ? 0 : offsetY_->value();
    });
    for (QSpinBox* box : {panelWidth_, panelHeight_})
        connect(box, &QSpinBox::valueChanged, this, size);
    for (QSpinBox* box : {offsetX_, offsetY_})
        connect(box, &QSpinBox::valueChanged, this, placement);
    connect(fit_, &QCheckBox::toggled, this, placement);
    connect(rule_, &QComboBox::currentIndexChanged, this, threshold);
    connect(threshold_, &QSpinBox::valueChanged, this, threshold);
    // Makes the edit, keeps it in takes_ and connects it in one go. The order of these calls is
    // the order in which TakeEveryControl runs them.
    const auto choice = [this, &edit](QComboBox* box, TEdit change) {
        connect(box, &QComboBox::currentIndexChanged, this, edit(std::move(change)));
    };
    choice(controller_, [this](TStudioSettings& s) {
        s.preset = ChosenController();
        // These two have no control of their own: they come from the preset alone and return to 0
        // without one.
        s.packing.memoryWidth = s.preset ? s.preset->memoryWidth : 0;
        s.packing.columnOffset = s.preset ? s.preset->columnOffset : 0;
    });
    choice(turn_, [this](TStudioSettings& s) { s.packing.turn = Chosen<int>(turn_); });
    choice(pixel_, [this](TStudioSettings& s) { s.packing.pixel = Chosen<TPixelFormat>(pixel_); });
    choice(byteOrder_,
           [this](TStudioSettings& s) { s.packing.byteOrder = Chosen<TByteOrder>(byteOrder_); });
    choice(layout_, [this](TStudioSettings& s) { s.packing.layout = Chosen<TLayout>(layout_); });
    choice(bitOrder_,
           [this](TStudioSettings& s) { s.packing.bitOrder = Chosen<TBitOrder>(bitOrder_); });
    choice(format_, [this](TStudioSettings& s) { s.format = Chosen<TFormat>(format_); });
    choice(background_,
           [this](TStudioSettings& s) { s.ink.blackBackground = Chosen<bool>(background_); });
    choice(dither_, [this](TStudioSettings& s) { s.ink.dither = Chosen<TDither>(dither_); });
    const auto check = [this, &edit](QCheckBox* box, TEdit change) {
        connect(box, &QCheckBox::toggled, this, edit(std::move(change)));
    };
    check(mirror_, [this](TStudioSettings& s) { s.packing.mirror = mirror_->isChecked(); });
    check(invert_, [this](TStudioSettings& s) { s.ink.invert = invert_->isChecked(); });
    check(allFrames_, [this](TStudioSettings& s) { s.allFrames = allFrames_->isChecked(); });
    check(delays_, [this](TStudioSettings& s) { s.delays = delays_->isChecked(); });
    // An indexed pixel's palette is read once its name is given, and again for another depth.
    const auto palette = edit([this](TStudioSettings& s) {
        // Reads the pixel format from the settings, not from its box, and so must come after the
        // pixel's own edit; it is registered later and connected later to the same signal.
        const std::string path = palette_->text().trimmed().toStdString();
        // Both are emptied before the attempt, so a file that can't be read leaves no palette of
        // an earlier one behind.
        s.palette.clear();
        s.packing.palette.clear();
        if (path.empty() || !IsIndexed(s.packing.pixel)) return;
        try {
            // The colours go in before the name: if reading throws, the settings don't name a
            // palette they don't have.
            s.packing.palette = PaletteOfFile(path, s.packing.pixel);
            s.palette = path;
        } catch (const std::exception& error) {
            // A palette kept from an earlier run that has gone is said in the status bar, not
            // in a box before the window shows.
            if (isVisible()) {
                Fail(error, palette_->text());
            } else {
                statusBar()->showMessage(
                    palette_->text() + ": " +
                        QString::fromStdString(MessageOf(error, InJapanese(), StudioCatalogueText)),
                    10000);
            }
        }
    });
    // Not at every key, as for the name below: a half-typed path would be opened and reported as
    // missing each time.
    connect(palette_, &QLineEdit::editingFinished, this, palette);
    connect(pixel_, &QComboBox::currentIndexChanged, this, palette);
    connect(maxFrames_, &QSpinBox::valueChanged, this,
            edit([this](TStudioSettings& s) { s.maxFrames = maxFrames_->value(); }));
    connect(maxPixels_, &QSpinBox::valueChanged, this, edit([this](TStudioSettings& s) {
                s.maxPixels = static_cast<std::uint64_t>(maxPixels_->value());
            }));
    choice(cStyle_, [this](TStudioSettings& s) { s.c.style = Chosen<TCStyle>(cStyle_); });
    choice(cType_, [this](TStudioSettings& s) {
        s.c.type = cType_->currentData().toString().toStdString();
    });
    check(progmem_, [this](TStudioSettings& s) { s.c.progmem = progmem_->isChecked(); });
    connect(cName_, &QLineEdit::textChanged, this,
            edit([this](TStudioSettings& s) { s.name = cName_->text().trimmed().toStdString(); }));
    connect(bytesPerLine_, &QSpinBox::valueChanged, this,
            edit([this](TStudioSettings& s) { s.c.valuesALine = bytesPerLine_->value(); }));
    // Runs after the handler in Connect, which makes the text's controls when the group is first
    // turned on.
    connect(textGroup_, &QGroupBox::toggled, this, [this] { TakeText(); });
    // A text is drawn on a one-bit panel only: it comes back with one.
    connect(pixel_, &QComboBox::currentIndexChanged, this, [this] { TakeText(); });
}

// The text as its controls hold it, while its group is on.
void TStudioWindow::TakeText() {
    document_.Edit([this](TStudioSettings& s) {
        // Emptied first, so that the early return below leaves the settings without a text: with
        // the group off, its controls not made yet, or a pixel format other than mono.
        s.text.reset();
        if (!textGroup_->isChecked() || !text_ ||
            Chosen<TPixelFormat>(pixel_) != TPixelFormat::Mono)
            return;
        TStudioText text;
        text.text = text_->toPlainText().toStdString();
        text.font = font_->text().toStdString();
        // 0 is the box's "Fill the height" and leaves the size unset, so that it is worked out
        // later instead of being taken as no pixels.
        if (fontSize_->value() > 0) text.pixelSize = fontSize_->value();
        text.align = Chosen<TAlign>(align_);
        if (lineSpacing_->value() > 0) text.lineSpacing = lineSpacing_->value();
        text.left = textX_->value();
        text.top = textY_->value();
        text.overPicture = textOver_->isChecked();
        s.text = std::move(text);
    });
}

// What a memory file makes moot: the ink rule, the placement and the text.
void TStudioWindow::UpdateEnabled() {
    const bool picture = !document_.Memory();
    const TStudioSettings& settings = document_.Settings();
    const bool fit = settings.ink.fit;
    const int bits = BitsPerPixel(settings.packing.pixel);
    textGroup_->setEnabled(picture && bits == 1);
    // A pixel of whole bytes has no place within a byte, so the order of bits counts below 8 bits
    // a pixel.
    bitOrder_->setEnabled(bits < 8);
    // The order of bytes matters from two bytes a pixel on: 5-6-5 and 8-8-8 have it, 3-3-2
    // doesn't.
    byteOrder_->setEnabled(bits >= 16);
    palette_->setEnabled(IsIndexed(settings.packing.pixel));
    delays_->setEnabled(settings.allFrames && picture);
    // A preset that fixes the panel's size fixes it: oled2coe refuses another beside it.
    const bool sized = settings.preset && settings.preset->size;
    sizePreset_->setEnabled(!sized);
    // The two numbers can be edited under "Custom" alone, and not when the preset has fixed the
    // size.
    const bool custom = !sized && sizePreset_->currentIndex() == kCustomPreset;
    panelWidth_->setEnabled(custom);
    panelHeight_->setEnabled(custom);
    offsetX_->setEnabled(!fit && picture);
    offsetY_->setEnabled(!fit && picture);
    for (QWidget* ink : std::initializer_list<QWidget*>{rule_, dither_, background_, invert_, fit_,
                                                        thresholdSlider_, threshold_})
        ink->setEnabled(picture);
}

// The settings as the controls show them at the start, once: from then on each edits its part.
void TStudioWindow::TakeEveryControl() {
    // In the order ConnectSettings registered them, which puts the pixel format before the palette
    // that depends on it.
    for (const std::function<void()>& take : takes_) take();
    TakeText();
}

TPanelLook TStudioWindow::Look() const {
    TPanelLook look;
    const QColor chosen = colour_->currentData().value<QColor>();
    look.lit =
        TRgb{static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
             static_cast<std::uint8_t>(chosen.blue())};
    // Never the box's 0 for "fit" but the zoom worked out from the pane, so whoever gets the look
    // can draw with it directly.
    look.zoom = ShownZoom();
    look.gap = gap_->value();
    return look;
}

int TStudioWindow::ShownZoom() const {
    if (zoom_->value() != kFitZoom) return zoom_->value();
    // The viewport and not the scroll area: scroll bars and frame leave less room than the area's
    // own size says.
    return FitZoom(panelScroll_->viewport()->size(), shownPanel_.Width(), shownPanel_.Height(),
                   gap_->value());
}

// The panel shown anew at the zoom its pane fits now, when that changed.
void TStudioWindow::FitPanel() {
    // Dragging the window's edge brings many resize events; most leave the whole zoom as it is,
    // and then the panel isn't drawn again.
    if (zoom_->value() == kFitZoom && panelView_->Look().zoom != ShownZoom()) ShowPanel();
}

// A grey or colour panel in the colours it lights, a mono one in the panel's colour.
void TStudioWindow::ShowPanel() {
    // Set by Recompute just before, when the bytes gave a lit frame. That one is already turned as
    // the module shows it, while the mono grid is turned here by ShownGrid.
    if (shownLit_) {
        panelView_->Show(*shownLit_, Look());
    } else {
        panelView_->Show(ShownGrid(shownPanel_), Look());
    }
}

TInkGrid TStudioWindow::ShownGrid(const TInkGrid& panel) const {
    const int module = Chosen<int>(module_);
    if (module == kScanOrder) return panel;
    return ShownWithInit(panel, static_cast<TPanelInit>(module));
}

QString TStudioWindow::WarningText(const TInkWarning& warning) const {
    // tr takes the number as an int for %n and picks the singular or plural from it.
    const int count = static_cast<int>(warning.count);
    switch (warning.kind) {
        case TInkWarning::TKind::Grey:
            return tr("%n grey pixel(s) count as ink; a threshold of 128 judges by brightness",
                      nullptr, count);
        case TInkWarning::TKind::Transparent:
            return warning.ontoBlack
                       ? tr("%n transparent pixel(s) composited onto black", nullptr, count)
                       : tr("%n transparent pixel(s) composited onto white", nullptr, count);
        case TInkWarning::TKind::Cropped:
            return tr("The picture is larger than the %1×%2 panel and is cropped; Fit scales it "
                      "to fit")
                .arg(warning.panelWidth)
                .arg(warning.panelHeight);
        case TInkWarning::TKind::MissingGlyph:
            return tr("No installed font has the character %1")
                .arg(QString::fromStdString(warning.character));
        case TInkWarning::TKind::Padded:
            return tr("The picture does not fill the %1×%2 panel and is padded with ink; Fit "
                      "scales it to fit")
                .arg(warning.panelWidth)
                .arg(warning.panelHeight);
    }
    return {};
}

// A memory file's frame under the panel chosen; the whole memory stays as it was read.
void TStudioWindow::ShowMemoryFrame() {
    const std::size_t frameBytes = document_.Settings().packing.FrameBytes();
    // Only the frame shown: a memory may hold a great many.
    const std::span<const std::uint8_t> memory = *document_.Memory();
    // Both ends are held within the memory. With frames of 512 bytes and a memory of 1000, frame 1
    // takes bytes 512 to 999; a frame beyond the end becomes an empty span instead of reading past
    // it.
    const std::size_t first =
        std::min(memory.size(), std::size_t(document_.Current()) * frameBytes);
    const std::vector<TInkGrid> frames =
        PanelFramesOf(memory.subspan(first, std::min(frameBytes, memory.size() - first)),
                      document_.Settings().packing);
    // Said beside the preview, not as a failure: the size depends on the panel and layout chosen,
    // and the right ones may be a click away.
    if (frames.empty() || document_.Memory()->size() % frameBytes != 0)
        warnings_ << tr("The memory holds %1 bytes, not whole frames of %2 bytes for this panel "
                        "and layout")
                         .arg(document_.Memory()->size())
                         .arg(frameBytes);
    // An empty panel of the chosen size when the bytes give no frame, so that the preview still
    // shows the panel's shape.
    shownPanel_ = frames.empty() ? TInkGrid(document_.Settings().packing.width,
                                            document_.Settings().packing.height)
                                 : frames.front();
    const std::size_t begin = std::min(document_.Memory()->size(),
                                       static_cast<std::size_t>(document_.Current()) * frameBytes);
    const std::size_t end = std::min(document_.Memory()->size(), begin + frameBytes);
    // The table gets this frame's bytes alone, counted from 0. ShowHovered relies on that: it
    // marks by the place within the frame and adds the frame's start for the address it tells.
    byteModel_->SetBytes({document_.Memory()->begin() + static_cast<std::ptrdiff_t>(begin),
                          document_.Memory()->begin() + static_cast<std::ptrdiff_t>(end)});
}

// A picture's frame converted under the settings: only its panel region is made anew.
void TStudioWindow::ShowPictureFrame() {
    // The document's current frame is the index here, so this is called when there are frames, as
    // Recompute checks.
    const TSourceFrame& frame = document_.Frames()[static_cast<std::size_t>(document_.Current())];
    const TInkOptions& ink = document_.Settings().ink;
    const TPanelSize region = document_.Settings().packing.PictureSize();
    sourceView_->SetRegion(ink.fit ? QRect(0, 0, frame.image->width, frame.image->height)
                                   : QRect(ink.offsetX, ink.offsetY, region.width, region.height));
    // Kept as a member, because ExportBytes gives these bytes out again when the frame shown is
    // all that is exported.
    shown_ = converter_.Convert(frame, document_.Settings());
    shownPanel_ = shown_.panel;
    byteModel_->SetBytes(shown_.bytes);
    for (const TInkWarning& warning : shown_.warnings) warnings_ << WarningText(warning);
}

void TStudioWindow::ShowTextFrame() {
    // The same three results as for a picture, but the source view's region stays as it was, since
    // a text alone has no part in it.
    shown_ = ConvertText(document_.Settings());
    shownPanel_ = shown_.panel;
    byteModel_->SetBytes(shown_.bytes);
    for (const TInkWarning& warning : shown_.warnings) warnings_ << WarningText(warning);
}

bool TStudioWindow::TextAlone() const { return document_.TextAlone(); }

bool TStudioWindow::HasExport() const { return document_.HasExport(); }

void TStudioWindow::ShowWarnings() {
    if (warnings_.isEmpty()) {
        // "None" means that something was converted without a warning; with nothing open the
        // column stays empty.
        warningsLabel_->setText(HasExport() ? tr("None") : QString());
        return;
    }
    QString text;
    // The paragraphs make the label read the text as HTML, so each warning is escaped first: a
    // name with < or & in it shows as written.
    for (const QString& warning : warnings_)
        text +=
            QStringLiteral("<p style='margin-bottom:6px'>⚠ %1</p>").arg(warning.toHtmlEscaped());
    warningsLabel_->setText(text);
}

void TStudioWindow::Recompute() {
    // First, as it may read the frames anew and wait for the worker in an event loop of its own;
    // what follows must see the new frames.
    ReadRegions();
    // Stopped after the reading, so that a recomputation asked for before or meanwhile is covered
    // by this one.
    recompute_->stop();
    ++recomputations_;
    UpdateEnabled();
    warnings_.clear();
    // An empty panel of the chosen size and no bytes, for a window with nothing open and for a
    // conversion that failed.
    const auto blank = [this] {
        shown_ = {};
        shownPanel_ =
            TInkGrid(document_.Settings().packing.width, document_.Settings().packing.height);
        byteModel_->SetBytes({});
    };
    try {
        // A memory file goes before all else, a text alone before the picture's frames. Each
        // branch leaves the panel, the bytes and its warnings for the steps below.
        if (document_.Memory()) {
            ShowMemoryFrame();
        } else if (TextAlone()) {
            ShowTextFrame();
        } else if (!document_.Frames().empty()) {
            ShowPictureFrame();
        } else {
            blank();
        }
    } catch (const std::exception& error) {
        // A font that can't be had while its name is typed: said beside the preview, not in a
        // message box at every key.
        blank();
        warnings_ << QString::fromStdString(MessageOf(error, InJapanese(), StudioCatalogueText));
    }
    // A grey or colour frame as it lights, for the views that draw it so.
    shownLit_.reset();
    const int module = Chosen<int>(module_);
    // Made from the bytes just put into the model, so this has to follow the conversion above. The
    // scan order passes no init; a module view passes its own, and the frame comes back as that
    // module shows it.
    const std::vector<TLitFrame> lit = LitFramesOf(
        byteModel_->Bytes(), document_.Settings(), Look().lit,
        module == kScanOrder ? std::nullopt : std::optional(static_cast<TPanelInit>(module)));
    if (!lit.empty()) shownLit_ = lit.front();
    // After the conversion, when the settings and the frame are settled. An empty command makes
    // the line show the placeholder set next, which tells why there is none.
    commandLine_->setText(CommandLine());
    commandLine_->setPlaceholderText(
        !HasExport()
            ? tr("Open a picture to see the oled2coe command line of these settings")
            : tr("oled2coe writes a later frame of a GIF only with all its frames: join them "
                 "into one memory for a command line"));
    ShowPanel();
    ShowWarnings();
    // The strip follows in a later turn of the event loop. A further change before then starts the
    // timer again, and the strip is made once.
    stripTimer_->start();
}

void TStudioWindow::Refresh() {
    // Does at once what is otherwise left to the first paint and the timers. Exports, copies and
    // saves call Refresh first, so a change made a moment before is in what they give out.
    BuildByteView();
    if (document_.RegionsStale()) Recompute();
    // Recompute stops its timer, so this doesn't repeat the one in the line above.
    if (recompute_->isActive()) Recompute();
    if (stripTimer_->isActive()) UpdateStrip();
}

void TStudioWindow::UpdateStrip() {
    stripTimer_->stop();
    ReadRegions();
    const TPanelLook look = Look();
    // What the icons depend on: the settings, the frames' address and number, the colour and the
    // module. The pixels aren't compared; OpenFiles resets stripMadeOf_, because new frames might
    // lie at the old address.
    const TStripSource source{
        document_.Settings(),
        document_.Memory() ? static_cast<const void*>(&*document_.Memory())
                           : document_.Frames().data(),
        document_.Memory() ? document_.Memory()->size() : document_.Frames().size(), look.lit,
        Chosen<int>(module_)};
    if (frameStrip_ && stripMadeOf_ == source) {
        // Moving the mark in the strip must not choose the frame again through currentRowChanged.
        const QSignalBlocker block(frameStrip_);
        frameStrip_->setCurrentRow(document_.Current());
        return;
    }
    // Noted before the icons are made, so a conversion that fails isn't tried again until
    // something in the source changes.
    stripMadeOf_ = source;
    std::vector<TInkGrid> grids;
    if (document_.Memory()) {
        // The strip shows as many frames as an animation may have; a memory that holds more
        // shows its first ones.
        const std::span<const std::uint8_t> memory = *document_.Memory();
        // No more than the first kStripFrames frames are unpacked, however long the memory is; a
        // shorter one is taken whole.
        const std::size_t shown = std::min(
            memory.size(), std::size_t(kStripFrames) * document_.Settings().packing.FrameBytes());
        for (const TInkGrid& panel :
             PanelFramesOf(memory.first(shown), document_.Settings().packing))
            grids.push_back(ShownGrid(panel));
    } else if (document_.Frames().size() > 1 && !TextAlone()) {
        // A converter for this pass alone, so that converter_ stays with the frame in the preview.
        TConverter converter;
        try {
            for (const TSourceFrame& frame : document_.Frames())
                grids.push_back(ShownGrid(converter.Convert(frame, document_.Settings()).panel));
        } catch (const std::exception&) {
            grids.clear();  // the preview says why
        }
    }
    // A single frame needs no strip, and as long as there has been no more than one it isn't made
    // at all. Once made it stays and is hidden or shown below.
    if (!frameStrip_ && grids.size() <= 1) return;
    if (!frameStrip_) BuildFrameStrip();
    // isVisibleTo tells whether the box would show if the window did, so the comparison holds
    // before the window is shown, when isVisible would be false throughout.
    if (frameBox_->isVisibleTo(this) != (grids.size() > 1)) frameBox_->setVisible(grids.size() > 1);
    const QSignalBlocker block(frameStrip_);
    // With the same number of frames the items stay and just get new icons, which keeps the
    // strip's scroll position while a control is dragged.
    if (frameStrip_->count() != static_cast<int>(grids.size())) {
        frameStrip_->clear();
        for (std::size_t i = 0; i < grids.size(); ++i)
            frameStrip_->addItem(new QListWidgetItem(QString::number(i + 1)));
    }
    for (std::size_t i = 0; i < grids.size(); ++i) {
        QListWidgetItem* item = frameStrip_->item(static_cast<int>(i));
        item->setIcon(QIcon(QPixmap::fromImage(ImageOfGrid(grids[i], look.lit))));
        item->setToolTip(
            document_.Frames().empty()
                ? tr("Frame %1").arg(i + 1)
                : QFileInfo(QString::fromStdString(document_.Frames()[i].path)).fileName());
    }
    frameStrip_->setCurrentRow(document_.Current());
}

void TStudioWindow::ShowHovered(int x, int y) {
    // TPanelView gives (-1, -1) when the pointer leaves the panel. The mark in the table is taken
    // away as well.
    if (x < 0 || shownPanel_.Width() == 0) {
        hoverLabel_->clear();
        byteModel_->Mark(-1);
        return;
    }
    // The view may show the memory as a module flips it: back to the scan order first.
    const int module = Chosen<int>(module_);
    if (module != kScanOrder) {
        const auto init = static_cast<TPanelInit>(module);
        // A flip is its own inverse, so the same step leads back: of 128 columns, the one shown at
        // 0 is column 127 of the memory.
        if (FlipsColumns(init)) x = shownPanel_.Width() - 1 - x;
        if (FlipsRows(init)) y = shownPanel_.Height() - 1 - y;
    }
    // The place within one frame, by the same packing that the conversion uses.
    const TBitPlace place = BitPlaceOf(document_.Settings().packing, x, y);
    const std::size_t frameBytes = document_.Settings().packing.FrameBytes();
    // The text alone is one frame, whichever frame of a picture was chosen.
    const int frame = TextAlone() ? 0 : document_.Current();
    // Counted through the whole memory: with frames of 512 bytes, byte 5 of frame 2 is 2 * 512 + 5
    // = 1029, told as 0x0405.
    const std::size_t address = static_cast<std::size_t>(frame) * frameBytes + place.address;
    const auto& bytes = byteModel_->Bytes();
    const int bits = BitsPerPixel(document_.Settings().packing.pixel);
    if (bits >= 8) {
        // A pixel of whole bytes: its bytes in memory order, no bit to name.
        QStringList word;
        // A 16-bit pixel names two bytes, a 24-bit one three. A place beyond the bytes reads as 0,
        // as when the conversion failed and the table is empty.
        for (std::size_t at = place.address; at < place.address + std::size_t(bits / 8); ++at)
            word << QStringLiteral("0x%1").arg(at < bytes.size() ? bytes[at] : 0, 2, 16,
                                               QLatin1Char('0'));
        hoverLabel_->setText(tr("Pixel (%1, %2): address 0x%3, bytes %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(address, 4, 16, QLatin1Char('0'))
                                 .arg(word.join(QLatin1Char(' '))));
    } else {
        const int value = place.address < bytes.size() ? bytes[place.address] : 0;
        hoverLabel_->setText(tr("Pixel (%1, %2): address 0x%3, byte 0x%4, bit %5")
                                 .arg(x)
                                 .arg(y)
                                 .arg(address, 4, 16, QLatin1Char('0'))
                                 .arg(value, 2, 16, QLatin1Char('0'))
                                 .arg(place.bit));
    }
    // The place in the frame, not the address in the whole memory, since the model holds one
    // frame.
    byteModel_->Mark(static_cast<long long>(place.address));
    // The table may not be made yet when the first hover comes.
    if (byteView_) byteView_->scrollTo(byteModel_->IndexOf(static_cast<long long>(place.address)));
}

void TStudioWindow::Nudge(int dx, int dy) {
    // A fitted picture has no offset to move. Otherwise the boxes below carry the change into the
    // document, and Recompute then gives the source view its new region.
    if (document_.Frames().empty() || fit_->isChecked()) return;
    // The picture moves under the frame, so the region moves the other way.
    offsetX_->setValue(offsetX_->value() - dx);
    offsetY_->setValue(offsetY_->value() - dy);
}

// ---- Playback.

void TStudioWindow::Play(bool on) {
    // One frame can't be played: asking for it leaves playing_ false, and the button is set back
    // to match below.
    playing_ = on && document_.FrameCount() > 1;
    if (play_) {
        // The button's toggled signal leads here, so setting it unblocked would call Play again
        // from within.
        const QSignalBlocker block(play_);
        play_->setChecked(playing_);
        play_->setText(playing_ ? tr("Pause") : tr("Play"));
    }
    // Stopped whether playing starts or ends; PlayOn starts it again with the current frame's full
    // time if playing_ is set.
    playTimer_->stop();
    PlayOn();
}

void TStudioWindow::PlayOn() {
    if (playing_) playTimer_->start(FrameTime(document_.Current()));
}

// Browsers show a frame of no time, or of 10 ms or less, for 100 ms: so does the preview.
int TStudioWindow::FrameTime(int frame) const {
    constexpr int kShortest = 10, kDefault = 100;
    // A memory's frames have no times of their own, and neither has an index outside the pictures:
    // both play at 100 ms.
    if (frame < 0 || frame >= static_cast<int>(document_.Frames().size())) return kDefault;
    const int delay = document_.Frames()[static_cast<std::size_t>(frame)].delay;
    // A time of 10 becomes 100, while 11 stays 11.
    return delay > kShortest ? delay : kDefault;
}

void TStudioWindow::StepFrame(int by) {
    const int count = document_.FrameCount();
    if (count < 2) return;
    // Wraps around at both ends. The remainder of a negative number is negative in C++, so the
    // count is added before the second one: from frame 0 of 5, a step of -1 gives (-1 + 5) % 5 =
    // 4.
    document_.Choose(((document_.Current() + by) % count + count) % count);
    // A frame stepped to by hand while playing shows its full time before the next.
    if (playTimer_->isActive()) {
        playTimer_->stop();
        PlayOn();
    }
}

// ---- Files.

void TStudioWindow::Fail(const std::exception& error, const QString& file) {
    QString message = QString::fromStdString(MessageOf(error, InJapanese(), StudioCatalogueText));
    // Some messages name the file already, and it isn't said twice.
    if (!file.isEmpty() && !message.contains(file)) message = file + ": " + message;
    statusBar()->showMessage(message, 10000);
    // The status bar has the message in any case; the box is added when there is a function to
    // show it.
    if (showError) showError(message);
}

// Runs `work` on a worker thread while the window goes on painting under a busy cursor, saying
// what it does; the user's input waits until it is done, so nothing changes under the worker.
template <typename TWork>
auto TStudioWindow::Aside(const QString& doing, TWork work) -> decltype(work()) {
    // Set for the whole wait. The loop below still serves timers and posted calls, and OpenFiles,
    // ReadRegions and closeEvent look at this before they touch the files.
    loading_ = true;
    statusBar()->showMessage(doing);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QEventLoop waiting;
    // Launched as async, so that it runs on a thread of its own and doesn't wait for get(), which
    // would block the window.
    auto done = std::async(std::launch::async, [&waiting, work = std::move(work)] {
        // Told however the work ends, a failure too.
        struct TDone {
            QEventLoop& loop;
            // Queued to the loop's own thread. If the work ends before exec has begun, the call
            // waits in the queue and ends the loop as soon as it runs; a direct quit would be lost
            // and the loop would wait on.
            ~TDone() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }
        } told{waiting};
        return work();
    });
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
    loading_ = false;
    // Gives the result, or throws here what the work threw. The cursor and the flag are put back
    // before, so the caller's handler finds the window in its usual state.
    return done.get();
}

TStudioDocument::TOpened TStudioWindow::ReadFiles(const QStringList& paths) {
    std::vector<std::string> files;
    for (const QString& path : paths) files.push_back(Local(path));
    // Controls are read here on the window's thread. The worker gets copies of all it needs, so it
    // touches neither widgets nor the document.
    const TFormat fallback = Chosen<TFormat>(format_);
    // Read for the region the new picture starts at.
    TStudioSettings settings = document_.Settings();
    // As OpenFiles does with the offset boxes once the picture is taken: the region read now is
    // the one that will be shown.
    if (!keepOffset_->isChecked()) settings.ink.offsetX = settings.ink.offsetY = 0;
    return Aside(
        tr("Loading %1…").arg(QFileInfo(paths.front()).fileName()),
        [files, fallback, settings] { return TStudioDocument::Read(files, fallback, settings); });
}

// Frames kept as their panel region are read again for a region the settings moved to.
void TStudioWindow::ReadRegions() {
    if (loading_ || !document_.RegionsStale()) return;
    const TStudioSettings settings = document_.Settings();
    // A region that failed isn't tried again until the settings move to another, or each
    // recomputation would bring the same message.
    if (failedRegion_ && *failedRegion_ == RegionOfSettings(settings)) return;
    // A copy, which the worker reads while the document keeps its own frames for painting.
    const std::vector<TSourceFrame> frames = document_.Frames();
    try {
        std::vector<TSourceFrame> fresh =
            Aside(tr("Reading the frames again…"),
                  [frames, settings] { return TStudioDocument::ReadRegions(frames, settings); });
        failedRegion_.reset();
        // The flag may be set already by a caller, so its value is put back instead of being
        // cleared.
        const bool updating = updatingControls_;
        updatingControls_ = true;  // recomputed by the caller
        document_.TakeRegions(std::move(fresh));
        updatingControls_ = updating;
    } catch (const std::exception& error) {
        // Said once for this region, not at every recomputation.
        failedRegion_ = RegionOfSettings(settings);
        Fail(error);
    }
}

bool TStudioWindow::OpenFiles(const QStringList& paths) {
    // Another open can arrive while a file is being read, for Aside's loop still serves posted
    // calls such as a drop's; it is refused.
    if (paths.isEmpty() || loading_) return false;
    TStudioDocument::TOpened opened;
    try {
        opened = ReadFiles(paths);
    } catch (const std::exception& error) {
        // With several files the message doesn't claim which of them failed.
        Fail(error, paths.size() == 1 ? paths.front() : QString());
        return false;
    }
    if (!opened.memory && opened.frames.empty()) return false;
    // Up to here nothing has been changed, so a file that can't be read leaves the picture before
    // it open.
    document_.Take(std::move(opened));
    if (document_.Memory()) {
        // A memory has no source picture; a null one makes the view show its invitation to open a
        // file.
        sourceView_->SetPicture({});
        if (const auto format = FormatOfFile(Local(paths.front()))) {
            // Muted, so that the file's format is shown without the layout and bit order that
            // choosing XBM by hand would bring. The format still reaches the document through its
            // own edit.
            updatingControls_ = true;
            Choose(format_, *format);
            updatingControls_ = false;
        }
    } else {
        // An offset chosen for one picture rarely suits the next: a 1000,1000 region of a
        // photo lies off a small logo, all ink.
        if (!keepOffset_->isChecked()) {
            offsetX_->setValue(0);
            offsetY_->setValue(0);
        }
        // The source view shows the first frame for all of them. The region follows from Recompute
        // below, after the picture that it lies on.
        sourceView_->SetPicture(ImageOf(document_.Frames().front().image));
        if (document_.Frames().size() > 1) {
            // Several frames are joined by default, which also gives them a command line; the user
            // can switch it off again.
            updatingControls_ = true;
            allFrames_->setChecked(true);
            updatingControls_ = false;
        }
    }
    // Emptied with its source forgotten, so that UpdateStrip makes all items anew with the new
    // files' icons.
    if (frameStrip_) frameStrip_->clear();
    stripMadeOf_.reset();
    // An animation running in the old picture stops, and the button goes back to "Play".
    Play(false);
    lastFolder_ = QFileInfo(paths.front()).absolutePath();
    Remember(paths);
    UpdateTitle();
    statusBar()->showMessage(tr("Opened %1").arg(QFileInfo(paths.front()).fileName()), 4000);
    Recompute();
    return true;
}

void TStudioWindow::Open() {
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, tr("Open pictures or a memory file"), lastFolder_,
        tr("Pictures and memory files (*.bmp *.ico *.emf *.wmf *.png *.jpg *.jpeg *.gif *.coe "
           "*.mif *.mem *.hex *.bin *.h);;All files (*)"));
    if (!paths.isEmpty()) OpenFiles(paths);
}

std::vector<std::uint8_t> TStudioWindow::ExportBytes() {
    // Brings shown_ up to date, for it may be given out as it is.
    Refresh();
    const TStudioSettings& settings = document_.Settings();
    // The frame shown is converted already.
    if (!document_.Memory() && !document_.TextAlone() && !document_.Frames().empty() &&
        !settings.allFrames && !settings.text)
        return shown_.bytes;
    // Joined frames, a text or a memory file aren't covered by the one conversion shown, so the
    // document makes the bytes itself.
    return document_.ExportBytes();
}

bool TStudioWindow::SaveTo(const QString& path) {
    if (!HasExport()) return false;
    Refresh();
    // The ending of the name chosen wins over the format box, and the box is set to match, so that
    // the controls show what was written.
    if (const auto format = FormatOfFile(Local(path))) {
        if (*format != Chosen<TFormat>(format_)) {
            Choose(format_, *format);
            // Choosing a format may change the layout and bit order too, as XBM does; the settings
            // must be settled before the files are made.
            Refresh();
        }
    }
    try {
        // One export may be several files. The document and the title are told after all of them
        // are written, so a failure leaves the last saved name as it was.
        for (const TExportFile& file : document_.ExportFiles(Local(path)))
            SaveWhole(file.path, file.text);
    } catch (const std::exception& error) {
        Fail(error);
        return false;
    }
    // Before the command line is made again: SuggestedOutput gives the saved path from now on, and
    // the command names it.
    document_.Saved(Local(path));
    lastFolder_ = QFileInfo(path).absolutePath();
    commandLine_->setText(CommandLine());
    UpdateTitle();
    statusBar()->showMessage(tr("Saved %1").arg(path), 4000);
    return true;
}

void TStudioWindow::Save() {
    // Without an earlier save there is no name to write to, so the user is asked.
    if (document_.SavedPath().empty()) return SaveAs();
    SaveTo(QString::fromStdString(document_.SavedPath()));
}

void TStudioWindow::SaveAs() {
    if (!HasExport()) return;
    // An empty path is a cancelled question.
    const QString path = askSavePath ? askSavePath(SuggestedOutput()) : QString();
    if (!path.isEmpty()) SaveTo(path);
}

QString TStudioWindow::SuggestedOutput() const {
    // The saved file first, then a name beside the source, then "text" in the last folder used,
    // and at last that folder alone.
    if (!document_.SavedPath().empty()) return QString::fromStdString(document_.SavedPath());
    const QString source = document_.Memory() ? QString::fromStdString(document_.MemoryPath())
                           : document_.Frames().empty()
                               ? QString()
                               : QString::fromStdString(document_.Frames().front().path);
    const QString extension =
        QString::fromStdString(ExtensionOfFormat(document_.Settings().format));
    if (source.isEmpty() && TextAlone())
        return QDir(lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_)
            .filePath(QStringLiteral("text") + extension);
    if (source.isEmpty()) return lastFolder_;
    const QFileInfo info(source);
    // Just the last ending is exchanged: logo.big.png keeps logo.big and gets the format's ending.
    return info.absolutePath() + "/" + info.completeBaseName() + extension;
}

std::vector<std::string> TStudioWindow::PicturePaths() const { return document_.PicturePaths(); }

// Empty when no oled2coe command gives what is shown; Recompute then lets the line's placeholder
// explain it, and CopyCommandLine copies nothing.
QString TStudioWindow::CommandLine() const {
    if (document_.Memory())
        return QString::fromStdString(ShowCommandLineOf(
            document_.Settings(), document_.MemoryPath(), document_.MemoryFormat()));
    if (TextAlone())
        return QString::fromStdString(
            CommandLineOf(document_.Settings(), {}, Local(SuggestedOutput())));
    if (document_.Frames().empty()) return {};
    // oled2coe converts a GIF's later frames only together with the others.
    if (!document_.Settings().allFrames &&
        document_.Frames()[static_cast<std::size_t>(document_.Current())].indexInFile > 0)
        return {};
    const std::vector<std::string> pictures = PicturePaths();
    // oled2coe draws a text over one picture at most.
    if (document_.Settings().text && pictures.size() > 1) return {};
    return QString::fromStdString(
        CommandLineOf(document_.Settings(), pictures, Local(SuggestedOutput())));
}

QString TStudioWindow::CArray() {
    const std::vector<std::uint8_t> bytes = ExportBytes();
    if (bytes.empty()) return {};
    const std::size_t frameBytes = document_.Settings().packing.FrameBytes();
    const QString output = SuggestedOutput();
    // The number of frames is the bytes over a frame's: 1536 bytes in frames of 512 are 3. It is
    // at least 1, for a memory shorter than one frame.
    return QString::fromStdString(
        CArrayText(bytes, std::max<std::size_t>(1, bytes.size() / frameBytes), document_.Settings(),
                   Local(QFileInfo(output).completeBaseName())));
}

QStringList TStudioWindow::Warnings() const { return warnings_; }

void TStudioWindow::CopyCArray() {
    QString text;
    // Conversion can throw, for a font that isn't found for one. The clipboard is then left as it
    // was.
    try {
        text = CArray();
    } catch (const std::exception& error) {
        Fail(error);
        return;
    }
    if (text.isEmpty()) return;
    QApplication::clipboard()->setText(text);
    statusBar()->showMessage(tr("Copied the memory as a C array"), 4000);
}

// The manual page, in the desktop's help viewer.
void TStudioWindow::ShowManual() {
    // openUrl gives false when no program takes the man: address; the status bar then names the
    // page.
    if (!QDesktopServices::openUrl(QUrl(QStringLiteral("man:oledcoe-studio(1)"))))
        statusBar()->showMessage(tr("No help viewer: see man oledcoe-studio"), 10000);
}

void TStudioWindow::ShowAbout() {
    QMessageBox::about(
        this, tr("About OLED Studio"),
        tr("<p><b>OLED Studio</b> %1</p><p>Pictures, text and fonts into the memory of "
           "monochrome, grey and colour panels, adjusted live beside the panel as it lights. "
           "Every export is what oled2coe writes with the command line it shows.</p>"
           "<p>Free software under the MIT licence.</p>")
            .arg(QStringLiteral(OLED_PACKAGE_VERSION)));
}

void TStudioWindow::CopyCommandLine() {
    // Takes in a change whose recomputation still waits, so that the command copied is that of the
    // controls as they stand.
    Refresh();
    const QString text = CommandLine();
    if (text.isEmpty()) return;
    QApplication::clipboard()->setText(text);
    statusBar()->showMessage(tr("Copied the command line"), 4000);
}

// A drop is always taken as a copy: a file manager that honours a move would delete the picture.
void TStudioWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without accepting, the drag is refused and the pointer shows it. Whether the addresses are
    // local files is looked at in the drop.
    if (!event->mimeData()->hasUrls()) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TStudioWindow::dragMoveEvent(QDragMoveEvent* event) {
    // Set again at each move, since the drag's source may propose another action with each event.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TStudioWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Addresses that aren't files on this machine are passed over; a drop of nothing else is not
    // accepted.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // After the drop is done, so that a message box doesn't hold the file manager's drag.
    QTimer::singleShot(0, this, [this, paths] { OpenFiles(paths); });
}

void TStudioWindow::closeEvent(QCloseEvent* event) {
    // Not while a worker reads into this window: it closes once the files are read.
    if (loading_) {
        event->ignore();
        // Tries again after 100 ms, and so on until the reading has ended; the user need not close
        // the window twice.
        QTimer::singleShot(100, this, &QWidget::close);
        return;
    }
    // Written while the controls still exist, as their words are read from them.
    StoreSettings();
    QSettings().setValue("window/geometry", saveGeometry());
    QMainWindow::closeEvent(event);
}

void TStudioWindow::Remember(const QStringList& paths) {
    for (const QString& path : paths) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        // Taken out before it is put in front, so a file opened again moves up and isn't listed
        // twice. Of several files opened together the last ends up first.
        recent_.removeAll(absolute);
        recent_.prepend(absolute);
    }
    while (recent_.size() > kMaxRecent) recent_.removeLast();
    UpdateRecentMenu();
}

void TStudioWindow::UpdateRecentMenu() {
    recentMenu_->clear();
    for (const QString& path : recent_)
        recentMenu_
            ->addAction(QFileInfo(path).fileName(), this, [this, path] { OpenFiles({path}); })
            ->setToolTip(path);
    recentMenu_->setEnabled(!recent_.isEmpty());
}

void TStudioWindow::UpdateTitle() {
    QString shown = document_.Memory() ? QString::fromStdString(document_.MemoryPath())
                    : document_.Frames().empty()
                        ? QString()
                        : QString::fromStdString(document_.Frames().front().path);
    setWindowTitle(shown.isEmpty() ? tr("OLED Studio")
                                   : tr("%1 — OLED Studio").arg(QFileInfo(shown).fileName()));
}

// ---- Settings between runs.

void TStudioWindow::LoadSettings() {
    const QSettings stored;
    ShowSettings(WordsOf(stored));
    // ShowSettings clears the flag at its end, so it is set again for the preview's controls.
    updatingControls_ = true;
    // The colour goes into the item before the item is chosen, so that choosing it finds its data.
    colour_->setItemData(3, stored.value("preview/otherColour", QColor(0x40, 0xFF, 0x80)));
    colour_->setCurrentIndex(ColourItemOf(stored.value("preview/colour").toString()));
    // "fit", or a zoom of the user's own.
    const QString zoom = stored.value("preview/zoom", QStringLiteral("fit")).toString();
    // A stored text that is no number reads as 0, which would mean "fit"; it becomes 1 instead.
    zoom_->setValue(zoom == QStringLiteral("fit") ? kFitZoom : std::max(1, zoom.toInt()));
    gap_->setValue(stored.value("preview/gap", 1).toInt());
    // No word, or an unknown one, leaves the box at its first item, the scan order.
    if (const auto init = kScanWords.Named(stored.value("preview/module").toString().toStdString()))
        Choose(module_, static_cast<int>(*init));
    lastFolder_ = stored.value("files/lastFolder").toString();
    recent_ = stored.value("files/recent").toStringList();
    UpdateRecentMenu();
    updatingControls_ = false;
    restoreGeometry(stored.value("window/geometry").toByteArray());
}

void TStudioWindow::ShowSettings(const TSettingsWords& stored) {
    updatingControls_ = true;
    const std::string controller = stored.value("panel/controller").toString().toStdString();
    if (const TPreset* preset = PresetNamed(controller))
        controller_->setCurrentIndex(
            controller_->findData(static_cast<int>(preset - Presets().data())));
    sizePreset_->setCurrentIndex(SizeItemOf(stored.value("panel/preset").toString()));
    panelWidth_->setValue(stored.value("panel/width", 128).toInt());
    panelHeight_->setValue(stored.value("panel/height", 32).toInt());
    RestoreChoice(turn_, stored, "panel/turn", kTurnWords, "180");
    mirror_->setChecked(stored.value("panel/mirror", false).toBool());
    RestoreChoice(layout_, stored, "memory/layout", kLayoutWords, "pages");
    RestoreChoice(bitOrder_, stored, "memory/bitOrder", kBitOrderWords, "lsb");
    RestoreChoice(pixel_, stored, "memory/pixel", kPixelWords, "mono");
    RestoreChoice(byteOrder_, stored, "memory/byteOrder", kByteOrderWords, "big");
    RestoreChoice(format_, stored, "memory/format", kFormatWords, "coe");
    const QString rule = stored.value("ink/rule").toString();
    // The comparison gives 0 or 1, which are the box's two items. The plain "1" is the item's
    // number, read as the other choices' numbers are.
    rule_->setCurrentIndex(rule == QStringLiteral("threshold") || rule == QStringLiteral("1"));
    threshold_->setValue(stored.value("ink/threshold", 128).toInt());
    thresholdSlider_->setValue(threshold_->value());
    RestoreChoice(background_, stored, "ink/background", kBackgroundWords, "white");
    invert_->setChecked(stored.value("ink/invert", false).toBool());
    RestoreChoice(dither_, stored, "ink/dither", kDitherWords, "none");
    fit_->setChecked(stored.value("placement/fit", false).toBool());
    delays_->setChecked(stored.value("frames/delays", false).toBool());
    palette_->setText(stored.value("memory/palette").toString());
    maxPixels_->setValue(
        stored.value("placement/maxPixels", static_cast<qlonglong>(kDefaultMaxPixels)).toInt());
    maxFrames_->setValue(stored.value("frames/maxFrames", kDefaultMaxFrames).toInt());
    RestoreChoice(cStyle_, stored, "c/style", kCStyleWords, "plain");
    // An unknown type is not found and gives -1, which would leave the box without a choice; the
    // first item, the style's own, takes its place.
    cType_->setCurrentIndex(
        std::max(0, cType_->findData(stored.value("c/type", QString()).toString())));
    cName_->setText(stored.value("c/name").toString());
    progmem_->setChecked(stored.value("c/progmem", false).toBool());
    bytesPerLine_->setValue(stored.value("c/bytesPerLine", TCHeaderOptions{}.valuesALine).toInt());
    keepOffset_->setChecked(stored.value("placement/keepOffset", false).toBool());
    const bool textShown = stored.value("text/shown", false).toBool();
    // The controls must exist before the group is checked and before the text is shown in them; a
    // session without a text still doesn't make them.
    if (textShown && !text_) BuildTextControls();
    if (text_ && stored.contains("text/text")) ShowTextSettings(stored);
    textGroup_->setChecked(textShown);
    // Present in the steps of the history, absent from presets and the settings between runs:
    // choosing a preset leaves the picture where it lies.
    if (stored.contains("placement/offsetX")) {
        offsetX_->setValue(stored.value("placement/offsetX").toInt());
        offsetY_->setValue(stored.value("placement/offsetY").toInt());
        allFrames_->setChecked(stored.value("frames/all").toBool());
    }
    updatingControls_ = false;
    // The init isn't among the words, so it is found from the turn and mirror. It must follow the
    // clearing of the flag, under which ShowInitOfTurn does nothing.
    ShowInitOfTurn();
    const bool custom = sizePreset_->currentIndex() == kCustomPreset;
    panelWidth_->setEnabled(custom);
    panelHeight_->setEnabled(custom);
    // A size from the list overrides the stored width and height, so the numbers can't disagree
    // with the item shown.
    if (!custom) ShowSizeOfPreset();
}

void TStudioWindow::StoreSettings() const {
    QSettings stored;
    // Without the placement: the next run starts with an offset of 0.
    const TSettingsWords words = SettingsWords(false);
    for (auto word = words.Words().cbegin(); word != words.Words().cend(); ++word)
        stored.setValue(word.key(), word.value());
    // The preview's look and the files are kept here and not in SettingsWords, so they are neither
    // steps of the history nor part of a user's preset.
    stored.setValue("preview/colour", ColourWordOf(colour_->currentIndex()));
    stored.setValue("preview/otherColour", colour_->itemData(3));
    stored.setValue("preview/zoom", zoom_->value() == kFitZoom ? QStringLiteral("fit")
                                                               : QString::number(zoom_->value()));
    stored.setValue("preview/gap", gap_->value());
    const int module = Chosen<int>(module_);
    stored.setValue("preview/module",
                    module == kScanOrder
                        ? QString()
                        : QString::fromUtf8(kScanWords.WordOf(static_cast<TPanelInit>(module))));
    stored.setValue("files/lastFolder", lastFolder_);
    stored.setValue("files/recent", recent_);
}

// The one list of what undo, presets and the next run remember. A new setting needs its key here
// and the same key in ShowSettings: left out here, TakeStep sees no change; left out there, undo
// doesn't bring it back.
TSettingsWords TStudioWindow::SettingsWords(bool placement) const {
    TSettingsWords stored;
    const TPreset* controller = ChosenController();
    stored.setValue("panel/controller",
                    controller ? QString::fromUtf8(controller->name.data(),
                                                   static_cast<qsizetype>(controller->name.size()))
                               : QString());
    stored.setValue("panel/preset", SizeWordOf(sizePreset_->currentIndex()));
    // Written for a listed size too, though it then follows from the item; under "custom" these
    // two are what tells the size.
    stored.setValue("panel/width", panelWidth_->value());
    stored.setValue("panel/height", panelHeight_->value());
    StoreChoice(stored, "panel/turn", turn_, kTurnWords);
    stored.setValue("panel/mirror", mirror_->isChecked());
    StoreChoice(stored, "memory/layout", layout_, kLayoutWords);
    StoreChoice(stored, "memory/bitOrder", bitOrder_, kBitOrderWords);
    StoreChoice(stored, "memory/pixel", pixel_, kPixelWords);
    StoreChoice(stored, "memory/byteOrder", byteOrder_, kByteOrderWords);
    StoreChoice(stored, "memory/format", format_, kFormatWords);
    stored.setValue("ink/rule", rule_->currentIndex() == 1 ? QStringLiteral("threshold")
                                                           : QStringLiteral("window"));
    stored.setValue("ink/threshold", threshold_->value());
    StoreChoice(stored, "ink/background", background_, kBackgroundWords);
    stored.setValue("ink/invert", invert_->isChecked());
    StoreChoice(stored, "ink/dither", dither_, kDitherWords);
    stored.setValue("placement/fit", fit_->isChecked());
    stored.setValue("frames/delays", delays_->isChecked());
    stored.setValue("memory/palette", palette_->text());
    stored.setValue("placement/maxPixels", maxPixels_->value());
    stored.setValue("frames/maxFrames", maxFrames_->value());
    StoreChoice(stored, "c/style", cStyle_, kCStyleWords);
    stored.setValue("c/type", cType_->currentData().toString());
    stored.setValue("c/name", cName_->text());
    stored.setValue("c/progmem", progmem_->isChecked());
    stored.setValue("c/bytesPerLine", bytesPerLine_->value());
    stored.setValue("placement/keepOffset", keepOffset_->isChecked());
    stored.setValue("text/shown", textGroup_->isChecked());
    // Text controls that were never made have nothing to write, and keys stored by an earlier run
    // stay as they are.
    if (text_) StoreTextSettings(stored);
    if (placement) {
        stored.setValue("placement/offsetX", offsetX_->value());
        stored.setValue("placement/offsetY", offsetY_->value());
        stored.setValue("frames/all", allFrames_->isChecked());
    }
    return stored;
}

// Needs the text's controls, so callers make them first. Missing keys read as the controls'
// starting values, with the text lying over the picture.
void TStudioWindow::ShowTextSettings(const TSettingsWords& stored) {
    text_->setPlainText(stored.value("text/text").toString());
    font_->setText(stored.value("text/font").toString());
    fontSize_->setValue(stored.value("text/size", 0).toInt());
    RestoreChoice(align_, stored, "text/align", kAlignWords, "left");
    lineSpacing_->setValue(stored.value("text/lineSpacing", 0).toInt());
    textX_->setValue(stored.value("text/x", 0).toInt());
    textY_->setValue(stored.value("text/y", 0).toInt());
    textOver_->setChecked(stored.value("text/over", true).toBool());
}

void TStudioWindow::StoreTextSettings(TSettingsWords& stored) const {
    stored.setValue("text/text", text_->toPlainText());
    stored.setValue("text/font", font_->text());
    stored.setValue("text/size", fontSize_->value());
    StoreChoice(stored, "text/align", align_, kAlignWords);
    stored.setValue("text/lineSpacing", lineSpacing_->value());
    stored.setValue("text/x", textX_->value());
    stored.setValue("text/y", textY_->value());
    stored.setValue("text/over", textOver_->isChecked());
}

// Only pictures with several frames, or a memory of several, have a strip.
void TStudioWindow::BuildFrameStrip() {
    frameStrip_ = new QListWidget;
    frameStrip_->setObjectName("frames");
    frameStrip_->setAccessibleName(tr("Frames"));
    frameStrip_->setViewMode(QListView::IconMode);
    frameStrip_->setFlow(QListView::LeftToRight);
    frameStrip_->setWrapping(false);
    frameStrip_->setMovement(QListView::Static);
    // The size of a common panel; larger frames are scaled down to it and keep their proportions.
    frameStrip_->setIconSize(QSize(128, 32));
    frameStrip_->setFixedHeight(84);
    frameStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The panel's frames on the panel's own dark ground, as in the preview.
    QPalette stripPalette = frameStrip_->palette();
    stripPalette.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    stripPalette.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
    frameStrip_->setPalette(stripPalette);
    frameStrip_->setSpacing(4);

    auto* previous = new QPushButton(QStringLiteral("◀"));
    previous->setObjectName("previousFrame");
    previous->setAccessibleName(tr("Previous frame"));
    previous->setToolTip(tr("Previous frame (Ctrl+Page Up)"));
    play_ = new QPushButton(tr("Play"));
    play_->setObjectName("play");
    play_->setAccessibleName(tr("Play the animation"));
    play_->setToolTip(tr("Play the animation at its frames' times (Ctrl+P)"));
    play_->setCheckable(true);
    auto* next = new QPushButton(QStringLiteral("▶"));
    next->setObjectName("nextFrame");
    next->setAccessibleName(tr("Next frame"));
    next->setToolTip(tr("Next frame (Ctrl+Page Down)"));
    connect(previous, &QPushButton::clicked, this, [this] { StepFrame(-1); });
    connect(next, &QPushButton::clicked, this, [this] { StepFrame(1); });
    // A click reaches Play with the button's new state. Play may refuse it, for a single frame,
    // and sets the button back.
    connect(play_, &QPushButton::toggled, this, &TStudioWindow::Play);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(previous);
    buttons->addWidget(play_);
    buttons->addWidget(next);
    buttons->addStretch();
    frameBox_ = new QWidget;
    auto* box = new QVBoxLayout(frameBox_);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(buttons);
    box->addWidget(frameStrip_);
    leftColumn_->addWidget(frameBox_);
    // Made late, these would come last in the tab order; the chain puts them after the source
    // view, in the order they stand.
    QWidget::setTabOrder(sourceView_, previous);
    QWidget::setTabOrder(previous, play_);
    QWidget::setTabOrder(play_, next);
    QWidget::setTabOrder(next, frameStrip_);
    connect(frameStrip_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= static_cast<int>(document_.Frames().size())) return;
        document_.Choose(row);
    });
}

// Made after the first paint: a table view is the costliest of the window's widgets to make,
// and the first paint would need its fixed-width font for nothing else.
void TStudioWindow::BuildByteView() {
    // Reached from the first paint and from Refresh, whichever comes first; the later call finds
    // the table made.
    if (byteView_) return;
    byteView_ = new QTableView;
    byteView_->setObjectName("bytes");
    byteView_->setAccessibleName(tr("Memory bytes by address"));
    // Arrows move between the bytes; Tab goes on to the next control in one step.
    byteView_->setTabKeyNavigation(false);
    // The model has been filled since the first Recompute, so the table shows the current bytes at
    // once.
    byteView_->setModel(byteModel_);
    byteView_->setItemDelegate(new TByteDelegate(byteModel_->Font(), byteView_));
    // Fixed sizes spare the table from measuring its cells, and keep the 24-pixel columns that the
    // splitter's first sizes count on.
    byteView_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    byteView_->horizontalHeader()->setDefaultSectionSize(24);
    byteView_->verticalHeader()->setDefaultSectionSize(20);
    byteView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    byteView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    byteView_->setShowGrid(false);
    byteView_->setMinimumWidth(kByteViewMinimumWidth);
    // Index 1 is the placeholder's. The splitter no longer owns what it gave back, so the
    // placeholder is deleted once control returns to the event loop.
    lower_->replaceWidget(1, byteView_);
    bytePlace_->deleteLater();
    bytePlace_ = nullptr;
    // After the strip if there is one, else after the source view, as they stand in the window.
    QWidget::setTabOrder(frameStrip_ ? static_cast<QWidget*>(frameStrip_) : sourceView_, byteView_);
}

bool TStudioWindow::eventFilter(QObject* watched, QEvent* event) {
    // The pane's size decides a fitted zoom, and a splitter moves it without a resize of the
    // window; so the viewport itself is watched.
    if (watched == panelScroll_->viewport() && event->type() == QEvent::Resize) FitPanel();
    // A drag's changes are one step; the next drag starts another.
    if (watched == sourceView_ && event->type() == QEvent::MouseButtonRelease) gestureStep_ = false;
    // The source view is painted with the rest of the first paint; what waits for it follows.
    if (watched == sourceView_ && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // Put off to a later turn of the event loop: the filter runs before the view has handled
        // its paint, and building a table here would hold that paint up.
        QTimer::singleShot(0, this, [this] {
            BuildByteView();
            // The function is taken out of its member before it is called, so it runs once, even
            // if the call leads back here.
            if (firstPainted) std::exchange(firstPainted, {})();
        });
    }
    // The events are just looked at; passing them on lets the watched widgets handle them as
    // usual.
    return QMainWindow::eventFilter(watched, event);
}
