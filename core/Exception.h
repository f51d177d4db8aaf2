#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The exception family: every failure that reaches the user is one of these, carrying the text the
// user is shown (UTF-8). A refusal may also carry a reason: a short English code of what exactly
// was wrong, for tests and for the command line's report, never shown in the window.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}
    std::string Message() const { return what(); }
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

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

// A file that ends before what it promises is complete, or can't be read.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be created or opened for writing.
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// Writing, flushing, closing or replacing an output file failed.
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// A COE text that is not a memory image of the display. Line() is the line of the text where the
// fault is (1 for the first); the message says what is wrong there and quotes the value.
class ECoeFormatError : public Exception {
public:
    ECoeFormatError(int line, const std::string& message) : Exception(message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// The texts the user is shown; "%s" stands for the argument FormatMessage fills in.
inline constexpr std::string_view kUnknownExtensionMessage =
    "拡張子 .%s の画像形式は処理できません";
inline constexpr std::string_view kFileOpenMessage = "ファイル %s は開けません";
inline constexpr std::string_view kStreamReadMessage = "ストリームからの読み込みエラー";
inline constexpr std::string_view kBadBitmapMessage = "ビットマップイメージが不正です";
inline constexpr std::string_view kBadIconMessage = "アイコンイメージが不正です";
inline constexpr std::string_view kBadMetafileMessage = "メタファイルが不正です";
inline constexpr std::string_view kCanvasNeedsBitmapMessage =
    "ビットマップを持っている時のみイメージの変更が可能です";
inline constexpr std::string_view kCoeCreateMessage = "ファイル %s を作成できません";
inline constexpr std::string_view kCoeWriteMessage = "ファイル %s に書き込めません";

std::string FormatMessage(std::string_view pattern, std::string_view argument);

// One raising helper a class. `message` is the user's text as it stands (already formatted);
// helpers that take a path format the class's own text with it.
[[noreturn]] void ThrowInvalidGraphic(std::string_view message, std::string_view reason = {});
[[noreturn]] void ThrowInvalidOperation(std::string_view message, std::string_view reason = {});
[[noreturn]] void ThrowFOpenError(std::string_view path, std::string_view reason = {});
[[noreturn]] void ThrowReadError(std::string_view reason = {},
                                 std::string_view message = kStreamReadMessage);
[[noreturn]] void ThrowFCreateError(std::string_view path, std::string_view reason = {});
[[noreturn]] void ThrowWriteError(std::string_view path, std::string_view reason = {});
