/*
 * Checks how paths are split into file name and extension, how an output path ending in .coe is
 * derived, and how the code page for that splitting is found. A rule pairs a set of delimiters
 * with a code page, because in some double-byte encodings the second byte of a character can equal
 * a backslash. Path cases run through one parameterised test and one table, and charset names
 * through another table. The system's own code page is read in child processes, each with its own
 * locale variables.
 */
#include "core/PathRule.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <locale.h>
#include <cstdlib>

#include "core/memory/CoeWriter.h"

namespace {

constexpr TPathRule kWindowsAnsi{kWindowsDelimiters, TCodePage::SingleByte};
// With this rule the bytes 0x83 0x5C are one character, so a name may contain them. Under
// kWindowsAnsi the same 0x5C is a delimiter: the file name after it is empty, and .coe is appended
// instead of replacing anything.
constexpr TPathRule kWindowsJapanese{kWindowsDelimiters, TCodePage::ShiftJis};
// UTF-8 can be treated as single-byte here, since all bytes of its multi-byte characters are 0x80
// or above and cannot be mistaken for a slash or a dot.
constexpr TPathRule kPosixUtf8{kPosixDelimiters, TCodePage::SingleByte};

struct TPathCase {
    const char* source;
    const char* output;
    TPathRule rule;
};

// Names each case in test listings by its source path.
// Names each case in test listings by its source path, bytes beyond ASCII as \xNN.
void PrintTo(const TPathCase& c, std::ostream* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *out << '"';
    // The bytes are taken as unsigned because a negative char would index kHex out of bounds. Byte
    // 0x83 prints as \x83.
    for (const unsigned char byte : std::string_view(c.source)) {
        if (byte >= 0x20 && byte < 0x7F) {
            *out << static_cast<char>(byte);
        } else {
            *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0x0F];
        }
    }
    *out << '"';
    if (c.rule.codePage == TCodePage::ShiftJis) *out << " in Shift-JIS";
}

class OutputPath : public testing::TestWithParam<TPathCase> {};

// An extension starts at the last dot after the last delimiter; without such a dot, .coe is
// appended. A dot in a folder name therefore does not count, a trailing dot is replaced, and a
// name that is nothing but an extension becomes .coe. In the Windows cases a forward slash is no
// delimiter, so in C:\a/b.c/logo everything from the dot on is replaced.
TEST_P(OutputPath, ReplacesOnlyTheLastExtension) {
    const TPathCase& c = GetParam();
    EXPECT_EQ(TCoeWriter::OutputPathFor(c.source, c.rule), c.output);
}

// "\x83\x5C" is a Shift-JIS katakana letter whose second byte is a backslash.
INSTANTIATE_TEST_SUITE_P(
    WindowsPaths, OutputPath,
    testing::Values(TPathCase{"C:\\img\\logo.bmp", "C:\\img\\logo.coe", kWindowsAnsi},
                    TPathCase{"C:\\img\\LOGO.BMP", "C:\\img\\LOGO.coe", kWindowsAnsi},
                    TPathCase{"C:\\img\\logo.tar.bmp", "C:\\img\\logo.tar.coe", kWindowsAnsi},
                    TPathCase{"C:\\img\\logo", "C:\\img\\logo.coe", kWindowsAnsi},
                    TPathCase{"C:\\img.old\\logo", "C:\\img.old\\logo.coe", kWindowsAnsi},
                    TPathCase{"C:\\img\\logo.", "C:\\img\\logo.coe", kWindowsAnsi},
                    TPathCase{"C:logo", "C:logo.coe", kWindowsAnsi},
                    TPathCase{"C:\\img\\logo.coe", "C:\\img\\logo.coe", kWindowsAnsi},
                    TPathCase{"C:\\img\\.bmp", "C:\\img\\.coe", kWindowsAnsi},
                    TPathCase{"", ".coe", kWindowsAnsi},
                    TPathCase{"C:\\a/b.c/logo", "C:\\a/b.coe", kWindowsAnsi},
                    TPathCase{"C:\\img\\logo.\x83\x5C", "C:\\img\\logo.coe", kWindowsJapanese},
                    TPathCase{"C:\\img\\logo.\x83\x5C", "C:\\img\\logo.\x83\x5C.coe", kWindowsAnsi},
                    TPathCase{"C:\\\x95\x5C.d\\logo", "C:\\\x95\x5C.d\\logo.coe",
                              kWindowsJapanese}));

// The same rules hold with the slash as delimiter, including for a name that starts with its only
// dot.
INSTANTIATE_TEST_SUITE_P(
    PosixPaths, OutputPath,
    testing::Values(TPathCase{"/home/u/logo.bmp", "/home/u/logo.coe", kPosixUtf8},
                    TPathCase{"/home/a.b/logo", "/home/a.b/logo.coe", kPosixUtf8},
                    TPathCase{"/home/u/.bmp", "/home/u/.coe", kPosixUtf8},
                    TPathCase{"logo.BMP", "logo.coe", kPosixUtf8},
                    TPathCase{"/home/u/\xE3\x83\xAD\xE3\x82\xB4.bmp",
                              "/home/u/\xE3\x83\xAD\xE3\x82\xB4.coe", kPosixUtf8}));

// The extension comes back without its dot and in its original case, and is empty if the file name
// has no dot. The literals are split after \x5C because a hex escape would otherwise take in the
// following b as another digit.
TEST(PathRule, FileNameAndExtensionSkipSecondBytes) {
    const struct {
        const char* path;
        TPathRule rule;
        const char* fileName;
        const char* extension;
    } cases[] = {
        {"C:\\img\\a\x83\x5C"
         "b.BMP",
         kWindowsJapanese,
         "a\x83\x5C"
         "b.BMP",
         "BMP"},
        {"C:\\img\\a\x83\x5C"
         "b.BMP",
         kWindowsAnsi, "b.BMP", "BMP"},
        // Two lead bytes make one character; the backslash after them is real.
        {"C:\\a\x83\x83\\b.bmp", kWindowsJapanese, "b.bmp", "bmp"},
        {"C:\\img.old\\logo", kWindowsAnsi, "logo", ""},
        {"C:logo.x", kWindowsAnsi, "logo.x", "x"},
        {"/srv/img.d/logo", kPosixUtf8, "logo", ""},
        {"/srv/img/logo.jpg", kPosixUtf8, "logo.jpg", "jpg"},
        {"plain", kPosixUtf8, "plain", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path, c.rule), c.fileName) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path, c.rule), c.extension) << c.path;
    }
}

TEST(CodePage, LeadBytesAndCharsetNames) {
    // These are both ends of the two Shift-JIS lead byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC.
    // The next loop takes the values just outside them, plus the backslash, which may only come
    // second.
    for (const int b : {0x81, 0x9F, 0xE0, 0xFC})
        EXPECT_TRUE(IsLeadByte(TCodePage::ShiftJis, b)) << b;
    for (const int b : {0x5C, 0x80, 0xA0, 0xDF, 0xFD})
        EXPECT_FALSE(IsLeadByte(TCodePage::ShiftJis, b)) << b;
    EXPECT_TRUE(IsLeadByte(TCodePage::Gbk, 0xFE));
    EXPECT_FALSE(IsLeadByte(TCodePage::SingleByte, 0x83));

    // Names match regardless of case, and variants map to their family. EUC-JP counts as
    // single-byte although it has longer characters, because their bytes are all above ASCII and
    // never look like a delimiter.
    const struct {
        const char* name;
        TCodePage codePage;
    } names[] = {
        {"UTF-8", TCodePage::SingleByte},     {"ANSI_X3.4-1968", TCodePage::SingleByte},
        {"EUC-JP", TCodePage::SingleByte},    {"SHIFT_JIS", TCodePage::ShiftJis},
        {"sjis", TCodePage::ShiftJis},        {"CP932", TCodePage::ShiftJis},
        {"WINDOWS-31J", TCodePage::ShiftJis}, {"GBK", TCodePage::Gbk},
        {"BIG5-HKSCS", TCodePage::Big5},      {"CP949", TCodePage::Uhc},
    };
    for (const auto& n : names) EXPECT_EQ(CodePageOfCharset(n.name), n.codePage) << n.name;
}

// The code page a fresh process finds with these locale variables (nullptr: unset).
TCodePage CodePageUnder(const char* all, const char* ctype, const char* lang) {
    // The variables are changed in a child so that the test process keeps its own environment. The
    // answer travels back as the exit status, which carries only 8 bits, so the enum values must
    // stay within 0 to 255.
    const pid_t child = fork();
    if (child == 0) {
        const std::pair<const char*, const char*> variables[] = {
            {"LC_ALL", all}, {"LC_CTYPE", ctype}, {"LANG", lang}};
        // An empty string is set as an empty variable, which is a different case from nullptr,
        // where the variable is removed.
        for (const auto& [name, value] : variables) value ? setenv(name, value, 1) : unsetenv(name);
        // Leaving with _exit skips the exit handlers and buffered output inherited from the test
        // process, which would otherwise run or appear twice.
        _exit(static_cast<int>(SystemCodePage()));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<TCodePage>(WEXITSTATUS(status));
}

TEST(CodePage, TheSystemsIsThatOfTheEnvironmentsCharacterLocale) {
    // Needs a double-byte locale that is installed.
    locale_t gbk = newlocale(LC_CTYPE_MASK, "zh_CN.gbk", static_cast<locale_t>(0));
    if (!gbk) GTEST_SKIP() << "locale zh_CN.gbk is not installed";
    // The locale was opened only to see whether it exists; the children look it up for themselves
    // by name.
    freelocale(gbk);
    const struct {
        const char* all;
        const char* ctype;
        const char* lang;
        TCodePage expected;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.gbk", TCodePage::Gbk},
        {"", "zh_CN.gbk", "C.UTF-8", TCodePage::Gbk},
        {"C.UTF-8", "zh_CN.gbk", "zh_CN.gbk", TCodePage::SingleByte},
        {"POSIX", nullptr, "zh_CN.gbk", TCodePage::SingleByte},
        {nullptr, "zh_CN.utf8@x", nullptr, TCodePage::SingleByte},
        {nullptr, nullptr, nullptr, TCodePage::SingleByte},
    };
    for (const auto& c : cases) {
        // Unset variables are shown as a dash, since a null char pointer must not be streamed.
        EXPECT_EQ(CodePageUnder(c.all, c.ctype, c.lang), c.expected)
            << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

}  // namespace
