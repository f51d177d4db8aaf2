#pragma once

#include "core/MonoFrame.h"
#include "platform/controls/Button.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Form.h"
#include "platform/controls/Image.h"
#include "platform/controls/OpenDialog.h"

// The main window: a picture is loaded into BitmapImage, converted into a COE file beside it, and
// the converted frame is shown in TestImage. A file dropped onto the window is opened as if chosen
// in the dialog. Everything that lasts lives in the components.
class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner = nullptr);

    TButton* Button1;
    TButton* ConvertButton;
    TImage* BitmapImage;
    TOpenDialog* OpenDialog;
    TImage* TestImage;

    void Button1Click(TObject* Sender);
    void ConvertButtonClick(TObject* Sender);

    // What confirming `path` in OpenDialog does, for a file dropped onto the window or named on
    // the command line.
    void OpenFile(const std::string& path);

private:
    void LoadPicture(const std::string& path);
    void DescribePreview();
    void PaintPreview(const TMonoFrame& frame);
};

extern TForm1* Form1;
