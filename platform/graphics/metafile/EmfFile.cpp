// Enhanced metafiles: EMR_HEADER (with the " EMF" signature) and then records of 32-bit-aligned
// sizes until EMR_EOF.
//
// The picture's size is rclFrame (hundredths of a millimetre) at 96 dpi: the frame is what the
// file's writer meant as the picture, whereas rclBounds is only the ink that happened to be
// drawn. Records draw in the reference device's units (szlDevice pixels over its size in
// millimetres); those map through millimetres onto the frame, so the frame fills the picture
// exactly.

#include <algorithm>
#include <cmath>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/metafile/CanvasLimits.h"
#include "platform/graphics/metafile/EmfRecords.h"
#include "platform/graphics/metafile/MetafileReaders.h"

namespace metafile {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint64_t kHeaderFixedSize = 88;
// The second header extension ends here; it gives the reference device in micrometres.
constexpr std::uint64_t kHeaderExtension2End = 108;

struct TEmfHeader {
    std::int32_t boundsLeft, boundsTop, boundsRight, boundsBottom;
    std::int32_t frameLeft, frameTop, frameRight, frameBottom;
    std::int32_t deviceWidth, deviceHeight, millimetresWidth, millimetresHeight;
    std::uint32_t signature;
    std::uint64_t descriptionChars, descriptionOffset;
    std::uint16_t handles;
    std::uint64_t size;
    // The reference device's size in millimetres: the micrometres when the header has them (the
    // whole millimetres are rounded), else the millimetres.
    double deviceMmX, deviceMmY;
};

void CheckHeader(const TEmfHeader& h, std::size_t fileSize) {
    if (h.signature != kEmfSignature)
        ThrowInvalidGraphic(TMessage::BadMetafile, "no EMF signature");
    if (h.size < kHeaderFixedSize || h.size % 4 != 0 || h.size > fileSize) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "header size out of range");
    }
    // The description is part of the header record; pointing outside it is a broken header.
    if (h.descriptionChars != 0 && (h.descriptionOffset < kHeaderFixedSize ||
                                    h.descriptionOffset + 2 * h.descriptionChars > h.size)) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "description outside the header");
    }
    if (h.frameRight <= h.frameLeft || h.frameBottom <= h.frameTop)
        ThrowInvalidGraphic(TMessage::BadMetafile, "empty frame");
    if (h.deviceWidth <= 0 || h.deviceHeight <= 0 || h.millimetresWidth <= 0 ||
        h.millimetresHeight <= 0) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "reference device without size");
    }
}

// The micrometres of the second extension, when the header is long enough to hold it and no
// description sits where it would be.
void ReadMicrometres(TByteCursor& in, TEmfHeader& h) {
    h.deviceMmX = h.millimetresWidth;
    h.deviceMmY = h.millimetresHeight;
    const bool descriptionAfter =
        h.descriptionChars == 0 || h.descriptionOffset >= kHeaderExtension2End;
    if (h.size < kHeaderExtension2End || !descriptionAfter) return;
    in.Seek(kHeaderExtension2End - 8);
    const std::int32_t x = in.I32(), y = in.I32();
    if (x > 0 && y > 0) {
        h.deviceMmX = x / 1000.0;
        h.deviceMmY = y / 1000.0;
    }
}

TEmfHeader ReadHeader(TByteCursor& in) {
    TEmfHeader h{};
    in.U32();  // type, checked by the caller
    h.size = in.U32();
    h.boundsLeft = in.I32();
    h.boundsTop = in.I32();
    h.boundsRight = in.I32();
    h.boundsBottom = in.I32();
    h.frameLeft = in.I32();
    h.frameTop = in.I32();
    h.frameRight = in.I32();
    h.frameBottom = in.I32();
    h.signature = in.U32();
    in.Skip(12);  // version; nBytes and nRecords: hints, which real files sometimes get wrong
    h.handles = in.U16();
    in.U16();
    h.descriptionChars = in.U32();
    h.descriptionOffset = in.U32();
    in.U32();  // palette entries
    h.deviceWidth = in.I32();
    h.deviceHeight = in.I32();
    h.millimetresWidth = in.I32();
    h.millimetresHeight = in.I32();
    CheckHeader(h, in.Size());
    ReadMicrometres(in, h);
    return h;
}

// Some writers place the frame at the origin while everything they draw lies elsewhere (whole
// diagrams at negative y). When the drawn bounds cover less than half of the frame, the frame
// keeps its size and moves to the bounds' top-left corner, so the drawing is shown at all. (A
// stray mark far outside a well-placed frame leaves the frame covered, and it stays.)
void PlaceFrameOverDrawing(TEmfHeader& h) {
    if (h.boundsRight < h.boundsLeft || h.boundsBottom < h.boundsTop) return;  // nothing drawn
    const double perUnitX = 100.0 * h.deviceMmX / h.deviceWidth;
    const double perUnitY = 100.0 * h.deviceMmY / h.deviceHeight;
    const double left = h.boundsLeft * perUnitX, right = (h.boundsRight + 1.0) * perUnitX;
    const double top = h.boundsTop * perUnitY, bottom = (h.boundsBottom + 1.0) * perUnitY;
    const double overlapX =
        std::min<double>(right, h.frameRight) - std::max<double>(left, h.frameLeft);
    const double overlapY =
        std::min<double>(bottom, h.frameBottom) - std::max<double>(top, h.frameTop);
    const double covered = std::max(0.0, overlapX) * std::max(0.0, overlapY);
    const double width = static_cast<double>(h.frameRight) - h.frameLeft;
    const double height = static_cast<double>(h.frameBottom) - h.frameTop;
    if (covered >= 0.5 * width * height) return;
    h.frameLeft = static_cast<std::int32_t>(std::clamp(std::floor(left), -2e9, 2e9));
    h.frameTop = static_cast<std::int32_t>(std::clamp(std::floor(top), -2e9, 2e9));
    h.frameRight = static_cast<std::int32_t>(std::clamp(h.frameLeft + width, -2e9, 2e9));
    h.frameBottom = static_cast<std::int32_t>(std::clamp(h.frameTop + height, -2e9, 2e9));
}

int PictureSide(double hundredthsOfMm) {
    const double pixels = std::round(hundredthsOfMm * 96 / 2540);
    if (pixels > kMaxPictureSide) ThrowInvalidGraphic(TMessage::BadMetafile, "picture too large");
    return std::max(1, static_cast<int>(pixels));
}

// device unit -> hundredths of a millimetre -> picture pixel
TDeviceFrame DeviceFrameOf(const TEmfHeader& h, const TMetaDisplayList& list) {
    const double frameWidth = static_cast<double>(h.frameRight) - h.frameLeft;
    const double frameHeight = static_cast<double>(h.frameBottom) - h.frameTop;
    TDeviceFrame device;
    const double perPixelX = list.width / frameWidth, perPixelY = list.height / frameHeight;
    device.scaleX = 100.0 * h.deviceMmX / h.deviceWidth * perPixelX;
    device.scaleY = 100.0 * h.deviceMmY / h.deviceHeight * perPixelY;
    // Negated as doubles: the frame may start at the smallest 32-bit value.
    device.offsetX = -static_cast<double>(h.frameLeft) * perPixelX;
    device.offsetY = -static_cast<double>(h.frameTop) * perPixelY;
    device.unitsPerMmX = h.deviceWidth / h.deviceMmX;
    device.unitsPerMmY = h.deviceHeight / h.deviceMmY;
    return device;
}

// The records from the header's end to EMR_EOF; bytes after it are ignored, and a file that
// ends on a record boundary without it (or with less than a record header left) keeps what it
// drew.
std::vector<TEmfRecord> SplitRecords(std::span<const std::uint8_t> bytes, std::uint64_t start) {
    TByteCursor in(bytes,
                   [] { ThrowInvalidGraphic(TMessage::BadMetafile, "record past the end"); });
    in.Seek(start);
    std::vector<TEmfRecord> records;
    while (in.Remaining() >= kEmrRecordHeader) {
        const std::size_t at = in.Offset();
        const std::uint32_t type = in.U32();
        const std::uint64_t size = in.U32();
        if (size < kEmrRecordHeader || size % 4 != 0) {
            ThrowInvalidGraphic(TMessage::BadMetafile, "record size out of range");
        }
        in.Skip(size - kEmrRecordHeader);
        if (type == kEmrEof) break;
        if (EmfHandlerOf(type)) {
            records.push_back({type, bytes.subspan(at, static_cast<std::size_t>(size))});
        }
    }
    return records;
}

}  // namespace

TMetaDisplayList ReadEmf(std::span<const std::uint8_t> bytes, std::size_t listBytes) {
    TByteCursor in(bytes, [] { ThrowReadError("header cut short"); });
    TEmfHeader header = ReadHeader(in);
    PlaceFrameOverDrawing(header);

    TMetaDisplayList list;
    list.width = PictureSide(static_cast<double>(header.frameRight) - header.frameLeft);
    list.height = PictureSide(static_cast<double>(header.frameBottom) - header.frameTop);
    const std::vector<TEmfRecord> records = SplitRecords(bytes, header.size);
    // Most drawing records make one item; texts and paths make more or fewer.
    list.items.reserve(std::min({records.size(), kItemBudget, listBytes / sizeof(TMetaItem)}));
    TMetaCanvas canvas(list, DeviceFrameOf(header, list), TDcState{}, listBytes);
    TEmfPlayer player{canvas, TObjectTable(header.handles),
                      TImageBudget(TImageBudget::PixelsFor(listBytes))};
    for (const TEmfRecord& record : records) EmfHandlerOf(record.type)(player, record);
    return list;
}

}  // namespace metafile
