#include "core/Messages.h"

#include <array>
#include <utility>

namespace {

struct TEnglish {
    TMessage id;
    std::string_view text;
};

// Marks a text for the command line's catalogue.
#define N_(text) text

constexpr TEnglish kEnglish[] = {
    {TMessage::Text, "%s"},
    {TMessage::UnknownExtension, N_("pictures with the extension .%s can't be read")},
    {TMessage::NoExtension,
     N_("%s has no extension to tell its picture kind (.bmp, .png, .jpg, ...)")},
    {TMessage::FileOpen, N_("can't open the file %s")},
    {TMessage::StreamRead, N_("error reading from the stream")},
    {TMessage::BadBitmap, N_("the bitmap image is not valid")},
    {TMessage::BadIcon, N_("the icon image is not valid")},
    {TMessage::BadMetafile, N_("the metafile is not valid")},
    {TMessage::BadPng, N_("the PNG image is not valid")},
    {TMessage::BadJpeg, N_("the JPEG image is not valid")},
    {TMessage::BadGif, N_("the GIF image is not valid")},
    {TMessage::CanvasNeedsBitmap, N_("the image can be changed only while it holds a bitmap")},
    {TMessage::OutOfMemory, N_("there is not enough memory")},
    {TMessage::FileCreate, N_("can't create the file %s")},
    {TMessage::FileWrite, N_("can't write to the file %s")},
    {TMessage::MemoryFileTooLarge, N_("more than 512 MiB: too large for a memory file")},
    // Bounded reading.
    {TMessage::PictureTooLarge,
     N_("the picture is %s x %s pixels, more than the %s allowed (--max-pixels N raises the "
        "limit)")},
};

}  // namespace

std::string_view EnglishText(TMessage id) {
    for (const TEnglish& english : kEnglish)
        if (english.id == id) return english.text;
    return "%s";
}

std::string FormatMessage(std::string_view pattern, std::span<const std::string> arguments) {
    std::string text;
    text.reserve(pattern.size() + 32);
    std::size_t next = 0;
    for (std::size_t at = 0; at < pattern.size();) {
        const std::size_t mark = pattern.find("%s", at);
        if (mark == std::string_view::npos) {
            text.append(pattern.substr(at));
            break;
        }
        text.append(pattern.substr(at, mark - at));
        if (next < arguments.size()) text.append(arguments[next++]);
        at = mark + 2;
    }
    return text;
}

std::string FormatMessage(std::string_view pattern, std::string_view argument) {
    const std::string arguments[] = {std::string(argument)};
    return FormatMessage(pattern, arguments);
}
