#pragma once

#include <exception>
#include <string>

#include "core/convert/Engine.h"
#include "core/convert/PreviewText.h"
#include "core/text/Translation.h"

// The program's own texts (usage, warnings, its errors) in the locale's language: Tr marks a text
// for the message catalogue and gives its translation, from the catalogue SetUpLocalisation opens.

// Takes the locale from the environment and opens oled2coe's message catalogue ("oled2coe.mo") in
// the folder `catalogueFolder()` names (the language's LC_MESSAGES folder below it). Under a
// locale whose character set is neither UTF-8 nor plain ASCII (ja_JP.eucJP, ja_JP.SJIS) the
// translations come out in that set; elsewhere the program's texts are UTF-8, as written.
void SetUpLocalisation(std::string (*catalogueFolder)());

// The preview's cells in the locale's character set: the blocks, or plain ASCII where it has none.
const TPreviewCells& PreviewCells();

// A failure as the command line reports it: its message in the locale's language, then the
// reason in brackets when there is one.
std::string ShownMessage(const std::exception& error);
