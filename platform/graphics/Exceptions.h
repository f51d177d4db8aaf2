#pragma once

#include <string_view>

#include "core/Exception.h"

// The exception family of the desktop layer. `Exception`, `EFCreateError` and `EWriteError` come
// from the core, which raises them itself.

// Ends a command silently: the exception display shows nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

// A picture file whose kind is unknown or whose content is bad.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// An operation the object's state does not allow.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A file that can't be opened for reading.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

// A file that ends before a fixed-size structure is complete.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr std::string_view kUnknownExtensionMessage =
    "拡張子 .%s の画像形式は処理できません";
inline constexpr std::string_view kFileOpenMessage = "ファイル %s は開けません";
inline constexpr std::string_view kStreamReadMessage = "ストリームからの読み込みエラー";
inline constexpr std::string_view kBadBitmapMessage = "ビットマップイメージが不正です";
inline constexpr std::string_view kBadIconMessage = "アイコンイメージが不正です";
inline constexpr std::string_view kBadMetafileMessage = "メタファイルが不正です";
inline constexpr std::string_view kCanvasNeedsBitmapMessage =
    "ビットマップを持っている時のみイメージの変更が可能です";
