#include "core/Exception.h"

void ThrowInvalidGraphic(TMessage id, std::string_view reason) {
    throw EInvalidGraphic(id, {}, std::string(reason));
}

void ThrowInvalidOperation(TMessage id, std::string_view reason) {
    throw EInvalidOperation(id, {}, std::string(reason));
}

void ThrowFOpenError(std::string_view path, std::string_view reason) {
    throw EFOpenError(TMessage::FileOpen, {std::string(path)}, std::string(reason));
}

void ThrowReadError(std::string_view reason, TMessage id) {
    throw EReadError(id, {}, std::string(reason));
}

void ThrowFCreateError(std::string_view path, std::string_view reason) {
    throw EFCreateError(TMessage::FileCreate, {std::string(path)}, std::string(reason));
}

void ThrowWriteError(std::string_view path, std::string_view reason) {
    throw EWriteError(TMessage::FileWrite, {std::string(path)}, std::string(reason));
}
