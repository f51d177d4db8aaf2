#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The root of every failure that reaches the user. The message is the text the user is shown
// (UTF-8). The rest of the family lives with the graphics layer; the two file-output errors live
// here because the COE writer raises them.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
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

// The message texts use one "%s" for their argument; this fills it in.
std::string FormatMessage(std::string_view pattern, std::string_view argument);
