// The library's version, its ABI namespace and its export mark. The build reads the version from
// here (the top CMakeLists.txt), so the header a program compiles against and the library it links
// can't disagree.
#pragma once

#define OLEDCOE_VERSION_MAJOR 1
#define OLEDCOE_VERSION_MINOR 0
#define OLEDCOE_VERSION_PATCH 0
#define OLEDCOE_VERSION_STRING "1.0.0"
// One number to compare: 10203 for 1.2.3.
#define OLEDCOE_VERSION \
    (OLEDCOE_VERSION_MAJOR * 10000 + OLEDCOE_VERSION_MINOR * 100 + OLEDCOE_VERSION_PATCH)

// What the shared library exports. On ELF every name in the public namespace is exported (the
// library is built with hidden visibility, so nothing else is); a Windows DLL needs the mark on
// each declaration: OLEDCOE_BUILDING_DLL while building it, OLEDCOE_DLL when using it.
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(OLEDCOE_BUILDING_DLL)
#define OLEDCOE_API __declspec(dllexport)
#elif defined(OLEDCOE_DLL)
#define OLEDCOE_API __declspec(dllimport)
#else
#define OLEDCOE_API
#endif
#define OLEDCOE_NAMESPACE_API
#else
#define OLEDCOE_API __attribute__((visibility("default")))
#define OLEDCOE_NAMESPACE_API OLEDCOE_API
#endif

// The ABI namespace, inline so that users write oledcoe::Name while the linker sees the major
// version: a program built against one major version never links silently against another.
#define OLEDCOE_ABI_NAMESPACE OLEDCOE_ABI_NAMESPACE_OF(OLEDCOE_VERSION_MAJOR)
#define OLEDCOE_ABI_NAMESPACE_OF(major) OLEDCOE_ABI_NAMESPACE_PASTE(v, major)
#define OLEDCOE_ABI_NAMESPACE_PASTE(v, major) v##major
#define OLEDCOE_BEGIN_NAMESPACE \
    namespace oledcoe {         \
    inline namespace OLEDCOE_ABI_NAMESPACE OLEDCOE_NAMESPACE_API {
#define OLEDCOE_END_NAMESPACE \
    }                         \
    }
