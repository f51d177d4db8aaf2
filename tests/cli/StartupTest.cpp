// What oled2coe's start-up leaves out must not change what it does: the maths functions it takes
// from the system's maths library on their first call are that library's own, bit for bit; the
// program needs no shared library at start-up but the C library; and the locales under which it
// skips the message catalogue's set-up are those whose messages are its own English texts.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"

// The functions of MathOnDemand.cpp, compiled into this test; declared here without <cmath>, so
// that each call below reaches them and is no built-in the compiler works out itself.
extern "C" {
double atan2(double, double);
double floor(double);
double fmod(double, double);
double frexp(double, int*);
long long llround(double);
double modf(double, double*);
double pow(double, double);
double round(double);
void sincos(double, double*, double*);
double sqrt(double);
}

namespace {

template <typename TFunction>
TFunction* LibraryFunction(const char* name) {
    static void* const library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    return reinterpret_cast<TFunction*>(library ? dlsym(library, name) : nullptr);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr std::array kValues{0.0,    -0.0,  0.5,  -0.5,  1.0,  -1.0,  2.5,    -2.5,    3.75,
                             1e-310, 1e300, 7.0,  -7e15, 0.1,  1.0e9, 4.5e15, -1e-5,   0.9999,
                             kInf,   -kInf, kNan, 2.0,   -3.0, 1e-3,  9e18,   -9.3e18, 123.456};

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// One call of ours and one of the library's with the same arguments, compared by their bits and
// by the errno each leaves.
template <typename TCall>
void ExpectSame(const char* name, double x, double y, TCall call) {
    errno = 0;
    const auto ours = call(true);
    const int oursErrno = errno;
    errno = 0;
    const auto library = call(false);
    EXPECT_EQ(ours, library) << name << "(" << x << ", " << y << ")";
    EXPECT_EQ(oursErrno, errno) << name << "(" << x << ", " << y << ")";
}

using TUnary = double(double);
using TBinary = double(double, double);

TEST(StartUp, MathFunctionsGiveTheMathsLibrarysOwnResults) {
    const std::pair<const char*, TBinary*> binaries[] = {
        {"atan2", &atan2}, {"fmod", &fmod}, {"pow", &pow}};
    const std::pair<const char*, TUnary*> unaries[] = {
        {"floor", &floor}, {"round", &round}, {"sqrt", &sqrt}};
    long long (*const ourLlround)(double) = &llround;
    double (*const ourFrexp)(double, int*) = &frexp;
    double (*const ourModf)(double, double*) = &modf;
    void (*const ourSincos)(double, double*, double*) = &sincos;
    for (const double x : kValues) {
        for (const double y : kValues) {
            for (const auto& [name, ours] : binaries) {
                ExpectSame(name, x, y, [&, name = name, ours = ours](bool useOurs) {
                    return Bits((useOurs ? ours : LibraryFunction<TBinary>(name))(x, y));
                });
            }
        }
        for (const auto& [name, ours] : unaries) {
            ExpectSame(name, x, 0, [&, name = name, ours = ours](bool useOurs) {
                return Bits((useOurs ? ours : LibraryFunction<TUnary>(name))(x));
            });
        }
        ExpectSame("llround", x, 0, [&](bool useOurs) {
            return (useOurs ? ourLlround : LibraryFunction<long long(double)>("llround"))(x);
        });
        ExpectSame("frexp", x, 0, [&](bool useOurs) {
            int exponent = -12345;
            const double fraction =
                (useOurs ? ourFrexp : LibraryFunction<double(double, int*)>("frexp"))(x, &exponent);
            return std::pair{Bits(fraction), exponent};
        });
        ExpectSame("modf", x, 0, [&](bool useOurs) {
            double whole = -1;
            const double fraction =
                (useOurs ? ourModf : LibraryFunction<double(double, double*)>("modf"))(x, &whole);
            return std::pair{Bits(fraction), Bits(whole)};
        });
        ExpectSame("sincos", x, 0, [&](bool useOurs) {
            double sine = -2, cosine = -2;
            (useOurs ? ourSincos : LibraryFunction<void(double, double*, double*)>("sincos"))(
                x, &sine, &cosine);
            return std::pair{Bits(sine), Bits(cosine)};
        });
    }
}

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> buffer{};
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append(buffer.data(), got);
    pclose(pipe);
    return output;
}

TEST(StartUp, TheProgramNeedsNoSharedLibraryButTheCLibrary) {
#ifdef OLED_SANITIZED
    GTEST_SKIP() << "sanitized builds link the shared run time their instrumentation expects";
#endif
    const std::string needed =
        Output("readelf -d '" OLED2COE_BUILT "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
    EXPECT_EQ(needed, "libc.so.6\nld-linux-x86-64.so.2\n");
}

// Nothing before main, nor the conversion of a bitmap, calls a maths function: the maths library
// stays unloaded (a static table built at start-up would load it on every run).
TEST(StartUp, ABitmapsConversionLoadsNoOtherLibrary) {
#ifdef OLED_SANITIZED
    GTEST_SKIP() << "sanitized builds link the shared run time their instrumentation expects";
#endif
    const TTempDir dir;
    const std::string picture = dir / "small.bmp";
    WriteBytes(picture, TBitmapBuilder::Rgb24(130, 40, [](int x, int y) {
                            return static_cast<TColor>((x ^ y) & 1 ? 0 : 0xFFFFFF);
                        }).File());
    const std::string loaded = Output("LD_DEBUG=files '" OLED2COE_BUILT "' '" + picture +
                                      "' 2>&1 >/dev/null | grep -o 'file=[^ ]*' | sort -u");
    EXPECT_EQ(loaded, "file=libc.so.6\n") << loaded;
    EXPECT_TRUE(std::filesystem::exists(dir / "small.coe"));
}

// A message in the language the environment asks for, the catalogue's set-up skipped or not.
TEST(StartUp, MessagesAreInTheLanguageTheEnvironmentAsksFor) {
    const struct {
        const char* environment;
        bool japanese;
    } cases[] = {
        {"LC_ALL=C", false},
        {"LC_ALL=POSIX", false},
        {"LC_ALL=C.UTF-8", false},
        {"LANG=C.UTF-8", false},
        {"LC_ALL=C LANGUAGE=ja", false},  // the C locale has no other language
        {"LC_ALL=C.UTF-8 LANGUAGE=ja", true},
        {"LANG=ja_JP.UTF-8", true},
        {"LANG=ja_JP.UTF-8 LC_MESSAGES=C", false},
        {"LC_ALL=ja_JP.UTF-8", true},
    };
    for (const auto& row : cases) {
        const std::string said = Output(
            "env -u LANG -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u "
            "LC_CTYPE " +
            std::string(row.environment) + " '" OLED2COE_BUILT "' /nonexistent/picture.bmp 2>&1");
        const bool japanese = said.find("開けません") != std::string::npos;
        const bool english = said.find("can't open the file") != std::string::npos;
        EXPECT_EQ(japanese, row.japanese) << row.environment << ": " << said;
        EXPECT_NE(japanese, english) << row.environment << ": " << said;
    }
}

}  // namespace
