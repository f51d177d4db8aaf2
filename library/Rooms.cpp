// What the API's files share, outside the public namespace so that it stays the library's own.
#include "library/Rooms.h"

#include "core/convert/Arguments.h"

// The code of a failure the rooms raise, by its message.
oledcoe::ErrorCode ApiCodeOf(const Exception& failure) {
    using oledcoe::ErrorCode;
    // The type is tested before the message, so an EUsageError gives Usage whatever id it carries.
    if (dynamic_cast<const EUsageError*>(&failure)) return ErrorCode::Usage;
    const TMessage id = failure.Id();
    // Single ids are matched ahead of the ranges below, so an id listed here keeps its code even
    // if it also lies inside a range.
    switch (id) {
        case TMessage::Text:
            return ErrorCode::Other;
        case TMessage::UnknownExtension:
        case TMessage::NoExtension:
        case TMessage::NotAPicture:
            return ErrorCode::UnknownKind;
        case TMessage::FileOpen:
            return ErrorCode::FileOpen;
        case TMessage::StreamRead:
            return ErrorCode::FileRead;
        case TMessage::FileCreate:
            return ErrorCode::FileCreate;
        case TMessage::FileWrite:
            return ErrorCode::FileWrite;
        case TMessage::OutOfMemory:
            return ErrorCode::OutOfMemory;
        case TMessage::MemoryFileTooLarge:
        case TMessage::PictureTooLarge:
        case TMessage::TooManyFrames:
        case TMessage::PipedPictureTooLarge:
        case TMessage::LvglTooLarge:
            return ErrorCode::TooLarge;
        default:
            break;
    }
    // The ranges include both ends and rest on the declaration order of TMessage: an id added
    // between two ends takes that range's code with no edit here, and reordering can change codes
    // silently.
    if (id >= TMessage::BadBitmap && id <= TMessage::CanvasNeedsBitmap)
        return ErrorCode::BadPicture;
    if (id >= TMessage::NotAFont && id <= TMessage::TooManyGlyphs) return ErrorCode::Font;
    if (id >= TMessage::CommentNotClosed && id <= TMessage::CNoValues)
        return ErrorCode::BadMemoryFile;
    return ErrorCode::Other;
}

// Rows are joined without padding, so cell (x, y) lands at ink[y * width + x]; in a 3 by 2 grid,
// row 1 starts at index 3.
oledcoe::InkGrid ApiGridOf(const TInkGrid& grid) {
    oledcoe::InkGrid out{grid.Width(), grid.Height(), {}};
    // Widened before multiplying, so the product is not computed in int.
    out.ink.reserve(static_cast<std::size_t>(grid.Width()) *
                    static_cast<std::size_t>(grid.Height()));
    for (int y = 0; y < grid.Height(); ++y)
        out.ink.insert(out.ink.end(), grid.Row(y), grid.Row(y) + grid.Width());
    return out;
}
