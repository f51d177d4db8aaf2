// The maths functions the program's libraries call (PNG gamma tables, metafile geometry and
// drawing, HarfBuzz's synthetic slant), taken from the system's maths library when one of them is
// first called instead of at every start: the loader's mapping and relocation of that library cost
// a conversion of a small bitmap, which needs none of them, nine system calls, a tenth of its page
// faults and 20 000 instructions. They are the library's own functions, so every result is the same
// to the bit. A maths function not listed here makes the link take the library again at start-up
// (and the start-up test say so).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void* MathFunction(const char* name) {
    static void* const library = ::dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    void* const function = library ? ::dlsym(library, name) : nullptr;
    if (!function) {
        // Only a broken system lacks its C library's maths library; nothing can go on without it.
        std::fprintf(stderr, "oled2coe: libm.so.6: %s: %s\n", name, ::dlerror());
        std::abort();
    }
    return function;
}

template <typename TFunction>
TFunction* Function(const char* name) {
    return reinterpret_cast<TFunction*>(MathFunction(name));
}

}  // namespace

extern "C" {

double acos(double x) {
    static auto* const real = Function<double(double)>("acos");
    return real(x);
}

float atanf(float x) {
    static auto* const real = Function<float(float)>("atanf");
    return real(x);
}

double atan2(double y, double x) {
    static auto* const real = Function<double(double, double)>("atan2");
    return real(y, x);
}

double cos(double x) {
    static auto* const real = Function<double(double)>("cos");
    return real(x);
}

double floor(double x) {
    static auto* const real = Function<double(double)>("floor");
    return real(x);
}

double fmod(double x, double y) {
    static auto* const real = Function<double(double, double)>("fmod");
    return real(x, y);
}

double frexp(double x, int* exponent) {
    static auto* const real = Function<double(double, int*)>("frexp");
    return real(x, exponent);
}

double hypot(double x, double y) {
    static auto* const real = Function<double(double, double)>("hypot");
    return real(x, y);
}

double ldexp(double x, int exponent) {
    static auto* const real = Function<double(double, int)>("ldexp");
    return real(x, exponent);
}

long long llround(double x) {
    static auto* const real = Function<long long(double)>("llround");
    return real(x);
}

long lround(double x) {
    static auto* const real = Function<long(double)>("lround");
    return real(x);
}

double modf(double x, double* whole) {
    static auto* const real = Function<double(double, double*)>("modf");
    return real(x, whole);
}

double pow(double x, double y) {
    static auto* const real = Function<double(double, double)>("pow");
    return real(x, y);
}

double round(double x) {
    static auto* const real = Function<double(double)>("round");
    return real(x);
}

double sin(double x) {
    static auto* const real = Function<double(double)>("sin");
    return real(x);
}

void sincos(double x, double* sine, double* cosine) {
    static auto* const real = Function<void(double, double*, double*)>("sincos");
    real(x, sine, cosine);
}

float tanf(float x) {
    static auto* const real = Function<float(float)>("tanf");
    return real(x);
}

double sqrt(double x) {
    static auto* const real = Function<double(double)>("sqrt");
    return real(x);
}

}  // extern "C"
