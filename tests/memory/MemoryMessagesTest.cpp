// The memory formats' fault messages: each a whole sentence of its own, each with its Japanese in
// the command line's catalogue, which a missing or fragmentary entry would leave in English.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/Messages.h"

namespace {

constexpr TMessage kFirst = TMessage::CommentNotClosed;
constexpr TMessage kLast = TMessage::CNoValues;

std::size_t Marks(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("%s"); at != std::string_view::npos;
         at = text.find("%s", at + 2))
        ++count;
    return count;
}

// msgid -> msgstr of the one-line entries.
std::map<std::string, std::string> Catalogue() {
    std::ifstream file(OLED_JA_PO);
    std::map<std::string, std::string> entries;
    std::string line, id;
    const auto quoted = [](const std::string& rest) { return rest.substr(1, rest.size() - 2); };
    while (std::getline(file, line)) {
        if (line.starts_with("msgid \"")) id = quoted(line.substr(6));
        if (line.starts_with("msgstr \"")) entries[id] = quoted(line.substr(7));
    }
    return entries;
}

TEST(MemoryMessages, EachIsOneSentenceWithItsJapanese) {
    const std::map<std::string, std::string> catalogue = Catalogue();
    ASSERT_FALSE(catalogue.empty()) << OLED_JA_PO;
    std::set<std::string_view> seen;
    for (int n = static_cast<int>(kFirst); n <= static_cast<int>(kLast); ++n) {
        const std::string_view english = EnglishText(static_cast<TMessage>(n));
        EXPECT_NE(english, "%s") << n << " has no text";
        EXPECT_TRUE(seen.insert(english).second) << english << " twice";
        const auto entry = catalogue.find(std::string(english));
        ASSERT_NE(entry, catalogue.end()) << english << " is not in the catalogue";
        EXPECT_FALSE(entry->second.empty()) << english;
        EXPECT_EQ(Marks(entry->second), Marks(english)) << english;
    }
}

}  // namespace
