#include "cli/Localisation.h"

#include <libintl.h>

#include <clocale>

namespace {
constexpr char kDomain[] = "oled2coe";
}

const char* Tr(const char* text) { return dgettext(kDomain, text); }

void SetUpLocalisation() { std::setlocale(LC_ALL, ""); }
