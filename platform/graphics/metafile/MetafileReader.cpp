// TMetafile: which of the two forms a file is comes from its first four bytes, never from its
// extension. A Windows metafile without the placeable header is refused: it states no size, and
// the picture is shown at its own size.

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

void TMetafile::LoadFromBytes(std::span<const std::uint8_t> bytes, const TLoadOptions&) {
    TByteCursor in(bytes, [] { ThrowReadError("header cut short"); });
    const std::uint32_t key = in.U32();
    bool enhanced = false;
    auto list = std::make_unique<TMetaDisplayList>();
    if (key == metafile::kPlaceableKey) {
        *list = metafile::ReadPlaceableWmf(bytes);
    } else if (key == metafile::kEmrHeader) {
        *list = metafile::ReadEmf(bytes);
        enhanced = true;
    } else {
        ThrowInvalidGraphic(TMessage::BadMetafile, "not a placeable or enhanced metafile");
    }
    list_ = std::move(list);
    enhanced_ = enhanced;
    Changed();
}
