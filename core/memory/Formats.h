#pragma once

// Each format's writer and reader, behind MemoryText and MemoryBytes.
#include "core/memory/CoeWriter.h"
#include "core/memory/MemoryFormat.h"
#include "core/memory/TextCursor.h"

// A memory of 16- or 24-bit words as the bytes hold them, high byte first; and a word's hex digits.
std::vector<std::uint32_t> WordsOf(std::span<const std::uint8_t> bytes, int wordBits);
void AppendHexWord(std::string& text, std::uint32_t word, int wordBits);

// An animation's frame times: "frame N: D ms", and each as a line after `start` (CR LF).
std::string DelayWords(std::size_t frame, int delay);
std::string DelayComments(const TMemoryShape& shape, std::string_view start);
// COE's notes: a comment line for each value the shape notes, with its address.
std::string NoteComments(const TMemoryShape& shape, std::size_t count);
// Before value n of `count`: the comment of the frame it starts, after `start` and before a line
// end, if the shape has frame times and n starts a frame.
void AppendFrameDelay(std::string& text, const TMemoryShape& shape, std::size_t n,
                      std::size_t count, std::string_view start);

std::string CoeWordText(std::span<const std::uint8_t> bytes, int wordBits);
std::string MifText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);
std::string VerilogMemText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);
std::string IntelHexText(std::span<const std::uint8_t> bytes);
std::string CHeaderText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);
// The frames one above the other: NAME_width and NAME_height, NAME_bits.
std::string XbmText(std::span<const std::uint8_t> bytes, const TMemoryShape& shape);

// What a reader has spent of kMostBytesWithoutValues; it fails at the cursor past that.
class TValuelessBudget {
public:
    void Spend(std::size_t bytes, const TTextCursor& cursor) {
        if (bytes > kMostBytesWithoutValues - spent_)
            cursor.Fail(TMessage::MemoryWithoutValues, {std::to_string(kMostBytesWithoutValues)});
        spent_ += bytes;
    }
    // Grows `bytes` to `size`, the bytes from its end to `written` (where values start) spent.
    void Grow(std::vector<std::uint8_t>& bytes, std::size_t written, std::size_t size,
              const TTextCursor& cursor) {
        if (size <= bytes.size()) return;
        Spend(written > bytes.size() ? written - bytes.size() : 0, cursor);
        bytes.resize(size);
    }

private:
    std::size_t spent_ = 0;
};

std::vector<std::uint8_t> MifBytes(std::string_view text, int wordBits = 8);
std::vector<std::uint8_t> VerilogMemBytes(std::string_view text, int wordBits = 8);
std::vector<std::uint8_t> IntelHexBytes(std::string_view text);
std::vector<std::uint8_t> CHeaderBytes(std::string_view text, int wordBits = 8);
