// Placeable Windows metafiles: the 22-byte placeable header (key, bounding box, units per inch,
// checksum), the 18-byte metafile header, then records of 16-bit words until META_EOF.
//
// The picture is the bounding box at 96 dpi. Drawing plays the records as a player would that
// maps the metafile's window onto that box: the window starts as the bounding box and the file's
// own SetWindowOrg/SetWindowExt move and scale it; the viewport starts as the bounding box too,
// in the box's units, so a file that also sets a viewport scales within the box.

#include <algorithm>
#include <cmath>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/metafile/CanvasLimits.h"
#include "platform/graphics/metafile/MetafileReaders.h"
#include "platform/graphics/metafile/WmfRecords.h"

namespace metafile {

namespace {

struct TPlaceable {
    std::int16_t left, top, right, bottom;
    std::uint16_t unitsPerInch;
};

TPlaceable ReadPlaceableHeader(TByteCursor& in) {
    std::uint16_t words[11];
    for (std::uint16_t& w : words) w = in.U16();
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= words[i];
    // words: key (2), handle, left, top, right, bottom, inch, reserved (2), checksum
    if ((words[0] | (std::uint32_t{words[1]} << 16)) != kPlaceableKey) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "no placeable key");
    }
    if (sum != words[10]) ThrowInvalidGraphic(TMessage::BadMetafile, "placeable checksum wrong");
    const TPlaceable header{
        static_cast<std::int16_t>(words[3]), static_cast<std::int16_t>(words[4]),
        static_cast<std::int16_t>(words[5]), static_cast<std::int16_t>(words[6]), words[7]};
    if (header.unitsPerInch == 0) ThrowInvalidGraphic(TMessage::BadMetafile, "zero units per inch");
    if (header.left == header.right || header.top == header.bottom) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "empty box");
    }
    return header;
}

// The 18-byte header after the placeable one; gives the size of the object table.
std::uint16_t ReadMetaHeader(TByteCursor& in) {
    const std::uint16_t type = in.U16();
    const std::uint16_t headerWords = in.U16();
    in.U16();  // version
    in.U32();  // size in words: a hint, which real files often get slightly wrong
    const std::uint16_t objectCount = in.U16();
    in.U32();  // largest record
    in.U16();  // unused
    if (type != 1 && type != 2) ThrowInvalidGraphic(TMessage::BadMetafile, "unknown metafile type");
    if (headerWords != 9) ThrowInvalidGraphic(TMessage::BadMetafile, "header size out of range");
    return objectCount;
}

int PictureSide(double extent, double unitsPerInch) {
    const double pixels = std::round(std::abs(extent) * 96 / unitsPerInch);
    if (pixels > kMaxPictureSide) ThrowInvalidGraphic(TMessage::BadMetafile, "picture too large");
    return std::max(1, static_cast<int>(pixels));
}

TDeviceFrame DeviceFrameOf(const TPlaceable& box, const TMetaDisplayList& list) {
    const double boxWidth = std::abs(box.right - box.left);
    const double boxHeight = std::abs(box.bottom - box.top);
    TDeviceFrame device;
    device.scaleX = list.width / boxWidth;
    device.scaleY = list.height / boxHeight;
    device.offsetX = -std::min(box.left, box.right) * device.scaleX;
    device.offsetY = -std::min(box.top, box.bottom) * device.scaleY;
    device.unitsPerMmX = device.unitsPerMmY = box.unitsPerInch / 25.4;
    return device;
}

TDcState InitialState(const TPlaceable& box) {
    TDcState initial;
    initial.mapMode = kMmAnisotropic;
    initial.windowOrg =
        initial.viewportOrg = {static_cast<double>(box.left), static_cast<double>(box.top)};
    initial.windowExt = initial.viewportExt = {static_cast<double>(box.right - box.left),
                                               static_cast<double>(box.bottom - box.top)};
    return initial;
}

// The records until META_EOF; bytes after it are ignored, and a file that ends on a record
// boundary without it (or with less than a record header left) keeps what it drew.
std::vector<TWmfRecord> SplitRecords(TByteCursor& in) {
    constexpr std::uint64_t kRecordHeader = 6;
    std::vector<TWmfRecord> records;
    while (in.Remaining() >= kRecordHeader) {
        const std::uint64_t words = in.U32();
        const std::uint16_t function = in.U16();
        if (words < 3) ThrowInvalidGraphic(TMessage::BadMetafile, "record size out of range");
        const auto params = in.Bytes((words - 3) * 2);
        if (function == kMetaEof) break;
        if (WmfHandlerOf(function)) records.push_back({function, params});
    }
    return records;
}

}  // namespace

TMetaDisplayList ReadPlaceableWmf(std::span<const std::uint8_t> bytes, std::size_t listBytes) {
    TByteCursor in(bytes, [] { ThrowReadError("header cut short"); });
    const TPlaceable box = ReadPlaceableHeader(in);
    const std::uint16_t objectCount = ReadMetaHeader(in);
    in.SetFailure([] { ThrowInvalidGraphic(TMessage::BadMetafile, "record past the end"); });

    TMetaDisplayList list;
    list.width = PictureSide(box.right - box.left, box.unitsPerInch);
    list.height = PictureSide(box.bottom - box.top, box.unitsPerInch);
    const std::vector<TWmfRecord> records = SplitRecords(in);
    // Most drawing records make one item; texts make more, state records none.
    list.items.reserve(std::min({records.size(), kItemBudget, listBytes / sizeof(TMetaItem)}));
    TMetaCanvas canvas(list, DeviceFrameOf(box, list), InitialState(box), listBytes);
    TWmfPlayer player{canvas, TObjectTable(objectCount),
                      TImageBudget(TImageBudget::PixelsFor(listBytes))};
    for (const TWmfRecord& record : records) WmfHandlerOf(record.function)(player, record);
    return list;
}

}  // namespace metafile
