/*
 * Shows a picture in a child window, drawn as pixels or, for a metafile, played by the system.
 * Loading replaces the picture first and then makes the system's copy of a metafile from the same
 * file; the picture's change callback drops that copy once the picture is of another kind. Changes
 * only invalidate the window, and the drawing follows when the erase and paint messages reach
 * Message. Erasing and the blending of icons take the same form colour, so the form seems to show
 * through.
 */
#include "platform/controls/win32/Image.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Exception.h"
#include "platform/controls/win32/DisplayText.h"
#include "platform/controls/win32/Form.h"
#include "platform/controls/win32/SystemColours.h"
#include "platform/files/windows/WindowsPaths.h"

// Last: the system's headers rename what they see after them (SystemApi.h).
#include "platform/controls/win32/SystemApi.h"

namespace {

// A placeable Windows metafile starts with this header before the records the system reads.
constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr int kHimetricPerInch = 2540;

// The path is widened first, because a narrow one would be read in the code page. A file that
// can't be opened gives an empty vector and no exception.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(std::filesystem::path(WideOf(path)), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Low byte first and signed, so FE FF gives -2. The caller makes sure that both bytes exist.
int Int16At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The picture's pixels as the system's 32-bit DIBs take them: blue, green, red, unused.
std::uint32_t DibPixel(TColor colour) {
    return (std::uint32_t{RedOf(colour)} << 16) | (std::uint32_t{GreenOf(colour)} << 8) |
           BlueOf(colour);
}

// A straight-alpha pixel over the ground it is shown on.
std::uint32_t DibPixelOver(std::uint32_t argb, TColor ground) {
    const std::uint32_t alpha = argb >> 24;
    // Adding 127 rounds to the nearest value: 100 at alpha 127 over 0 is 12827 / 255 = 50, where
    // 12700 / 255 would give 49. Alpha 0 gives exactly the ground, 255 exactly the pixel.
    const auto mix = [alpha](std::uint32_t over, std::uint32_t under) {
        return (over * alpha + under * (255 - alpha) + 127) / 255;
    };
    return (mix((argb >> 16) & 0xFF, RedOf(ground)) << 16) |
           (mix((argb >> 8) & 0xFF, GreenOf(ground)) << 8) | mix(argb & 0xFF, BlueOf(ground));
}

// Draws width x height DIB pixels from the control's top-left corner, each `scale` screen pixels
// square.
void DrawPixels(HDC dc, int width, int height, const std::vector<std::uint32_t>& pixels,
                int scale) {
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding to a four-byte boundary, so the packed vector serves as it
    // is.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, 0, 0, width * scale, height * scale, 0, 0, width, height, pixels.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

// The system's own copy of a metafile, made once per load: the window plays it as the system
// plays every metafile, from the file's bytes that our reader accepted.
class TImage::TPlayedMetafile {
public:
    explicit TPlayedMetafile(const std::vector<std::uint8_t>& bytes, bool enhanced) {
        if (enhanced) {
            handle_ = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
            return;
        }
        // Bytes 6 to 15 are read below and the records follow the header; a file no longer than
        // that leaves the handle null, and Play draws nothing.
        if (bytes.size() <= kPlaceableHeaderSize) return;
        // Units per inch, kept at 1 or more because it divides the extents below.
        const int inch = std::max(1, Int16At(bytes, 14));
        METAFILEPICT picture{};
        picture.mm = MM_ANISOTROPIC;
        // The box's width in hundredths of a millimetre: 0 to 720 at 1440 units per inch is 720 *
        // 2540 / 1440 = 1270, half an inch. Multiplying first keeps the precision, and even the
        // widest box, 65535 units, stays within an int.
        picture.xExt = (Int16At(bytes, 10) - Int16At(bytes, 6)) * kHimetricPerInch / inch;
        picture.yExt = (Int16At(bytes, 12) - Int16At(bytes, 8)) * kHimetricPerInch / inch;
        handle_ = SetWinMetaFileBits(static_cast<UINT>(bytes.size() - kPlaceableHeaderSize),
                                     bytes.data() + kPlaceableHeaderSize, nullptr, &picture);
    }
    ~TPlayedMetafile() {
        if (handle_) DeleteEnhMetaFile(handle_);
    }
    // The handle has one owner; a copy would delete it a second time.
    TPlayedMetafile(const TPlayedMetafile&) = delete;
    TPlayedMetafile& operator=(const TPlayedMetafile&) = delete;

    void Play(HDC dc, int width, int height) const {
        if (!handle_) return;
        const RECT frame{0, 0, width, height};
        PlayEnhMetaFile(dc, handle_, &frame);
    }

private:
    HENHMETAFILE handle_ = nullptr;
};

TImage::TImage(TObject* owner) : TWinControl(owner) {
    // The object travels as a void*, so it is cast to the base class first: only a cast back to
    // that same type is sure to give the right address.
    HWND window = CreateWindowExW(0, kImageClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                  Form() ? Form()->Handle() : nullptr, nullptr,
                                  GetModuleHandleW(nullptr), static_cast<TWinControl*>(this));
    if (!window)
        throw Exception("cannot create an image (system error " + std::to_string(GetLastError()) +
                        ")");
    picture_.SetOnChange([this] {
        // A metafile's copy stays here, since LoadPictureFromFile replaces it itself; for any
        // other picture it would be stale.
        if (!dynamic_cast<const TMetafile*>(picture_.Graphic())) metafile_.reset();
        if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
    });
}

// Defined here, where TPlayedMetafile is complete, as the unique_ptr needs that to delete it.
TImage::~TImage() = default;

TCanvas& TImage::Canvas() {
    // Only an empty picture gets a new bitmap, so repeated calls go on drawing on the same one.
    if (picture_.Empty())
        picture_.SetGraphic(std::make_unique<TBitmap>(Width(), Height(), clWhite));
    TBitmap* bitmap = picture_.Bitmap();
    if (!bitmap) ThrowInvalidOperation(TMessage::CanvasNeedsBitmap);
    return bitmap->Canvas();
}

void TImage::LoadPictureFromFile(const std::string& path) {
    // The control shows only its own area of a bitmap, so it keeps no more of it.
    picture_.LoadFromFile(path, TLoadOptions{Width(), Height()});
    // Reached only when the load didn't throw, so the name, the metafile's copy and the
    // description still belong to the old picture after a failure.
    pictureFileName_ = path;
    if (const auto* metafile = dynamic_cast<const TMetafile*>(picture_.Graphic()))
        metafile_ = std::make_unique<TPlayedMetafile>(FileBytes(path), metafile->Enhanced());
    SetAccessibleDescription(DisplayText(path));
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TImage::SetAccessibleName(const std::string& name) {
    SetWindowTextW(Handle(), WideOf(name).c_str());
}

void TImage::Paint() {
    PAINTSTRUCT paint{};
    // Called even when there is nothing to draw: it marks the window as painted, and without it
    // the system would go on sending WM_PAINT. EndPaint must follow on every path.
    HDC dc = BeginPaint(Handle(), &paint);
    // Whole screen pixels for every picture pixel: at 1.5 one each, at 2 two by two.
    const int scale = std::max(1, Dpi() / kLayoutDpi);
    const TColor ground = ColourShown(Form() ? Form()->Color() : clBtnFace);
    const TGraphic* graphic = picture_.Graphic();
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(graphic)) {
        const int width = std::min(bitmap->Width(), Width());
        const int height = std::min(bitmap->Height(), Height());
        // A negative size is raised to 0 before the cast, which would otherwise turn it into a
        // huge count.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                          static_cast<std::size_t>(std::max(height, 0)));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = DibPixel(bitmap->Pixel(x, y));
        DrawPixels(dc, width, height, pixels, scale);
    } else if (const auto* icon = dynamic_cast<const TIcon*>(graphic)) {
        const TArgbImage& image = icon->Image();
        // Icons are blended here because the copy to the screen ignores alpha; the whole image is
        // passed on, and the window's edge cuts it.
        std::vector<std::uint32_t> pixels(image.pixels.size());
        std::transform(image.pixels.begin(), image.pixels.end(), pixels.begin(),
                       [ground](std::uint32_t argb) { return DibPixelOver(argb, ground); });
        DrawPixels(dc, image.width, image.height, pixels, scale);
    } else if (const auto* metafile = dynamic_cast<const TMetafile*>(graphic)) {
        if (metafile_) metafile_->Play(dc, metafile->Width() * scale, metafile->Height() * scale);
    }
    EndPaint(Handle(), &paint);
}

std::intptr_t TImage::Message(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (message) {
        // Invalidation asks for erasing, so a smaller picture leaves no remains of a larger one.
        // Returning 1 tells the system that the background is done.
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(Handle(), &client);
            HBRUSH brush = CreateSolidBrush(ColourShown(Form() ? Form()->Color() : clBtnFace));
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        case WM_PAINT:
            Paint();
            return 0;
        default:
            return TWinControl::Message(message, wParam, lParam);
    }
}
