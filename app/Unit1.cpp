#include "app/Unit1.h"

#include "core/Conversion.h"
#include "core/PathRule.h"
#include "core/memory/CoeWriter.h"
#include "platform/controls/DisplayText.h"

TForm1* Form1 = nullptr;

namespace {

// What a screen reader calls the two pictures.
constexpr const char* kPictureName = "読み込んだ画像 (左上の 128 × 32 ドット)";
constexpr const char* kPreviewName = "変換結果 (表示器に映る向き)";

}  // namespace

// The layout: every control at its client position, in the order the layout creates them.
TForm1::TForm1(TComponent* owner) : TForm(owner) {
    SetCaption("OLED用データ変換ツール");
    SetBounds(662, 336, 274, 196);
    SetColor(clBtnFace);
    SetFont("ＭＳ Ｐゴシック", 12);

    BitmapImage = new TImage(this);
    BitmapImage->SetBounds(16, 8, 128, 32);
    BitmapImage->SetAccessibleName(kPictureName);
    TestImage = new TImage(this);
    TestImage->SetBounds(16, 88, 128, 32);
    TestImage->SetAccessibleName(kPreviewName);

    Button1 = new TButton(this);
    Button1->SetBounds(16, 48, 75, 25);
    Button1->SetCaption("画像読込み");
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };

    ConvertButton = new TButton(this);
    ConvertButton->SetBounds(96, 48, 75, 25);
    ConvertButton->SetCaption("変換");
    ConvertButton->SetEnabled(false);
    ConvertButton->OnClick = [this](TObject* sender) {
        ConvertButtonClick(sender);
        DescribePreview();
    };
    SetTabOrder(Button1, ConvertButton);

    OpenDialog = new TOpenDialog(this);
    OnDropFile = [this](TObject*, const std::string& path) { OpenFile(path); };
}

void TForm1::OpenFile(const std::string& path) {
    OpenDialog->SetFileName(path);
    LoadPicture(OpenDialog->FileName());
}

void TForm1::Button1Click(TObject*) {
    if (!OpenDialog->Execute()) return;
    LoadPicture(OpenDialog->FileName());
}

void TForm1::LoadPicture(const std::string& path) {
    BitmapImage->LoadPictureFromFile(path);
    SetCaption(DisplayText(ExtractFileName(path)));
    ConvertButton->SetEnabled(true);
}

// The COE file is named after the file the shown picture came from, which after a failed load
// is no longer the dialog's file name: naming it after the dialog would write this picture's frame
// into the other picture's COE.
void TForm1::ConvertButtonClick(TObject*) {
    const TCanvas& source = BitmapImage->Canvas();
    const TMonoFrame turned = ConvertedFrame(source.Colours());
    const std::string outputPath = TCoeWriter::OutputPathFor(BitmapImage->PictureFileName());
    SetCaption(DisplayText(outputPath));
    TCoeWriter::Write(outputPath, turned.BandBytes());
    PaintPreview(turned);
}

// Only a conversion that went through to the end gets here; the title then names the COE file
// written. The change of the preview's description tells a screen reader it is done, so it is
// cleared first: a second conversion of the same picture is announced too.
void TForm1::DescribePreview() {
    TestImage->SetAccessibleDescription({});
    TestImage->SetAccessibleDescription(Caption());
}

void TForm1::PaintPreview(const TMonoFrame& frame) {
    TCanvas& preview = TestImage->Canvas();
    for (int y = 0; y < TMonoFrame::kHeight; ++y)
        for (int x = 0; x < TMonoFrame::kWidth; ++x)
            preview.SetPixel(x, y, frame.InkAt(x, y) ? clBlack : clWhite);
}
