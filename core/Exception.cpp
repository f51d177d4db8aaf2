#include "core/Exception.h"

std::string FormatMessage(std::string_view pattern, std::string_view argument) {
    const auto at = pattern.find("%s");
    if (at == std::string_view::npos) return std::string(pattern);
    std::string text;
    text.reserve(pattern.size() + argument.size());
    text.append(pattern.substr(0, at)).append(argument).append(pattern.substr(at + 2));
    return text;
}

void ThrowInvalidGraphic(std::string_view message, std::string_view reason) {
    throw EInvalidGraphic(std::string(message), std::string(reason));
}

void ThrowInvalidOperation(std::string_view message, std::string_view reason) {
    throw EInvalidOperation(std::string(message), std::string(reason));
}

void ThrowFOpenError(std::string_view path, std::string_view reason) {
    throw EFOpenError(FormatMessage(kFileOpenMessage, path), std::string(reason));
}

void ThrowReadError(std::string_view reason, std::string_view message) {
    throw EReadError(std::string(message), std::string(reason));
}

void ThrowFCreateError(std::string_view path, std::string_view reason) {
    throw EFCreateError(FormatMessage(kCoeCreateMessage, path), std::string(reason));
}

void ThrowWriteError(std::string_view path, std::string_view reason) {
    throw EWriteError(FormatMessage(kCoeWriteMessage, path), std::string(reason));
}
