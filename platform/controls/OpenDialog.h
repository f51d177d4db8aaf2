#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>

class QWidget;

// The file-open dialog: every file of the folder listed, one file chosen, a typed name accepted
// whether or not the file or its folder exists. Paths are the system's bytes, of any length.
class TOpenDialog : public QObject {
public:
    explicit TOpenDialog(QWidget* owner);

    // Runs the dialog modally. True when the user confirmed a file, which FileName then holds;
    // otherwise FileName keeps its value.
    bool Execute();

    const std::string& FileName() const { return fileName_; }
    // A file chosen another way (dropped, say) is what the dialog offers next.
    void SetFileName(std::string path) { fileName_ = std::move(path); }

    // Asks the user for a file, given the dialog's owner and the current FileName; no value when
    // the user cancelled. Tests put a scripted answer here instead of the real dialog.
    using TChooser =
        std::function<std::optional<std::string>(QWidget* owner, const std::string& fileName)>;
    void SetChooser(TChooser chooser) { chooser_ = std::move(chooser); }

    static std::optional<std::string> RunFileDialog(QWidget* owner, const std::string& fileName);

private:
    QWidget* owner_;
    std::string fileName_;
    TChooser chooser_ = &TOpenDialog::RunFileDialog;
};
