#pragma once

// The texts a front end shows in the locale's language: a front end with a message catalogue
// hands its translators in once at the start; without them the texts stay the English ones, as
// written (a library, a browser).
using TTranslator = const char* (*)(const char* text);
using TPluralTranslator = const char* (*)(const char* singular, const char* plural,
                                          unsigned long count);
void SetTranslator(TTranslator translator, TPluralTranslator pluralTranslator);

// The text translated; Tr also marks it for the catalogue.
const char* Tr(const char* text);
// The singular or plural form for count, translated.
const char* TrPlural(const char* singular, const char* plural, unsigned long count);
