// The browser build links HarfBuzz in: the shaper's loader finds its functions in the module
// instead of a shared library.
#pragma once

#define dlopen WebHarfBuzzOpen
#define dlsym WebHarfBuzzSymbol

extern "C" void* WebHarfBuzzOpen(const char* file, int mode);
extern "C" void* WebHarfBuzzSymbol(void* library, const char* name);
