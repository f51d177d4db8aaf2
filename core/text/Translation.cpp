#include "core/text/Translation.h"

namespace {

TTranslator gTranslator = nullptr;

}  // namespace

void SetTranslator(TTranslator translator) { gTranslator = translator; }

const char* Tr(const char* text) { return gTranslator ? gTranslator(text) : text; }
