/*
 * Pairs system error numbers with fixed English phrases, in both directions, and raises the
 * exception family with an optional reason. SystemErrorText gives a phrase that a Throw helper can
 * carry as its reason, and SystemErrorOf finds the number again from that phrase. The round trip
 * works only for errors in the table.
 */
#include "core/Exception.h"

#include <cerrno>
#include <cstring>

namespace {

// The C locale's words for the errors a file can meet, as the catalogue knows them.
constexpr struct {
    int error;
    const char* text;
} kSystemTexts[] = {
    {ENOENT, N_("No such file or directory")},
    {EACCES, N_("Permission denied")},
    {EPERM, N_("Operation not permitted")},
    {EISDIR, N_("Is a directory")},
    {ENOTDIR, N_("Not a directory")},
    {ENOSPC, N_("No space left on device")},
// Not among standard C++'s error numbers; systems without quotas have none.
#ifdef EDQUOT
    {EDQUOT, N_("Disk quota exceeded")},
#endif
    {EMFILE, N_("Too many open files")},
    {ENFILE, N_("Too many open files in system")},
    {EROFS, N_("Read-only file system")},
    {ELOOP, N_("Too many levels of symbolic links")},
    {ENAMETOOLONG, N_("File name too long")},
    {EEXIST, N_("File exists")},
    {EXDEV, N_("Invalid cross-device link")},
    {EIO, N_("Input/output error")},
    {EBUSY, N_("Device or resource busy")},
    {ETXTBSY, N_("Text file busy")},
    {EINVAL, N_("Invalid argument")},
    {ENOMEM, N_("Cannot allocate memory")},
    {EFBIG, N_("File too large")},
    {EOPNOTSUPP, N_("Operation not supported")},
};

}  // namespace

std::string SystemErrorText(int error) {
    for (const auto& known : kSystemTexts)
        if (known.error == error) return known.text;
    // This wording comes from the C library and may follow the process's locale, so SystemErrorOf
    // does not recognise it.
    return std::strerror(error);
}

// The whole text must match exactly; 0 means that the reason is none of the table's phrases.
int SystemErrorOf(std::string_view reason) {
    for (const auto& known : kSystemTexts)
        if (reason == known.text) return known.error;
    return 0;
}

void ThrowInvalidGraphic(TMessage id, std::string_view reason) {
    throw EInvalidGraphic(id, {}, std::string(reason));
}

void ThrowInvalidOperation(TMessage id, std::string_view reason) {
    throw EInvalidOperation(id, {}, std::string(reason));
}

// The path fills the message's "%s": "a.bmp" makes what() "can't open the file a.bmp". The reason
// stays out of what() and is had from Reason().
void ThrowFOpenError(std::string_view path, std::string_view reason) {
    throw EFOpenError(TMessage::FileOpen, {std::string(path)}, std::string(reason));
}

// No arguments are passed on, so an id whose text has a "%s" would show a gap there.
void ThrowReadError(std::string_view reason, TMessage id) {
    throw EReadError(id, {}, std::string(reason));
}

void ThrowFCreateError(std::string_view path, std::string_view reason) {
    throw EFCreateError(TMessage::FileCreate, {std::string(path)}, std::string(reason));
}

void ThrowWriteError(std::string_view path, std::string_view reason) {
    throw EWriteError(TMessage::FileWrite, {std::string(path)}, std::string(reason));
}
