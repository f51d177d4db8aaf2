#include "core/convert/Localisation.h"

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
#include "platform/process/Process.h"

namespace {

constexpr char kDomain[] = "oled2coe";

TPreviewCells gPreviewCells = kBlockCells;

// The blocks in the character set; the texts live as long as the program.
TPreviewCells PreviewCellsIn(const std::string& codeset) {
    static std::string both, upper, lower, light, medium, dark;
    const auto converted = [&codeset](std::string_view utf8, std::string& text) {
        const std::optional<std::string> inSet = InCharacterSet(codeset, utf8);
        if (inSet) text = *inSet;
        return inSet.has_value();
    };
    const bool all = converted(kBlockCells.both, both) && converted(kBlockCells.upper, upper) &&
                     converted(kBlockCells.lower, lower);
    if (!all) return kAsciiCells;
    // A set with the blocks may lack the shades: then ASCII's shades beside its blocks.
    const bool shades = converted(kBlockCells.light, light) &&
                        converted(kBlockCells.medium, medium) && converted(kBlockCells.dark, dark);
    if (!shades)
        return {both, upper, lower, kAsciiCells.light, kAsciiCells.medium, kAsciiCells.dark};
    return {both, upper, lower, light, medium, dark};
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

void SetUpLocalisation(std::string (*catalogueFolder)()) {
    const std::optional<std::string> characterSet = StartCatalogue(kDomain, catalogueFolder);
    if (!characterSet) return;
    SetTranslator([](const char* text) -> const char* { return CatalogueText(kDomain, text); },
                  [](const char* singular, const char* plural, unsigned long count) -> const char* {
                      return CataloguePlural(kDomain, singular, plural, count);
                  });
    // Any character set but UTF-8 (and the C locale's ASCII) gets the translations converted,
    // and the blocks when it has them. A path stays the user's bytes.
    if (!characterSet->empty()) gPreviewCells = PreviewCellsIn(*characterSet);
}

std::string ShownMessage(const std::exception& error) {
    const auto* known = dynamic_cast<const Exception*>(&error);
    if (!known) return error.what();
    const std::string pattern(EnglishText(known->Id()));
    std::string shown = FormatMessage(Tr(pattern.c_str()), known->Arguments());
    if (!known->Reason().empty()) shown += " (" + ShownReason(known->Reason()) + ")";
    return shown;
}
