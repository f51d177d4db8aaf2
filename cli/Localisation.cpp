#include "cli/Localisation.h"

#include <iconv.h>
#include <langinfo.h>
#include <libintl.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/CodePage.h"
#include "core/Exception.h"
#include "platform/fonts/Codes.h"

namespace {

constexpr char kDomain[] = "oled2coe";

std::string Printed(const char* format, long first, long second = 0) {
    char line[512];
    std::snprintf(line, sizeof line, format, first, second);
    return line;
}

// The catalogue folder relative to the running program, so that a copy installed anywhere (the
// staged one in the build tree too) finds its own.
std::string CatalogueFolder() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return OLED_LOCALE_DIR;
    const std::string program(path.data(), static_cast<std::size_t>(length));
    const auto slash = program.rfind('/');
    if (slash == std::string::npos) return OLED_LOCALE_DIR;
    return program.substr(0, slash + 1) + OLED_LOCALE_FROM_BIN;
}

const char* Environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

// True when the environment gives the category the C locale ("C", "POSIX", "C.UTF-8"...), whose
// messages are the program's own English texts, as the process starts with them.
bool PlainlyC(const char* category) {
    const std::string_view name = LocaleNameFromEnvironment(category);
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

TPreviewCells gPreviewCells = kBlockCells;

// `utf8` in the character set, or nothing when the set lacks one of its characters.
std::optional<std::string> InCharacterSet(iconv_t conversion, std::string_view utf8) {
    std::string from(utf8), to(utf8.size() * 4 + 8, '\0');
    char* in = from.data();
    char* out = to.data();
    std::size_t inLeft = from.size(), outLeft = to.size();
    if (::iconv(conversion, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        ::iconv(conversion, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    to.resize(to.size() - outLeft);
    return to;
}

// The blocks in the character set; the texts live as long as the program.
TPreviewCells PreviewCellsIn(const char* codeset) {
    const iconv_t conversion = ::iconv_open(codeset, "UTF-8");
    if (conversion == reinterpret_cast<iconv_t>(-1)) return kAsciiCells;
    static std::string both, upper, lower;
    const auto converted = [conversion](std::string_view utf8, std::string& text) {
        const std::optional<std::string> inSet = InCharacterSet(conversion, utf8);
        if (inSet) text = *inSet;
        return inSet.has_value();
    };
    const bool all = converted(kBlockCells.both, both) && converted(kBlockCells.upper, upper) &&
                     converted(kBlockCells.lower, lower);
    ::iconv_close(conversion);
    return all ? TPreviewCells{both, upper, lower} : kAsciiCells;
}

// The character set the program's texts are printed in. UTF-8 and the C locale's ASCII keep the
// texts' own UTF-8 (a C locale prints the blocks as it always has); any other set gets the
// translations, and the blocks when it has them, converted. A path stays the user's bytes.
void SetUpCharacterSet() {
    const char* codeset = nl_langinfo(CODESET);
    const std::string_view name = codeset ? codeset : "";
    if (name.empty() || name == "UTF-8" || name == "ANSI_X3.4-1968") {
        bind_textdomain_codeset(kDomain, "UTF-8");
        return;
    }
    bind_textdomain_codeset(kDomain, codeset);
    gPreviewCells = PreviewCellsIn(codeset);
}

// The reason in the locale's language. A system error our catalogue has no translation of for the
// locale is in the system's own words there, as it was before the reason became our text.
std::string ShownReason(const std::string& reason) {
    const char* translated = Tr(reason.c_str());
    if (std::strcmp(translated, reason.c_str()) != 0) return translated;
    const int error = SystemErrorOf(reason);
    return error ? std::strerror(error) : reason;
}

}  // namespace

const TPreviewCells& PreviewCells() { return gPreviewCells; }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
    return dngettext(kDomain, singular, plural, count);
}

void SetUpLocalisation() {
    // Only what the program's texts depend on: the language of the messages (ours and the
    // system's reasons) and their character set. Every further category costs a start-up the
    // reading of its locale file, and a C locale by any name needs none.
    if (PlainlyC("LC_CTYPE") && PlainlyC("LC_MESSAGES") && !*Environment("LANGUAGE")) {
        // The process keeps the C locale it starts in, under which gettext consults no
        // catalogue: the texts are our own English ones in UTF-8, so neither the catalogue's
        // folder (a read of /proc) nor a character set is worth finding out.
        return;
    }
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(kDomain, CatalogueFolder().c_str());
    SetTranslator([](const char* text) -> const char* { return dgettext(kDomain, text); });
    SetUpCharacterSet();
}

std::string ShownMessage(const std::exception& error) {
    const auto* known = dynamic_cast<const Exception*>(&error);
    if (!known) return error.what();
    const std::string pattern(EnglishText(known->Id()));
    std::string shown = FormatMessage(Tr(pattern.c_str()), known->Arguments());
    if (!known->Reason().empty()) shown += " (" + ShownReason(known->Reason()) + ")";
    return shown;
}

std::string WarningText(const TWarning& warning) {
    const auto count = static_cast<unsigned long>(warning.count);
    switch (warning.kind) {
        case TWarningKind::GreyAsInk:
            return Printed(TrPlural("warning: %ld grey pixel counts as ink; --threshold 128 judges "
                                    "by brightness",
                                    "warning: %ld grey pixels count as ink; --threshold 128 "
                                    "judges by brightness",
                                    count),
                           warning.count);
        case TWarningKind::TransparentOnWhite:
            return Printed(
                TrPlural("warning: %ld transparent pixel is composited onto white",
                         "warning: %ld transparent pixels are composited onto white", count),
                warning.count);
        case TWarningKind::TransparentOnBlack:
            return Printed(
                TrPlural("warning: %ld transparent pixel is composited onto black",
                         "warning: %ld transparent pixels are composited onto black", count),
                warning.count);
        case TWarningKind::Cropped:
            return Printed(Tr("warning: the picture is larger than the %ldx%ld panel and is "
                              "cropped; --fit scales it to fit"),
                           warning.panel.width, warning.panel.height);
        case TWarningKind::PaddedWithInk:
            return Printed(Tr("warning: the picture does not fill the %ldx%ld panel and is padded "
                              "with ink; --fit scales it to fit"),
                           warning.panel.width, warning.panel.height);
        case TWarningKind::FirstFrameOnly:
            return Printed(Tr("warning: %ld frames; the first is used; --frames takes all"),
                           warning.count);
        case TWarningKind::OrientationNotApplied:
            return Printed(Tr("warning: the EXIF orientation %ld is not applied; "
                              "--exif-orientation turns the picture as it says"),
                           warning.count);
        case TWarningKind::MissingGlyph:
            return FormatMessage(Tr("no installed font has the character %s"),
                                 CodeName(static_cast<char32_t>(warning.count)));
    }
    return {};
}
