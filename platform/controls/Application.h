#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"

class QApplication;
class QMessageBox;
class QObject;
class QWidget;
class TForm;

// The program's one application object: it connects to the display, owns the forms, runs the
// message loop and shows the exceptions that reach it.
class TApplication {
public:
    // Keeps the program's arguments for ParamStr; Qt is not started yet and sees none of them.
    TApplication(int argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Connects to the display, takes the application icon and Qt's Japanese translations, so that
    // Qt's own dialogs speak the window's language whatever the locale. Qt can't go on without a
    // display, so the process then ends here with exit code 1 and the reason on standard error.
    // Once started, a second call does nothing.
    void Initialize();

    // Creates a form owned by the application; the first one created is the main form.
    template <typename TFormClass>
    void CreateForm(TFormClass*& reference) {
        auto form = std::make_unique<TFormClass>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    // Shows the main form and dispatches messages until it is closed; returns the loop's result.
    int Run();

    // The exception display: a message box with the exception's message. An abort-type
    // exception shows nothing.
    void ShowException(const Exception& exception);
    // A failure of start-up, shown even when it is abort-type.
    void ShowStartupFailure(const Exception& exception);

    // The executable's file name without its extension.
    const std::string& Title() const { return title_; }
    // The arguments the program was started with after its own name.
    const std::vector<std::string>& Arguments() const { return arguments_; }

    // Runs the configured message box instead of exec(), so that tests can read and dismiss it.
    using TMessageBoxRunner = std::function<void(QMessageBox& box)>;
    void SetMessageBoxRunner(TMessageBoxRunner runner) { runBox_ = std::move(runner); }

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void ShowMessageBox(const std::string& text);
    void TakeApplicationIcon();
    void TakeTranslations();

    std::string title_;
    int qtArgc_ = 1;
    std::vector<char*> qtArgv_;
    std::string programPath_;
    std::vector<std::string> arguments_;
    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;  // destroyed before Qt stops
    TForm* mainForm_ = nullptr;
    TMessageBoxRunner runBox_;
};

// The application object, set while one exists.
extern TApplication* Application;

// Runs an event handler the way the message loop does: whatever it raises goes to the exception
// display, and the program goes on.
void DispatchHandler(const std::function<void()>& handler);
// The same, once the message loop next runs, unless `context` is gone by then.
void PostHandler(QObject* context, std::function<void()> handler);
