#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "platform/controls/win32/Controls.h"

class TForm;

// The program's one application object: it owns the forms, runs the message loop and shows the
// exceptions that reach it.
class TApplication {
public:
    // The arguments are taken from the system's own command line, which keeps every character of a
    // path; argc and argv are those of the code page.
    TApplication(int argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Registers the window classes of ours and readies the system's controls and their visual
    // styles. A second call does nothing.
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

    // The exception display: a message box with the exception's message, the application's title,
    // the error icon and one OK button. An abort-type exception shows nothing.
    void ShowException(const Exception& exception);
    // A failure of start-up, shown even when it is abort-type, and written on standard error.
    void ShowStartupFailure(const Exception& exception);

    // The executable's file name without its extension.
    const std::string& Title() const { return title_; }
    // The arguments the program was started with after its own name.
    const std::vector<std::string>& Arguments() const { return arguments_; }

    // Called by a form whose window is closed; the main form's ends the message loop.
    void FormClosed(const TForm* form);

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void ShowMessageBox(const std::string& text);

    std::string title_;
    std::vector<std::string> arguments_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm* mainForm_ = nullptr;
    bool initialised_ = false;
};

// The application object, set while one exists.
extern TApplication* Application;

// Runs an event handler the way the message loop does: whatever it raises goes to the exception
// display, and the program goes on.
void DispatchHandler(const std::function<void()>& handler);
// The same, once the message loop next gets to `context`'s window, unless it is gone by then.
void PostHandler(TObject* context, std::function<void()> handler);
