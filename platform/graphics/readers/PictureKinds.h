#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/Messages.h"
#include "platform/graphics/Graphics.h"

class TByteSource;
class TImageSink;

// Every picture kind the programs read, behind one table: the only place that binds an extension
// or a signature to a reader.
enum class TPictureKind { Bitmap, Icon, Metafile, Png, Jpeg, Gif };

// What a reader is asked for: how much of a bitmap to keep, and whether every frame of an
// animation or the first only.
struct TReadRequest {
    TLoadOptions keep;
    bool allFrames = false;
};

struct TPictureReader {
    TPictureKind kind;
    std::span<const std::string_view> extensions;  // lower case, without the dot
    bool (*hasSignature)(std::span<const std::uint8_t> head);
    TMessage badFile;  // what a file of the kind with bad content is told with
    // The window's own kinds are read as graphics it shows; nullptr for the others.
    std::unique_ptr<TGraphic> (*newGraphic)();
    // The picture's images as they show, straight alpha. Failures are the Exception family's.
    std::vector<TArgbImage> (*read)(TByteSource& source, const TReadRequest& request);
    // The same streamed into the sink, one image a frame (its Open, pixels, End), decoding no
    // more than the part the sink's Open asks for where the kind allows it, and refusing a
    // picture above the sink's pixel budget before decoding it. Returns the number of images
    // the file holds (frames not asked for are counted, not shown).
    int (*stream)(TByteSource& source, const TReadRequest& request, TImageSink& sink);

    bool WindowKind() const { return newGraphic != nullptr; }
};

// The longest head any signature needs.
inline constexpr std::size_t kSignatureLength = 44;

enum class TReaderSet {
    Window,  // bitmaps, icons and metafiles: the window's four extensions
    All,
};

std::span<const TPictureReader> PictureReaders();

// The reader of an extension (without the dot, case ignored) within the set, or nullptr.
const TPictureReader* ReaderForExtension(std::string_view extension, TReaderSet set);
// The reader whose signature the file's first bytes carry, or nullptr.
const TPictureReader* ReaderForSignature(std::span<const std::uint8_t> head);
