/*
 * Decodes PPM and PNG files into images that tests can compare with a reader's result. Both public
 * functions give pixels as 0xAARRGGBB, whatever the byte order in the file. ReadPpm goes through
 * ReadPnm twice, for the colours and then for the optional alpha file, while ReadPng leaves the
 * decoding to libpng.
 */
#include "tests/graphics/ReferenceImages.h"

#include <png.h>

#include <fstream>

#include "tests/fixtures/TestSupport.h"

namespace {

// The samples of a binary PNM of the given magic, one or three per pixel.
std::optional<std::vector<std::uint8_t>> ReadPnm(const std::filesystem::path& file,
                                                 const char* expectedMagic, int& width,
                                                 int& height) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    // A maximum of 255 means one byte per sample, which the size below relies on.
    if (!(in >> magic >> width >> height >> maxValue) || magic != expectedMagic || maxValue != 255)
        return {};
    in.get();  // the single whitespace byte before the samples
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(width) * height *
                                      (magic == "P6" ? 3 : 1));
    if (!in.read(reinterpret_cast<char*>(samples.data()),
                 static_cast<std::streamsize>(samples.size())))
        return {};
    return samples;
}

}  // namespace

std::optional<TArgbImage> ReadPpm(const std::filesystem::path& file) {
    int width = 0, height = 0;
    const auto rgb = ReadPnm(file, "P6", width, height);
    if (!rgb) return {};
    TArgbImage image{width, height,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // The file stores red first: bytes 1, 2, 3 become 0xFF010203.
        image.pixels[i] = 0xFF000000u | (std::uint32_t{(*rgb)[i * 3]} << 16) |
                          (std::uint32_t{(*rgb)[i * 3 + 1]} << 8) | (*rgb)[i * 3 + 2];
    }
    std::filesystem::path alphaFile = file;
    // Only the last extension is replaced, so "a.ppm" leads to "a.alpha.pgm".
    alphaFile.replace_extension(".alpha.pgm");
    int alphaWidth = 0, alphaHeight = 0;
    const auto alpha = ReadPnm(alphaFile, "P5", alphaWidth, alphaHeight);
    // An alpha file that is missing, unreadable or of another size is ignored, and the image stays
    // opaque.
    if (alpha && alphaWidth == width && alphaHeight == height) {
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            image.pixels[i] = (image.pixels[i] & 0xFFFFFF) | (std::uint32_t{(*alpha)[i]} << 24);
        }
    }
    return image;
}

std::optional<TArgbImage> ReadPng(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    png_image png{};
    // libpng checks the version, so it must be set before the first call.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return {};
    // The format is set between the two read calls: PNG_IMAGE_SIZE depends on it, and here it
    // means four bytes per pixel.
    png.format = PNG_FORMAT_BGRA;
    std::vector<std::uint8_t> samples(PNG_IMAGE_SIZE(png));
    const bool ok = png_image_finish_read(&png, nullptr, samples.data(), 0, nullptr) != 0;
    TArgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    png_image_free(&png);
    if (!ok) return {};
    image.pixels.resize(samples.size() / 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint8_t* p = &samples[i * 4];
        // Bytes 3, 2, 1, 255 become 0xFF010203. Alpha is widened to unsigned first, because a
        // value of 128 or more shifted by 24 doesn't fit an int.
        image.pixels[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
    }
    return image;
}
