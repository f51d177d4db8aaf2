// The locale's code page, from the C library's locales; on Windows the process room answers.
#include <langinfo.h>
#include <locale.h>

#include <string_view>

#include "core/CodePage.h"

namespace {

// True when the locale's name alone shows it has no double-byte charset: the C locale, or a name
// that spells out such a charset ("en_US.UTF-8"). Loading it, about a tenth of a millisecond at
// every start, would tell no more.
bool PlainlySingleByte(std::string_view name) {
    if (name == "C" || name == "POSIX") return true;
    const auto dot = name.find('.');
    if (dot == std::string_view::npos || name.find('/') != std::string_view::npos) return false;
    const std::string_view charset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    return !charset.empty() && CodePageOfCharset(charset) == TCodePage::SingleByte;
}

}  // namespace

TCodePage SystemCodePage() {
    // A locale object of our own, so that looking leaves the process's locale as it was.
    static const TCodePage codePage = [] {
        if (PlainlySingleByte(LocaleNameFromEnvironment("LC_CTYPE"))) return TCodePage::SingleByte;
        const locale_t userLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        if (userLocale == static_cast<locale_t>(0)) return TCodePage::SingleByte;
        const TCodePage found = CodePageOfCharset(nl_langinfo_l(CODESET, userLocale));
        freelocale(userLocale);
        return found;
    }();
    return codePage;
}
