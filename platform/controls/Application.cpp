#include "platform/controls/Application.h"
#include "core/text/JapaneseTexts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include "core/Exception.h"
#include "platform/controls/Form.h"
#include "platform/controls/Image.h"
#include "platform/graphics/Graphics.h"

TApplication* Application = nullptr;

namespace {

// The layout names the font of its original platform; this is the Japanese font of ours that
// stands in for it, with the same proportional metrics.
constexpr const char* kLayoutFontName = "ＭＳ Ｐゴシック";
constexpr const char* kLayoutFontStandIn = "IPAPGothic";

// The icon the program's resources carry under this name becomes the application icon.
constexpr const char* kMainIconResource = ":/MAINICON.ico";

// Qt's own texts (the file dialog, the buttons of a message box) in the window's language, and
// what it writes by locale (the sizes, types and dates of the dialog's files) the same.
constexpr const char* kQtTranslations = "qt_ja";
const QLocale kWindowLocale(QLocale::Japanese, QLocale::Japan);

// The programs' desktop ids are in one scheme, org.oledcoe.<program>: the desktop entry's name and
// the Wayland application id the desktop matches a window to its entry (and icon) by.
constexpr const char* kDesktopIdPrefix = "org.oledcoe.";

constexpr const char* kNoDisplayMessage = "cannot start: no display to show the window on";

// The name the program was started by; the file behind /proc/self/exe when it gave none.
std::string ExecutableTitle(const char* argv0) {
    std::filesystem::path exe = argv0 ? argv0 : "";
    if (exe.filename().empty()) {
        std::error_code error;
        exe = std::filesystem::read_symlink("/proc/self/exe", error);
    }
    return exe.stem().string();
}

// Qt ends the process with a core dump when no platform plugin can connect. While Qt starts, its
// reasons are gathered here and a fatal message ends the process with a clear line instead.
std::string gStartupTitle;
std::string gStartupReason;

void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) {
        const std::string reason =
            gStartupReason.empty() ? message.section('\n', 0, 0).toStdString() : gStartupReason;
        std::fprintf(stderr, "%s: %s (%s)\n", gStartupTitle.c_str(), kNoDisplayMessage,
                     reason.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The platform plugin's own first complaint says best what went wrong.
    const bool fromPlatform =
        context.category && std::string_view(context.category).starts_with("qt.qpa");
    if (type == QtWarningMsg && fromPlatform && gStartupReason.empty())
        gStartupReason = message.toStdString();
}

}  // namespace

TApplication::TApplication(int argc, char** argv)
    : title_(ExecutableTitle(argc > 0 ? argv[0] : nullptr)) {
    // Qt sees no arguments of ours: its own options are not offered.
    programPath_ = argc > 0 && argv[0] ? argv[0] : title_;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) arguments_.emplace_back(argv[i]);
    qtArgv_ = {programPath_.data(), nullptr};
    Application = this;
}

TApplication::~TApplication() {
    forms_.clear();
    qt_.reset();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    if (qt_) return;
    gStartupTitle = title_;
    gStartupReason.clear();
    const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
    qt_ = std::make_unique<QApplication>(qtArgc_, qtArgv_.data());
    qInstallMessageHandler(previous);

    QApplication::setApplicationName(QString::fromStdString(title_));
    QApplication::setDesktopFileName(QString::fromStdString(kDesktopIdPrefix + title_));
    QFont::insertSubstitution(QString::fromUtf8(kLayoutFontName), kLayoutFontStandIn);
    TakeTranslations();
    TakeApplicationIcon();
}

void TApplication::TakeTranslations() {
    QLocale::setDefault(kWindowLocale);
    auto* translator = new QTranslator(qt_.get());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(kQtTranslations, folder)) {
        // The window is still usable; only Qt's own dialogs then speak English.
        std::fprintf(stderr, "%s: Qt's Japanese translations (%s.qm) are not in %s\n",
                     title_.c_str(), kQtTranslations, folder.toLocal8Bit().constData());
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

void TApplication::TakeApplicationIcon() {
    QFile resource(kMainIconResource);
    if (!resource.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = resource.readAll();
    TIcon icon;
    try {
        icon.LoadFromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()),
                            static_cast<std::size_t>(bytes.size())});
    } catch (const Exception& failure) {
        // A window without its icon is still usable; say why it is missing and go on.
        std::fprintf(stderr, "%s: the application icon could not be read: %s\n", title_.c_str(),
                     failure.what());
        return;
    }
    QApplication::setWindowIcon(QPixmap::fromImage(ImageOf(icon.Image())));
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

int TApplication::Run() {
    if (mainForm_) mainForm_->show();
    return QApplication::exec();
}

void TApplication::ShowException(const Exception& exception) {
    if (dynamic_cast<const EAbort*>(&exception)) return;
    ShowMessageBox(WindowText(exception));
}

void TApplication::ShowStartupFailure(const Exception& exception) {
    ShowMessageBox(WindowText(exception));
}

void TApplication::ShowMessageBox(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    if (runBox_) {
        runBox_(box);
    } else {
        box.exec();
    }
}

void PostHandler(QObject* context, std::function<void()> handler) {
    QTimer::singleShot(0, context, [handler = std::move(handler)] { DispatchHandler(handler); });
}

void DispatchHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Exception& failure) {
        if (Application) Application->ShowException(failure);
    } catch (const std::exception& failure) {
        // Not of our family (out of memory, say): still shown, and the program goes on.
        if (Application) Application->ShowException(Exception(failure.what()));
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig and libdbus keep what they have allocated to the end of the process and Qt never
// frees it, so the leak checker of the sanitizer build would fail every run that drew a letter
// or connected to a display.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
