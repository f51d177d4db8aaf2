// The public API over the rooms: each call converts its plain types to the rooms' own and their
// exceptions to oledcoe::Error.
#include <exception>
#include <new>

#include "core/Exception.h"
#include "core/Packing.h"
#include "core/PathRule.h"
#include "core/ReplaceFile.h"
#include "core/memory/LayoutWords.h"
#include "core/memory/MemoryFormat.h"
#include "oledcoe/oledcoe.h"
#include "platform/graphics/ByteSource.h"
#include "platform/input/Input.h"

namespace oledcoe {

namespace {

// Memory files larger than any memory the readers take are refused before they are read.
constexpr std::uint64_t kLargestMemoryFile = std::uint64_t{512} << 20;

TPacking PackingOf(const Panel& panel) {
    TPacking packing;
    packing.width = panel.width;
    packing.height = panel.height;
    packing.turn = panel.turn;
    packing.mirror = panel.mirror;
    packing.layout = panel.layout == Layout::Pages ? TLayout::Pages : TLayout::Rows;
    packing.bitOrder = panel.bitOrder == BitOrder::Lsb ? TBitOrder::Lsb : TBitOrder::Msb;
    packing.memoryWidth = panel.memoryWidth;
    packing.columnOffset = panel.columnOffset;
    return packing;
}

TInkOptions InkOptionsOf(const InkOptions& ink) {
    TInkOptions options;
    options.threshold = ink.threshold;
    options.blackBackground = ink.blackBackground;
    static constexpr TDither kDithers[] = {TDither::None, TDither::FloydSteinberg,
                                           TDither::Atkinson, TDither::Ordered};
    options.dither = kDithers[static_cast<int>(ink.dither)];
    options.invert = ink.invert;
    options.offsetX = ink.offsetX;
    options.offsetY = ink.offsetY;
    options.fit = ink.fit;
    return options;
}

TFormat FormatOf(Format format) {
    static constexpr TFormat kFormats[] = {TFormat::Coe, TFormat::Mif, TFormat::Mem, TFormat::Hex,
                                           TFormat::Bin, TFormat::C,   TFormat::Xbm};
    return kFormats[static_cast<int>(format)];
}

InkGrid GridOf(const TInkGrid& grid) {
    InkGrid out{grid.Width(), grid.Height(), {}};
    out.ink.reserve(static_cast<std::size_t>(grid.Width()) * grid.Height());
    for (int y = 0; y < grid.Height(); ++y)
        out.ink.insert(out.ink.end(), grid.Row(y), grid.Row(y) + grid.Width());
    return out;
}

TInkGrid GridOf(const InkGrid& grid) {
    if (grid.width < 0 || grid.height < 0 ||
        grid.ink.size() != static_cast<std::size_t>(grid.width) * grid.height)
        throw Error(0, "the grid's size does not match its ink", "bad grid");
    TInkGrid out(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x) out.Set(x, y, grid.At(x, y));
    return out;
}

Format FormatNamedBy(const std::string& path, std::optional<Format> format) {
    if (format) return *format;
    if (const auto known = FormatOfPath(path)) return *known;
    throw Error(0, "the path " + path + " has no memory format's extension", "no format");
}

// Runs a call of the rooms, turning their failures into the API's.
template <typename TCall>
auto Guarded(TCall call) -> decltype(call()) {
    try {
        return call();
    } catch (const Exception& failure) {
        throw Error(static_cast<int>(failure.Id()), failure.what(), failure.Reason());
    } catch (const std::bad_alloc&) {
        const EOutOfMemory failure;
        throw Error(static_cast<int>(failure.Id()), failure.what(), {});
    }
}

void CheckPanel(const Panel& panel) {
    if (panel.width < 1 || panel.width > 1024 || panel.height < 8 || panel.height > 1024 ||
        panel.height % 8 != 0 || !IsTurn(panel.turn) || panel.columnOffset < 0 ||
        (panel.memoryWidth != 0 &&
         (panel.memoryWidth > 1024 || panel.columnOffset + panel.width > panel.memoryWidth)) ||
        (panel.memoryWidth == 0 && panel.columnOffset != 0))
        throw Error(0, "the panel is not one the library packs", "bad panel");
}

}  // namespace

std::size_t Panel::FrameBytes() const { return PackingOf(*this).FrameBytes(); }

std::vector<InkGrid> ReadPicture(const std::string& path, const Panel& panel, const InkOptions& ink,
                                 bool allFrames, const std::function<void(const Warning&)>& warn) {
    CheckPanel(panel);
    return Guarded([&] {
        const TWarn passOn = [&warn](const TWarning& warning) {
            if (!warn) return;
            static constexpr WarningKind kKinds[] = {
                WarningKind::GreyAsInk, WarningKind::TransparentOnWhite,
                WarningKind::TransparentOnBlack, WarningKind::Cropped, WarningKind::PaddedWithInk};
            warn(Warning{kKinds[static_cast<int>(warning.kind)], warning.count});
        };
        TInkOptions options = InkOptionsOf(ink);
        options.quiet = !warn;
        std::vector<InkGrid> grids;
        for (const TInkGrid& grid :
             InkGridsOf(path, PackingOf(panel).PictureSize(), options, allFrames, passOn))
            grids.push_back(GridOf(grid));
        return grids;
    });
}

std::vector<std::uint8_t> Pack(const InkGrid& grid, const Panel& panel) {
    CheckPanel(panel);
    const TPanelSize size = PackingOf(panel).PictureSize();
    if (grid.width != size.width || grid.height != size.height)
        throw Error(0, "the grid is not the panel's size after its turn", "size mismatch");
    return Guarded([&] { return FrameBytesOf(GridOf(grid), PackingOf(panel)); });
}

InkGrid Unpack(std::span<const std::uint8_t> frameBytes, const Panel& panel) {
    CheckPanel(panel);
    if (frameBytes.size() < panel.FrameBytes())
        throw Error(0, "fewer bytes than a frame of the panel", "short frame");
    return Guarded([&] {
        const TPacking packing = PackingOf(panel);
        const TInkGrid held = UnpackedPanel(frameBytes.first(panel.FrameBytes()), packing);
        return GridOf(PictureGrid(held, packing));
    });
}

std::optional<Format> FormatOfPath(std::string_view path) {
    const auto format = ::FormatOfPath(path);
    if (!format) return std::nullopt;
    static constexpr Format kFormats[] = {Format::Coe, Format::Mif, Format::Mem, Format::Hex,
                                          Format::Bin, Format::C,   Format::Xbm};
    return kFormats[static_cast<int>(*format)];
}

std::string MemoryText(Format format, std::span<const std::uint8_t> bytes, const Panel& panel,
                       std::size_t frames, const std::string& name) {
    CheckPanel(panel);
    return Guarded([&] {
        const TPacking packing = PackingOf(panel);
        const TMemoryShape shape{IdentifierOf(name), panel.width, panel.height, frames,
                                 LayoutInWords(packing)};
        return ::MemoryText(FormatOf(format), bytes, shape);
    });
}

void WriteMemoryFile(const std::string& path, std::span<const std::uint8_t> bytes,
                     const Panel& panel, std::size_t frames, std::optional<Format> format) {
    const Format chosen = FormatNamedBy(path, format);
    const std::string_view file = ExtractFileName(path);
    const std::string text =
        MemoryText(chosen, bytes, panel, frames, std::string(file.substr(0, file.rfind('.'))));
    Guarded([&] { ReplaceFile(path, text); });
}

std::vector<std::uint8_t> ReadMemoryFile(const std::string& path, std::optional<Format> format) {
    const Format chosen = FormatNamedBy(path, format);
    return Guarded([&] {
        TFileSource file(path);
        if (file.Size() > kLargestMemoryFile) ThrowReadError({}, TMessage::MemoryFileTooLarge);
        const auto bytes = file.View(0, static_cast<std::size_t>(file.Size()));
        return MemoryBytes(
            FormatOf(chosen),
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    });
}

const char* Version() { return OLED_LIBRARY_VERSION; }

}  // namespace oledcoe
