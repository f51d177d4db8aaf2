#include "core/memory/CoeReader.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

constexpr std::string_view kRadixKeyword = "memory_initialization_radix";
constexpr std::string_view kVectorKeyword = "memory_initialization_vector";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kDisplayValues = std::tuple_size_v<TBandBytes>;
// The memory is 8 bits wide.
constexpr unsigned kLargestValue = 0xFF;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The digit's value in `radix`, or -1.
int DigitOf(char c, int radix) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    return digit < radix ? digit : -1;
}

std::string_view RadixName(int radix) {
    return radix == 16 ? "hex" : radix == 10 ? "decimal" : "binary";
}

bool SameKeyword(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    }
    return true;
}

// A word of the file for a message: cut short, so that a file without any separators can't make
// a message of megabytes.
std::string Quoted(std::string_view word) {
    constexpr std::size_t kShown = 40;
    return "'" + std::string(word.substr(0, kShown)) + (word.size() > kShown ? "...'" : "'");
}

// Walks the text and counts lines as it goes; every LF, CR LF or lone CR ends one.
class TCoeScanner {
public:
    // With a depth, exactly that many values are wanted (the display's 512); without, any number.
    TCoeScanner(std::string_view text, std::optional<std::size_t> depth)
        : text_(text), depth_(depth) {
        if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
    }

    std::vector<std::uint8_t> Read() {
        bool radixSeen = false;
        while (SkipBlanksAndCommentLines()) {
            const std::string_view keyword = Word();
            if (keyword.empty()) Fail("expected a keyword, found " + Quoted(RestOfLine()));
            SkipBlanks();
            if (!Take('=')) Fail("expected '=' after " + Quoted(keyword));
            if (SameKeyword(keyword, kRadixKeyword)) {
                if (radixSeen) Fail("memory_initialization_radix given twice");
                ReadRadix();
                radixSeen = true;
            } else if (SameKeyword(keyword, kVectorKeyword)) {
                if (!radixSeen)
                    Fail("memory_initialization_vector comes before memory_initialization_radix");
                std::vector<std::uint8_t> bytes = ReadValues();
                SkipCommentToLineEnd();
                if (SkipBlanksAndCommentLines())
                    Fail("text after the end of the vector: " + Quoted(RestOfLine()));
                return bytes;
            } else {
                Fail("unknown keyword " + Quoted(keyword) +
                     " (a memory image has memory_initialization_radix and "
                     "memory_initialization_vector)");
            }
            SkipCommentToLineEnd();
        }
        Fail(radixSeen ? "no memory_initialization_vector" : "no memory_initialization_radix");
    }

private:
    void ReadRadix() {
        SkipBlanks();
        const std::string_view radix = Token();
        if (radix.empty()) Fail("memory_initialization_radix has no value");
        if (radix == "2" || radix == "10" || radix == "16") {
            radix_ = std::stoi(std::string(radix));
        } else {
            Fail("radix " + Quoted(radix) + ": a memory image is in radix 2, 10 or 16");
        }
        SkipBlanks();
        if (!Take(';')) Fail("expected ';' after the radix, found " + Quoted(RestOfLine()));
    }

    std::vector<std::uint8_t> ReadValues() {
        std::vector<std::uint8_t> bytes;
        std::size_t count = 0;
        SkipBlanks();
        for (;;) {
            if (AtEnd())
                Fail("the vector has no closing ';' after " + std::to_string(count) + " values");
            const std::string_view value = Token();
            if (value.empty())
                Fail(Peek() == ';' ? "the vector has no values"
                                   : "empty value " + Ordinal(count + 1));
            if (count == depth_)
                Fail("value " + Ordinal(count + 1) + " " + Quoted(value) +
                     " is one too many: the display holds 512 values");
            bytes.push_back(ValueOf(value, count + 1));
            ++count;
            SkipBlanks();
            if (Take(',')) {
                SkipBlanks();
                if (Peek() == ',')
                    Fail("empty value " + Ordinal(count + 1) + " between two commas");
                if (Peek() == ';') {
                    Fail("empty value " + Ordinal(count + 1) +
                         " between ',' and ';' (a ';' ends the vector, so no comment can stand "
                         "among the values)");
                }
            }
            if (Take(';')) break;
        }
        if (depth_ && count < *depth_) {
            Fail("the vector ends after " + std::to_string(count) +
                 " values; the display needs 512");
        }
        return bytes;
    }

    std::uint8_t ValueOf(std::string_view value, std::size_t number) {
        const std::string shown = "value " + Ordinal(number) + " " + Quoted(value);
        for (const char c : value) {
            if (DigitOf(c, radix_) < 0)
                Fail(shown + " is not a " + std::string(RadixName(radix_)) + " number");
        }
        unsigned byte = 0;
        for (const char c : value) {
            byte = byte * static_cast<unsigned>(radix_) + static_cast<unsigned>(DigitOf(c, radix_));
            if (byte > kLargestValue) Fail(shown + TooWide());
        }
        return static_cast<std::uint8_t>(byte);
    }

    std::string TooWide() const {
        const std::string wider = ", wider than the memory's 8 bits";
        if (radix_ == 16) return " has more than two hex digits" + wider;
        if (radix_ == 2) return " has more than eight binary digits" + wider;
        return " is more than 255" + wider;
    }

    static std::string Ordinal(std::size_t number) { return "#" + std::to_string(number); }

    // Skips blanks and whole comment lines; false at the end of the text.
    bool SkipBlanksAndCommentLines() {
        for (;;) {
            SkipBlanks();
            if (Peek() != ';') return !AtEnd();
            SkipCommentToLineEnd();
        }
    }

    void SkipCommentToLineEnd() {
        while (!AtEnd() && text_[at_] != '\n' && text_[at_] != '\r') ++at_;
    }

    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text_[at_])) Advance();
    }

    // A keyword.
    std::string_view Word() {
        const std::size_t start = at_;
        while (!AtEnd() && IsWordChar(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    // A value: everything up to the next blank, comma or semicolon.
    std::string_view Token() {
        const std::size_t start = at_;
        while (!AtEnd() && !IsBlank(text_[at_]) && text_[at_] != ',' && text_[at_] != ';') ++at_;
        return text_.substr(start, at_ - start);
    }

    std::string_view RestOfLine() const {
        const std::string_view rest = text_.substr(at_);
        return rest.substr(0, rest.find_first_of("\r\n"));
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }

    bool Take(char c) {
        if (Peek() != c) return false;
        ++at_;
        return true;
    }

    void Advance() {
        const char c = text_[at_++];
        if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
    }

    [[noreturn]] void Fail(const std::string& message) const {
        throw ECoeFormatError(line_, message);
    }

    std::string_view text_;
    std::optional<std::size_t> depth_;
    int radix_ = 16;
    std::size_t at_ = 0;
    int line_ = 1;
};

}  // namespace

TBandBytes ReadCoeText(std::string_view text) {
    const std::vector<std::uint8_t> values = TCoeScanner(text, kDisplayValues).Read();
    TBandBytes bytes{};
    std::copy(values.begin(), values.end(), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> ReadCoeValues(std::string_view text) {
    return TCoeScanner(text, std::nullopt).Read();
}
