#include "platform/controls/win32/OpenDialog.h"

#include <array>

#include "platform/controls/win32/Form.h"
#include "platform/files/windows/WindowsPaths.h"

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

namespace {

// The dialog's path buffer, the terminating zero included.
constexpr std::size_t kPathCharacters = MAX_PATH;

TForm* FormOf(TObject* owner) {
    for (TObject* object = owner; object; object = object->Owner())
        if (auto* form = dynamic_cast<TForm*>(object)) return form;
    return nullptr;
}

}  // namespace

TOpenDialog::TOpenDialog(TObject* owner) : TObject(owner) {}

// No filter, no title, no starting folder: the system lists every file, names the dialog itself
// and opens it where the last chosen file lies, which the file-name box holds.
bool TOpenDialog::Execute() {
    std::array<wchar_t, kPathCharacters> path{};
    const std::wstring current = WideOf(fileName_);
    if (current.size() < path.size()) current.copy(path.data(), current.size());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    const TForm* form = FormOf(Owner());
    dialog.hwndOwner = form ? form->Handle() : nullptr;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) return false;
    fileName_ = Utf8Of(path.data());
    return true;
}
