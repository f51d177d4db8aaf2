#pragma once

// The program's own texts (usage, warnings, its errors) in the locale's language. Tr marks a text
// for the message catalogue and gives its translation.
const char* Tr(const char* text);

// Takes the locale from the environment and opens the program's message catalogue.
void SetUpLocalisation();
