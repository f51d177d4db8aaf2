#include "core/Exception.h"

#include <cerrno>
#include <cstring>

std::string SystemErrorText(int error) {
    switch (error) {
        case ENOENT:
            return N_("No such file or directory");
        case EACCES:
            return N_("Permission denied");
        case EPERM:
            return N_("Operation not permitted");
        case EISDIR:
            return N_("Is a directory");
        case ENOTDIR:
            return N_("Not a directory");
        case ENOSPC:
            return N_("No space left on device");
        case EDQUOT:
            return N_("Disk quota exceeded");
        case EMFILE:
            return N_("Too many open files");
        case ENFILE:
            return N_("Too many open files in system");
        case EROFS:
            return N_("Read-only file system");
        case ELOOP:
            return N_("Too many levels of symbolic links");
        case ENAMETOOLONG:
            return N_("File name too long");
        case EEXIST:
            return N_("File exists");
        case EXDEV:
            return N_("Invalid cross-device link");
        case EIO:
            return N_("Input/output error");
        case EBUSY:
            return N_("Device or resource busy");
        case ETXTBSY:
            return N_("Text file busy");
        case EINVAL:
            return N_("Invalid argument");
        case ENOMEM:
            return N_("Cannot allocate memory");
        case EFBIG:
            return N_("File too large");
        case EOPNOTSUPP:
            return N_("Operation not supported");
        default:
            return std::strerror(error);
    }
}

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
