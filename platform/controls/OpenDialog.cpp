#include "platform/controls/OpenDialog.h"

#include <QFileDialog>

#include "platform/controls/DisplayText.h"

TOpenDialog::TOpenDialog(QWidget* owner) : QObject(owner), owner_(owner) {}

bool TOpenDialog::Execute() {
    std::optional<std::string> chosen = chooser_(owner_, fileName_);
    if (!chosen) return false;
    fileName_ = std::move(*chosen);
    return true;
}

std::optional<std::string> TOpenDialog::RunFileDialog(QWidget* owner, const std::string& fileName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // one file, existing or not
    dialog.setWindowModality(Qt::ApplicationModal);
    // A desktop's own dialog would speak the desktop's language instead of the window's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!fileName.empty()) dialog.selectFile(DecodePath(fileName));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return EncodePath(files.first());
}
