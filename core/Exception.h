#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Messages.h"

// The exception family: every failure that reaches the user is one of these. It carries what to
// say as a message id and its arguments, which each front end turns into its user's text, and may
// carry a reason: a short English phrase of what exactly was wrong (the command line shows it in
// brackets, translated; the window never shows it). what() is the message in English.
class Exception : public std::runtime_error {
public:
    Exception(TMessage id, std::vector<std::string> arguments = {}, std::string reason = {})
        : std::runtime_error(FormatMessage(EnglishText(id), arguments)),
          id_(id),
          arguments_(std::move(arguments)),
          reason_(std::move(reason)) {}
    // A text the raiser has made for its user already.
    explicit Exception(const std::string& text) : Exception(TMessage::Text, {text}) {}

    TMessage Id() const { return id_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }
    const std::string& Reason() const { return reason_; }

private:
    TMessage id_;
    std::vector<std::string> arguments_;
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

// Memory that the work needs and can't be had.
class EOutOfMemory : public Exception {
public:
    EOutOfMemory() : Exception(TMessage::OutOfMemory) {}
};

// A memory file's text that is not a memory image of the display. Line() is the line of the text
// where the fault is (1 for the first); the message says what is wrong there and quotes the value.
class ECoeFormatError : public Exception {
public:
    ECoeFormatError(int line, TMessage id, std::vector<std::string> arguments = {})
        : Exception(id, std::move(arguments)), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// One raising helper a class; the helpers that take a path give it as the message's argument.
[[noreturn]] void ThrowInvalidGraphic(TMessage id, std::string_view reason = {});
[[noreturn]] void ThrowInvalidOperation(TMessage id, std::string_view reason = {});
[[noreturn]] void ThrowFOpenError(std::string_view path, std::string_view reason = {});
[[noreturn]] void ThrowReadError(std::string_view reason = {}, TMessage id = TMessage::StreamRead);
[[noreturn]] void ThrowFCreateError(std::string_view path, std::string_view reason = {});
[[noreturn]] void ThrowWriteError(std::string_view path, std::string_view reason = {});
