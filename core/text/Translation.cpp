/*
 * Passes texts through a pair of process-wide translators, or returns them as written while none
 * is set.
 */
#include "core/text/Translation.h"

namespace {

TTranslator gTranslator = nullptr;
TPluralTranslator gPluralTranslator = nullptr;

}  // namespace

void SetTranslator(TTranslator translator, TPluralTranslator pluralTranslator) {
    gTranslator = translator;
    gPluralTranslator = pluralTranslator;
}

const char* Tr(const char* text) { return gTranslator ? gTranslator(text) : text; }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
    if (gPluralTranslator) return gPluralTranslator(singular, plural, count);
    // Without a translator only 1 takes the singular; 0 takes the plural.
    return count == 1 ? singular : plural;
}
