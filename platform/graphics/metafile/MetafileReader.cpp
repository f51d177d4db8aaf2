// TMetafile: which of the two forms a file is comes from its first four bytes, never from its
// extension. A Windows metafile without the placeable header is refused: it states no size, and
// the picture is shown at its own size.

#include <limits>
#include <memory>

#include "core/Exception.h"
#include "platform/graphics/ByteCursor.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/MetafileReaders.h"

TMetafile::TMetafile() : list_(std::make_unique<TMetaDisplayList>()) {}

TMetafile::~TMetafile() = default;

int TMetafile::Width() const { return list_->width; }
int TMetafile::Height() const { return list_->height; }

TMetaDisplayList metafile::ReadMetafile(std::span<const std::uint8_t> bytes, std::size_t listBytes,
                                        bool* enhanced) {
    TByteCursor in(bytes, [] { ThrowReadError("header cut short"); });
    const std::uint32_t key = in.U32();
    if (enhanced) *enhanced = key == kEmrHeader;
    if (key == kPlaceableKey) return ReadPlaceableWmf(bytes, listBytes);
    if (key == kEmrHeader) return ReadEmf(bytes, listBytes);
    ThrowInvalidGraphic(TMessage::BadMetafile, "not a placeable or enhanced metafile");
}

void TMetafile::LoadFromBytes(std::span<const std::uint8_t> bytes, const TLoadOptions&) {
    bool enhanced = false;
    // The window keeps to the reader's item and point budgets only.
    auto list = std::make_unique<TMetaDisplayList>(
        metafile::ReadMetafile(bytes, std::numeric_limits<std::size_t>::max(), &enhanced));
    list_ = std::move(list);
    enhanced_ = enhanced;
    Changed();
}
