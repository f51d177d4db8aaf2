#pragma once

#include <string>

#include "platform/controls/win32/Controls.h"

// The system's file-open dialog with its defaults: its own title, every file of the folder listed,
// one file chosen, a typed name accepted whether or not the file or its folder exists, and opened
// in the folder of the last file chosen. It holds paths of up to 259 characters; a longer choice
// ends it as a cancel does.
class TOpenDialog : public TObject {
public:
    explicit TOpenDialog(TObject* owner);

    // Runs the dialog modally. True when the user confirmed a file, which FileName then holds;
    // otherwise FileName keeps its value.
    bool Execute();

    const std::string& FileName() const { return fileName_; }
    // A file chosen another way (dropped, say) is what the dialog offers next.
    void SetFileName(std::string path) { fileName_ = std::move(path); }

private:
    std::string fileName_;
};
