#pragma once

#include <exception>
#include <string>

#include "platform/input/Input.h"

// The program's own texts (usage, warnings, its errors) in the locale's language. Tr marks a text
// for the message catalogue and gives its translation.
const char* Tr(const char* text);
// The singular or plural form for count, translated.
const char* TrPlural(const char* singular, const char* plural, unsigned long count);

// Takes the locale from the environment and opens the program's message catalogue, which is
// installed beside the program (share/locale under the folder above the program's own).
void SetUpLocalisation();

// A failure as the command line reports it: its message in the locale's language, then the
// reason in brackets when there is one.
std::string ShownMessage(const std::exception& error);

// A warning about a picture in the locale's language, without the program's name in front.
std::string WarningText(const TWarning& warning);
