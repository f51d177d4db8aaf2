#include "platform/fonts/BdfSubset.h"

#include <string.h>
#include <algorithm>

#include <charconv>
#include <unordered_set>
#include <vector>

namespace {

// The line at `at` without its end, and where the next one starts.
std::string_view LineAt(std::string_view text, std::size_t at, std::size_t& next) {
    const std::size_t end = text.find('\n', at);
    next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line =
        text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

std::optional<long> NumberAfter(std::string_view line, std::string_view keyword) {
    if (!line.starts_with(keyword)) return std::nullopt;
    std::string_view rest = line.substr(keyword.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    long value = 0;
    const auto [end, fault] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (fault != std::errc{} || end == rest.data()) return std::nullopt;
    return value;
}

// Where `what` first stands in text from `from`: the C library's search, far quicker than a
// search for a first character as common as a line end.
std::size_t Found(std::string_view text, std::string_view what, std::size_t from) {
    if (from >= text.size()) return std::string_view::npos;
    const void* at = ::memmem(text.data() + from, text.size() - from, what.data(), what.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data())
              : std::string_view::npos;
}

bool IsKeyword(std::string_view line, std::string_view keyword) {
    return line.starts_with(keyword) &&
           (line.size() == keyword.size() || line[keyword.size()] == ' ' ||
            line[keyword.size()] == '\t');
}

}  // namespace

std::optional<std::string> BdfSubset(std::string_view text, std::u32string_view codes) {
    std::unordered_set<long> wanted(codes.begin(), codes.end());
    std::string head, glyphs;
    std::size_t charsAt = std::string::npos;
    long kept = 0;
    std::optional<long> defaultChar;
    std::size_t at = 0, next = 0;
    bool ended = false;
    // The header up to the first glyph, with DEFAULT_CHAR noted.
    for (; at < text.size(); at = next) {
        const std::string_view line = LineAt(text, at, next);
        if (IsKeyword(line, "STARTCHAR")) break;
        if (const auto value = NumberAfter(line, "DEFAULT_CHAR")) defaultChar = *value;
        if (IsKeyword(line, "CHARS")) {
            charsAt = head.size();
            continue;
        }
        head.append(text.substr(at, next - at));
    }
    if (!text.starts_with("STARTFONT") || charsAt == std::string::npos) return std::nullopt;
    if (defaultChar) wanted.insert(*defaultChar);
    // Each glyph from STARTCHAR to ENDCHAR, kept when its ENCODING is wanted.
    while (at < text.size()) {
        const std::string_view line = LineAt(text, at, next);
        if (IsKeyword(line, "ENDFONT")) {
            ended = true;
            break;
        }
        if (!IsKeyword(line, "STARTCHAR")) {
            if (!line.empty() && line.find_first_not_of(" \t") != std::string_view::npos)
                return std::nullopt;
            at = next;
            continue;
        }
        const std::size_t start = at;
        const std::size_t end = Found(text, "\nENDCHAR", start);
        const bool closed = end != std::string_view::npos;
        // ENCODING stands among the glyph's lines before BITMAP, never beyond its end; the
        // bitmap's lines are only skipped.
        std::optional<long> encoding;
        for (at = next; at < std::min(end, text.size()) && !encoding; at = next) {
            const std::string_view inner = LineAt(text, at, next);
            encoding = NumberAfter(inner, "ENCODING");
            if (IsKeyword(inner, "BITMAP") || IsKeyword(inner, "ENDCHAR")) break;
        }
        if (closed) {
            // One glyph's text holds no other glyph's start.
            if (Found(text.substr(0, end), "\nSTARTCHAR", start + 1) != std::string_view::npos)
                return std::nullopt;
            LineAt(text, end + 1, next);
            at = next;
        }
        if (!closed || !encoding) return std::nullopt;
        if (wanted.count(*encoding)) {
            glyphs.append(text.substr(start, at - start));
            ++kept;
        }
    }
    if (!ended) return std::nullopt;
    head.insert(charsAt, "CHARS " + std::to_string(kept) + "\n");
    return head + glyphs + "ENDFONT\n";
}
