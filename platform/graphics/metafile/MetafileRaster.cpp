// RasteriseMetafile draws through a module loaded on first use, so that a program converting
// bitmaps never pays for loading Qt. The module is looked for where an installation puts it
// beside the program, where it was installed, and in the build tree.

#include "platform/graphics/MetafileRaster.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/RasterModule.h"

namespace {

std::vector<std::filesystem::path> ModuleCandidates() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back(program.parent_path() / ".." / OLED_INSTALL_LIBDIR / "oledcoe" /
                             "modules" / OLED_RASTER_MODULE_NAME);
    }
    candidates.emplace_back(fs::path(OLED_INSTALL_FULL_LIBDIR) / "oledcoe" / "modules" /
                            OLED_RASTER_MODULE_NAME);
    if (const std::string built = OLED_RASTER_MODULE_BUILT; !built.empty()) {
        candidates.emplace_back(built);
    }
    return candidates;
}

// Loaded once and kept for the process's life; null when no candidate loads.
TRasteriseDisplayList LoadedRasteriser(std::string& failure) {
    static std::string loadFailure;
    static const TRasteriseDisplayList rasterise = [] {
        for (const auto& candidate : ModuleCandidates()) {
            void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!module) {
                loadFailure = ::dlerror();
                continue;
            }
            if (void* entry = ::dlsym(module, kRasteriseDisplayListSymbol)) {
                return reinterpret_cast<TRasteriseDisplayList>(entry);
            }
            ::dlclose(module);
        }
        return TRasteriseDisplayList{nullptr};
    }();
    failure = loadFailure;
    return rasterise;
}

}  // namespace

TArgbImage RasteriseMetafile(std::span<const std::uint8_t> bytes) {
    TMetafile metafile;
    metafile.LoadFromBytes(bytes);
    std::string failure;
    const TRasteriseDisplayList rasterise = LoadedRasteriser(failure);
    if (!rasterise) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "metafile drawing module missing: " + failure);
    }
    TArgbImage image;
    if (!rasterise(&metafile.DisplayList(), &image)) {
        ThrowInvalidGraphic(TMessage::BadMetafile, "metafile drawing failed");
    }
    return image;
}
