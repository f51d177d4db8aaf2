// The window's open dialog on its own, for the start-up tests to look at from outside: a form of
// the main window's bounds shows, then the dialog opens over it as the load button opens it, and
// the program ends when the dialog is closed.
//
//   dialog_probe [FILE]    FILE is what the dialog offers

#include <QApplication>
#include <QTimer>

#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/OpenDialog.h"

int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    application.Initialize();
    TForm form;
    form.SetBounds(662, 336, 274, 196);
    form.SetCaption("dialog probe");
    form.show();
    const std::string file = application.Arguments().empty() ? "" : application.Arguments()[0];
    QTimer::singleShot(0, &form, [&] {
        TOpenDialog::RunFileDialog(&form, file);
        QApplication::quit();
    });
    return QApplication::exec();
}
