#pragma once

#include <string>

#include "core/Exception.h"

// A font failure: one of the fonts' message ids (core/Messages.h) and the one thing it names (a
// file, a font name, a range).
class EFontError : public Exception {
public:
    EFontError(TMessage id, std::string argument, std::string reason = {})
        : Exception(id, {std::move(argument)}, std::move(reason)) {}
    const std::string& Argument() const { return Arguments().front(); }
};
