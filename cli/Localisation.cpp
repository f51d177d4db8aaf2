#include "cli/Localisation.h"

#include <libintl.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <string_view>

#include "cli/readers/ReaderMessages.h"
#include "core/CodePage.h"
#include "core/Exception.h"

namespace {

constexpr char kDomain[] = "oled2coe";

// Marks a text for the catalogue where it is translated later.
#define N_(text) text

// The window's texts and the English they have in the catalogue, where the Japanese is their
// translation. "%s" stands where FormatMessage put the argument.
struct TKnownText {
    std::string_view japanese;
    const char* english;
};
const std::array<TKnownText, 12> kKnownTexts = {{
    {kUnknownExtensionMessage, N_("pictures with the extension .%s can't be read")},
    {kFileOpenMessage, N_("can't open the file %s")},
    {kStreamReadMessage, N_("error reading from the stream")},
    {kBadBitmapMessage, N_("the bitmap image is not valid")},
    {kBadIconMessage, N_("the icon image is not valid")},
    {kBadMetafileMessage, N_("the metafile is not valid")},
    {kCanvasNeedsBitmapMessage, N_("the image can be changed only while it holds a bitmap")},
    {kCoeCreateMessage, N_("can't create the file %s")},
    {kCoeWriteMessage, N_("can't write to the file %s")},
    {kBadPngMessage, N_("the PNG image is not valid")},
    {kBadJpegMessage, N_("the JPEG image is not valid")},
    {kBadGifMessage, N_("the GIF image is not valid")},
}};

// The translated text when the message is one of the known ones, else the message as it is.
std::string Translated(const std::string& message) {
    for (const TKnownText& known : kKnownTexts) {
        const auto mark = known.japanese.find("%s");
        if (mark == std::string_view::npos) {
            if (message == known.japanese) return Tr(known.english);
            continue;
        }
        const std::string_view before = known.japanese.substr(0, mark);
        const std::string_view after = known.japanese.substr(mark + 2);
        const std::string_view text = message;
        if (text.size() >= before.size() + after.size() && text.starts_with(before) &&
            text.ends_with(after)) {
            const std::string_view argument =
                text.substr(before.size(), text.size() - before.size() - after.size());
            return FormatMessage(Tr(known.english), argument);
        }
    }
    return message;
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

}  // namespace

const char* Tr(const char* text) { return dgettext(kDomain, text); }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
    return dngettext(kDomain, singular, plural, count);
}

void SetUpLocalisation() {
    // Only what the program's texts depend on: the language of the messages (ours and the
    // system's reasons) and their character set. Every further category costs a start-up the
    // reading of its locale file, and a C locale by any name needs none.
    if (!PlainlyC("LC_CTYPE") || !PlainlyC("LC_MESSAGES") || *Environment("LANGUAGE")) {
        std::setlocale(LC_CTYPE, "");
        std::setlocale(LC_MESSAGES, "");
    }
    bindtextdomain(kDomain, CatalogueFolder().c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
}

std::string ShownMessage(const std::exception& error) {
    const auto* known = dynamic_cast<const Exception*>(&error);
    if (!known) return error.what();
    std::string shown = Translated(known->Message());
    if (!known->Reason().empty()) shown += " (" + known->Reason() + ")";
    return shown;
}
