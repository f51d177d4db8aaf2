/*
 * Writes bytes as Intel HEX records and reads such text back into bytes. Writing cuts the input
 * into short data records, puts an address record before every further 64 KiB and closes with an
 * end record, all of them through one function that adds the checksum. Reading walks the text with
 * a single cursor, has each record decoded and checked, then acts on its type. The base address,
 * the bytes and the map of places already given carry over from record to record until the end
 * record returns the result.
 */
#include <array>
#include <cstdio>

#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"

namespace {

// Must divide 0x10000: then no data record crosses a 64 KiB border, and the writing loop lands
// exactly on each border, where the address record is due.
constexpr std::size_t kRecordBytes = 16;

enum TRecordType : std::uint8_t {
    kData = 0,
    kEndOfFile = 1,
    kSegmentAddress = 2,
    kStartSegment = 3,
    kLinearAddress = 4,
    kStartLinear = 5,
};

void AppendRecord(std::string& text, std::uint16_t address, TRecordType type,
                  std::span<const std::uint8_t> data) {
    // The sum takes the count, both address bytes and the type here, and the data bytes in the
    // loop below.
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFFu) + type;
    text += ':';
    AppendHexByte(text, static_cast<std::uint8_t>(data.size()));
    AppendHexByte(text, static_cast<std::uint8_t>(address >> 8));
    AppendHexByte(text, static_cast<std::uint8_t>(address));
    AppendHexByte(text, type);
    for (const std::uint8_t byte : data) {
        AppendHexByte(text, byte);
        sum += byte;
    }
    // The byte that brings the record's sum to a multiple of 256. The end record sums to 1, so it
    // gets 0xFF; a sum whose low byte is 0 gives 0x100, which the cast turns into 0.
    AppendHexByte(text, static_cast<std::uint8_t>(0x100u - (sum & 0xFFu)));
    text += '\n';
}

// One record's bytes from its hex digits, its checksum checked.
std::vector<std::uint8_t> RecordBytes(std::string_view digits, const TTextCursor& cursor) {
    // Ten digits are the five bytes a record has even without data: count, two of address, type
    // and checksum. The reads of bytes 0 to 3, here and in IntelHexBytes, rest on this.
    if (digits.size() % 2 != 0 || digits.size() < 10)
        cursor.Fail(TMessage::HexRecordDigits, {std::to_string(digits.size())});
    std::vector<std::uint8_t> bytes;
    unsigned sum = 0;
    // Two hex digits are never more than 0xFF: a byte is only ever no number.
    constexpr TNumberFaults kByteFaults = {TMessage::HexByteNotNumber, TMessage::HexByteNotNumber};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(
            NumberOf(digits.substr(i, 2), 16, 0xFF, kByteFaults, cursor)));
        // The checksum byte is summed too, so a sound record comes to 0 in the low eight bits.
        sum += bytes.back();
    }
    if (bytes[0] + 5u != bytes.size())
        cursor.Fail(TMessage::HexRecordLength,
                    {std::to_string(bytes[0]), std::to_string(bytes.size() - 5)});
    if ((sum & 0xFFu) != 0) cursor.Fail(TMessage::HexChecksum);
    return bytes;
}

}  // namespace

std::string IntelHexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    // A full record is 44 characters: the colon, 8 digits of head, 32 of data, 2 of checksum and
    // the line's end. The 64 cover a short last record and the end record.
    text.reserve(bytes.size() / kRecordBytes * 44 + 64);
    for (std::size_t at = 0; at < bytes.size(); at += kRecordBytes) {
        // Records address 64 KiB; the upper half of a larger address goes in a record before.
        if (at % 0x10000 == 0 && at > 0) {
            // At 0x20000 the two bytes are 0x00 and 0x02, high byte first; the data records after
            // it start again from address 0.
            const std::array<std::uint8_t, 2> upper = {static_cast<std::uint8_t>(at >> 24),
                                                       static_cast<std::uint8_t>(at >> 16)};
            AppendRecord(text, 0, kLinearAddress, upper);
        }
        // The last record may be short: 20 bytes make records of 16 and 4.
        const std::size_t count = std::min(kRecordBytes, bytes.size() - at);
        AppendRecord(text, static_cast<std::uint16_t>(at & 0xFFFF), kData,
                     bytes.subspan(at, count));
    }
    AppendRecord(text, 0, kEndOfFile, {});
    return text;
}

std::vector<std::uint8_t> IntelHexBytes(std::string_view text) {
    TTextCursor cursor(text);
    std::vector<std::uint8_t> bytes;
    // Which bytes a record gave: a second record for one of them is refused, as neither can be
    // told the right one.
    std::vector<bool> given;
    TValuelessBudget budget;
    // Stays in force until the next address record. It has 64 bits so that adding a record's
    // address and length can't wrap before the check against kLargestMemory.
    std::uint64_t base = 0;
    for (;;) {
        cursor.SkipBlanks();
        if (cursor.AtEnd()) cursor.Fail(TMessage::HexNoEndRecord);
        if (!cursor.Take(':')) cursor.Fail(TMessage::HexNotRecord, {cursor.Shown()});
        const std::vector<std::uint8_t> record = RecordBytes(cursor.Word(), cursor);
        const unsigned address = record[1] * 256u + record[2];
        // Views the record without its four bytes of head and its checksum; RecordBytes has
        // already matched the count to the length.
        const std::span<const std::uint8_t> data(record.data() + 4, record[0]);
        switch (record[3]) {
            case kData: {
                const std::uint64_t first = base + address;
                // Checked before anything grows, so a far address is refused without memory being
                // taken for it.
                if (first + data.size() > kLargestMemory) cursor.Fail(TMessage::HexBeyondMemory);
                budget.Grow(bytes, first, first + data.size(), cursor);
                // Both vectors are indexed by the same address, so the map follows the bytes'
                // length; its new places start as not given.
                given.resize(bytes.size());
                for (std::size_t k = 0; k < data.size(); ++k) {
                    if (given[first + k]) {
                        // Room for the 16 hex digits of a 64-bit address and the closing zero.
                        char at[24];
                        std::snprintf(at, sizeof at, "%llX",
                                      static_cast<unsigned long long>(first + k));
                        cursor.Fail(TMessage::HexOverlap, {at});
                    }
                    given[first + k] = true;
                }
                std::copy(data.begin(), data.end(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(first));
                break;
            }
            // Only here does the function return: some data must have come before, and nothing but
            // blanks may follow.
            case kEndOfFile:
                if (bytes.empty()) cursor.Fail(TMessage::HexNoData);
                cursor.SkipBlanks();
                if (!cursor.AtEnd()) cursor.Fail(TMessage::HexTextAfterEnd, {cursor.Shown()});
                return bytes;
            case kSegmentAddress:
            case kLinearAddress:
                if (data.size() != 2) cursor.Fail(TMessage::HexAddressRecord);
                // A segment counts in steps of 16 bytes, a linear address in steps of 64 KiB:
                // 0x1000 in the first and 0x0001 in the second both give 0x10000.
                base = (data[0] * 256u + data[1]) * (record[3] == kLinearAddress ? 0x10000u : 16u);
                break;
            // Start addresses tell where a program begins to run and put nothing in memory, so
            // they are passed over.
            case kStartSegment:
            case kStartLinear:
                break;
            default:
                cursor.Fail(TMessage::HexUnknownRecord, {std::to_string(record[3])});
        }
    }
}
