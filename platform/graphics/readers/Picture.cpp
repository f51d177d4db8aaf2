#include "platform/graphics/readers/Picture.h"

#include <new>
#include <string_view>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/readers/PictureKinds.h"

namespace {

// The message for bad content of the graphic's kind.
TMessage BadContentMessageOf(const TGraphic& graphic) {
    if (dynamic_cast<const TBitmap*>(&graphic)) return TMessage::BadBitmap;
    if (dynamic_cast<const TIcon*>(&graphic)) return TMessage::BadIcon;
    return TMessage::BadMetafile;
}

}  // namespace

void LoadGraphicFromSource(TGraphic& graphic, TByteSource& source, const TLoadOptions& options) {
    try {
        graphic.LoadFromSource(source, options);
    } catch (const std::bad_alloc&) {
        // Memory the picture's content asks for and can't be had: the content is beyond what
        // this machine can show, which the user hears as that kind's bad-picture message.
        ThrowInvalidGraphic(BadContentMessageOf(graphic), N_("out of memory"));
    }
}

std::unique_ptr<TGraphic> LoadGraphicFromFile(const std::string& path,
                                              const TLoadOptions& options) {
    const std::string_view extension = ExtractFileExt(path);
    const TPictureReader* reader = ReaderForExtension(extension, TReaderSet::Window);
    if (!reader) {
        throw EInvalidGraphic(TMessage::UnknownExtension, {std::string(extension)},
                              N_("unregistered extension"));
    }
    std::unique_ptr<TGraphic> graphic = reader->newGraphic();
    TFileSource file(path);
    LoadGraphicFromSource(*graphic, file, options);
    return graphic;
}

void TPicture::LoadFromFile(const std::string& path, const TLoadOptions& options) {
    SetGraphic(LoadGraphicFromFile(path, options));
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (graphic_) graphic_->SetOnChange([this] { Changed(); });
    Changed();
}

void TPicture::SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
