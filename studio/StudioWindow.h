#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QVariantMap>

#include "studio/Document.h"
#include "studio/Engine.h"

class QCheckBox;
class QSettings;
class QScrollArea;
class QSplitter;
class QVBoxLayout;
class QGroupBox;
class QPlainTextEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableView;
class QTimer;
class TByteModel;
class TPanelView;
class TSourceView;

// Settings as QSettings keeps them, words under keys, in memory: what an undo step or a preset of
// the user's own holds.
class TSettingsWords {
public:
    QVariant value(const QString& key, const QVariant& fallback = {}) const {
        return words_.value(key, fallback);
    }
    void setValue(const QString& key, const QVariant& value) { words_.insert(key, value); }
    bool contains(const QString& key) const { return words_.contains(key); }
    const QVariantMap& Words() const { return words_; }
    friend bool operator==(const TSettingsWords& a, const TSettingsWords& b) {
        return a.words_ == b.words_;
    }

private:
    QVariantMap words_;
};

// The studio: every option of oled2coe as a control, the panel preview recomputed as they change,
// and the export with the command line that writes the same bytes.
class TStudioWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TStudioWindow(QWidget* parent = nullptr);
    ~TStudioWindow() override;

    // Opens pictures (several become the frames of one animation) or one memory file. A file that
    // fails leaves what was shown before; false then, after the message.
    bool OpenFiles(const QStringList& paths);
    // Writes the export to `path` whole (the format from its extension when it names one).
    bool SaveTo(const QString& path);

    // What the export holds now, and its command line (empty without a picture).
    std::vector<std::uint8_t> ExportBytes();
    QString CommandLine() const;
    QString CArray();
    QStringList Warnings() const;
    int FrameCount() const { return document_.FrameCount(); }
    const TStudioSettings& Settings() const { return document_.Settings(); }
    const TStudioDocument& Document() const { return document_; }
    // The frame shown on a grey or colour panel, each pixel as it lights in the panel colour and
    // as the chosen module shows it; none on a mono panel.
    const std::optional<TLitFrame>& ShownLit() const { return shownLit_; }
    // Brings the preview and everything shown up to date now, rather than at the next turn of the
    // event loop.
    void Refresh();
    // How often the preview was recomputed: changes that come together are one recomputation.
    int Recomputations() const { return recomputations_; }
    // Whether files are being read now (the window paints on meanwhile, and says so).
    bool Loading() const { return loading_; }

    // Called once, after the window's first paint.
    std::function<void()> firstPainted;

    // How failures reach the user; a message box unless replaced (the tests record them).
    std::function<void(const QString& message)> showError;
    // Where Save As asks for a path; a dialog unless replaced.
    std::function<QString(const QString& suggested)> askSavePath;
    // Where saving the settings under a name asks for the name; a dialog unless replaced.
    std::function<QString()> askPresetName;

    // Playing the animation in the preview, each frame for its time (a default where it has none).
    void Play(bool on);
    bool Playing() const { return playing_; }
    int CurrentFrame() const { return document_.Current(); }
    // How long the frame shows in playback, in milliseconds.
    int FrameTime(int frame) const;
    // The frame `by` frames on from the one shown, round the animation.
    void StepFrame(int by);

    // Undo and redo of the settings, a step a user's change (a slider's drag is one).
    bool CanUndo() const { return historyAt_ > 0; }
    bool CanRedo() const { return historyAt_ + 1 < history_.size(); }
    void Undo();
    void Redo();
    // The settings under a name of the user's own, kept by their option words between runs.
    QStringList UserPresets() const;
    void SaveUserPreset(const QString& name);
    void ChooseUserPreset(const QString& name);
    void DeleteUserPreset(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildUserPresetGroup();
    QWidget* BuildPanelGroup();
    QWidget* BuildInkGroup();
    QWidget* BuildPlacementGroup();
    QWidget* BuildTextGroup();
    QWidget* BuildCGroup();
    void BuildTextControls();
    void StoreTextSettings(TSettingsWords& stored) const;
    void ShowTextSettings(const TSettingsWords& stored);
    void BuildFrameStrip();
    void BuildByteView();
    QWidget* BuildPreviewGroup();
    QWidget* BuildViews();
    void BuildMenus();
    void Connect();

    template <typename TWork>
    auto Aside(const QString& doing, TWork work) -> decltype(work());
    TStudioDocument::TOpened ReadFiles(const QStringList& paths);
    void ReadRegions();
    void Open();
    void Save();
    void SaveAs();
    void CopyCArray();
    void CopyCommandLine();

    void ControlsChanged();
    void ConnectSettings();
    void TakeText();
    void TakeEveryControl();
    void UpdateEnabled();
    void ShowSizeOfPreset();
    void ShowController();
    void ShowPixel();
    const TPreset* ChosenController() const;
    void ShowInitOfTurn();
    void ShowTurnOfInit();
    void Recompute();
    void ShowMemoryFrame();
    void ShowPictureFrame();
    void ShowTextFrame();
    // The text on an empty panel: asked for alone, or drawn while no picture is open.
    bool TextAlone() const;
    // Whether there is anything to export: a picture, a memory file or the text alone.
    bool HasExport() const;
    void ShowWarnings();
    QString WarningText(const TInkWarning& warning) const;
    void UpdateStrip();
    void ShowHovered(int x, int y);
    void Nudge(int dx, int dy);
    // `file`: the file a load failed on, named before the message unless the message names it.
    void ShowManual();
    void ShowAbout();
    void Fail(const std::exception& error, const QString& file = {});
    void Remember(const QStringList& paths);
    void UpdateRecentMenu();
    void LoadSettings();
    void StoreSettings() const;
    // The settings' controls shown from words, and their words; `placement` adds what belongs to
    // the picture open (its offset, its frames joined), as an undo step keeps it.
    void ShowSettings(const TSettingsWords& stored);
    TSettingsWords SettingsWords(bool placement) const;
    // The settings as `words` hold them, every control then editing its part.
    void ShowWords(const TSettingsWords& words);
    void TakeStep();
    void UpdateHistoryActions();
    void UpdateUserPresets();
    void UpdateTitle();
    QString SuggestedOutput() const;
    std::vector<std::string> PicturePaths() const;
    TPanelLook Look() const;
    // The zoom the panel is shown at: the control's, or the one that fits the pane.
    int ShownZoom() const;
    void FitPanel();
    void ShowPanel();
    void PlayOn();
    TInkGrid ShownGrid(const TInkGrid& panel) const;

    // What is open and how it converts: the model the window shows and its controls edit.
    TStudioDocument document_;
    std::vector<std::function<void()>> takes_;  // each settings control's edit, for the start
    QString lastFolder_;
    QStringList recent_;

    TConverter converter_;
    TConvertedFrame shown_;
    TInkGrid shownPanel_;
    std::optional<TLitFrame> shownLit_;
    QStringList warnings_;
    bool updatingControls_ = false;
    bool painted_ = false;
    bool loading_ = false;                   // a worker reads files for the window
    std::optional<TRegionOf> failedRegion_;  // the region frames could not be read again for
    int recomputations_ = 0;
    QTimer* recompute_ = nullptr;  // coalesces changes: the last value wins
    QTimer* stripTimer_ = nullptr;

    // Panel and memory.
    QComboBox* controller_ = nullptr;  // item data: the preset's place in Presets(); -1 none
    QComboBox* sizePreset_ = nullptr;
    QSpinBox* panelWidth_ = nullptr;
    QSpinBox* panelHeight_ = nullptr;
    QComboBox* init_ = nullptr;
    QComboBox* turn_ = nullptr;
    QCheckBox* mirror_ = nullptr;
    QComboBox* layout_ = nullptr;
    QComboBox* bitOrder_ = nullptr;
    QComboBox* pixel_ = nullptr;
    QComboBox* byteOrder_ = nullptr;
    QLineEdit* palette_ = nullptr;
    QComboBox* format_ = nullptr;
    // Ink.
    QComboBox* rule_ = nullptr;
    QSlider* thresholdSlider_ = nullptr;
    QSpinBox* threshold_ = nullptr;
    QComboBox* background_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QComboBox* dither_ = nullptr;
    // Placement and frames.
    QSpinBox* offsetX_ = nullptr;
    QSpinBox* offsetY_ = nullptr;
    QCheckBox* keepOffset_ = nullptr;  // else a new picture starts at 0,0
    QCheckBox* fit_ = nullptr;
    QCheckBox* allFrames_ = nullptr;
    QCheckBox* delays_ = nullptr;
    QSpinBox* maxPixels_ = nullptr;
    QSpinBox* maxFrames_ = nullptr;
    QComboBox* cStyle_ = nullptr;
    QComboBox* cType_ = nullptr;  // item data: the type's word; empty: the style's own
    QLineEdit* cName_ = nullptr;
    QCheckBox* progmem_ = nullptr;
    QSpinBox* bytesPerLine_ = nullptr;
    // Text.
    QGroupBox* textGroup_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLineEdit* font_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QComboBox* align_ = nullptr;
    QSpinBox* lineSpacing_ = nullptr;
    QSpinBox* textX_ = nullptr;
    QSpinBox* textY_ = nullptr;
    QCheckBox* textOver_ = nullptr;
    // Preview.
    QComboBox* colour_ = nullptr;
    QSpinBox* zoom_ = nullptr;
    QSpinBox* gap_ = nullptr;
    QComboBox* module_ = nullptr;

    TPanelView* panelView_ = nullptr;
    QScrollArea* panelScroll_ = nullptr;
    TSourceView* sourceView_ = nullptr;
    QLabel* warningsLabel_ = nullptr;
    QLabel* hoverLabel_ = nullptr;
    QVBoxLayout* leftColumn_ = nullptr;
    QListWidget* frameStrip_ = nullptr;  // made when there are frames to choose from
    QWidget* frameBox_ = nullptr;        // the strip and the playback's buttons
    QPushButton* play_ = nullptr;
    QTimer* playTimer_ = nullptr;
    bool playing_ = false;
    // What the strip's pictures were made of: a change of the frame alone makes none anew.
    struct TStripSource {
        TStudioSettings settings;
        const void* frames = nullptr;
        std::size_t count = 0;
        TRgb lit;
        int module = 0;
        friend bool operator==(const TStripSource&, const TStripSource&) = default;
    };
    std::optional<TStripSource> stripMadeOf_;
    QSplitter* lower_ = nullptr;
    QWidget* bytePlace_ = nullptr;  // where the byte view goes, until it is made
    QTableView* byteView_ = nullptr;
    TByteModel* byteModel_ = nullptr;
    QLineEdit* commandLine_ = nullptr;
    QMenu* recentMenu_ = nullptr;

    // The settings' history: history_[historyAt_] is what the controls show.
    std::vector<TSettingsWords> history_;
    std::size_t historyAt_ = 0;
    QTimer* stepTimer_ = nullptr;  // one step for what one event changed
    bool gestureStep_ = false;     // the last step is a drag's, which its next changes join
    QWidget* typedIn_ = nullptr;   // the field the last step was typed in, which joins quick typing
    QElapsedTimer typedAt_;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QComboBox* userPreset_ = nullptr;
    QPushButton* deleteUserPreset_ = nullptr;
};
