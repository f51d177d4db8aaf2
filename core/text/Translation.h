#pragma once

// The texts a front end shows in the locale's language: a front end with a message catalogue
// hands its translator in once at the start; without one the texts stay the English ones, as
// written (a library, a browser).
using TTranslator = const char* (*)(const char* text);
void SetTranslator(TTranslator translator);

// The text translated; Tr also marks it for the catalogue.
const char* Tr(const char* text);
