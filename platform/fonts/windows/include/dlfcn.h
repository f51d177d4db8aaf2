#pragma once

// Windows has no shared HarfBuzz to load: it is linked into the program, and these stand in for
// the loader's calls by finding its functions in a table (LinkedHarfBuzz.cpp).

#define RTLD_LAZY 1
#define RTLD_LOCAL 0

void* dlopen(const char* library, int flags);
void* dlsym(void* library, const char* name);
