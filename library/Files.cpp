// Files replaced whole (oledcoe/files.h): the files room's replacement sessions behind the API.
#include <exception>
#include <map>
#include <new>
#include <tuple>

#include "core/Exception.h"
#include "core/convert/Localisation.h"
#include "library/Rooms.h"
#include "oledcoe/files.h"
#include "platform/files/FileReplacement.h"
#include "platform/files/Files.h"
#include "platform/files/ReplaceFile.h"

namespace {

oledcoe::WriteResult ResultOf(const TReplaceResult& result) {
    using TOutcome = oledcoe::WriteResult::Outcome;
    const TOutcome outcome = result.outcome == TReplaceOutcome::Done ? TOutcome::Done
                             : result.outcome == TReplaceOutcome::CannotCreate
                                 ? TOutcome::CannotCreate
                                 : TOutcome::CannotWrite;
    return {outcome, result.error};
}

TReplaceResult ResultOf(const oledcoe::WriteResult& result) {
    using TOutcome = oledcoe::WriteResult::Outcome;
    const TReplaceOutcome outcome = result.outcome == TOutcome::Done ? TReplaceOutcome::Done
                                    : result.outcome == TOutcome::CannotCreate
                                        ? TReplaceOutcome::CannotCreate
                                        : TReplaceOutcome::CannotWrite;
    return {outcome, result.error};
}

// A write's failure as the command line words it.
template <typename TCall>
void Reported(TCall call) {
    try {
        call();
    } catch (const Exception& failure) {
        throw oledcoe::Error(ApiCodeOf(failure), static_cast<int>(failure.Id()),
                             ShownMessage(failure), failure.Reason());
    } catch (const std::bad_alloc&) {
        const EOutOfMemory failure;
        throw oledcoe::Error(oledcoe::ErrorCode::OutOfMemory, static_cast<int>(failure.Id()),
                             ShownMessage(failure), {});
    }
}

}  // namespace

OLEDCOE_BEGIN_NAMESPACE

struct WriterSession::Rooms {
    explicit Rooms(Flushes flushes)
        : session(flushes == Flushes::Held ? TReplacementSession::TFlushes::Held
                                           : TReplacementSession::TFlushes::Each) {}
    TReplacementSession session;
};

bool WriteResult::ShortOfResources() const { return ::ShortOfResources(ResultOf(*this)); }

WriterSession::WriterSession(Flushes flushes) : rooms_(std::make_unique<Rooms>(flushes)) {}
WriterSession::~WriterSession() = default;

WriteResult WriterSession::Replace(const std::string& path, std::string_view contents) {
    return ResultOf(rooms_->session.Replace(path, contents));
}

WriteResult WriterSession::Settle() { return ResultOf(rooms_->session.Settle()); }

const std::vector<bool>& WriterSession::Placed() const { return rooms_->session.Placed(); }

std::size_t WriterSession::Held() const { return rooms_->session.Held(); }

std::size_t WriterSession::ShortFaults() const { return rooms_->session.ShortFaults(); }

void WriterSession::Write(const std::string& path, std::string_view contents) {
    Reported([&] { ReplaceFile(rooms_->session, path, contents); });
}

void WriteFile(const std::string& path, std::string_view contents) {
    Reported([&] { ReplaceFile(path, contents); });
}

std::vector<std::optional<std::size_t>> EarlierSameFiles(const std::vector<std::string>& paths) {
    // A file is its folder (by its identity, so that every spelling and link of the folder meets)
    // and its name; the folders of a batch are few, and each is asked once.
    using TFileKey = std::tuple<TFileIdentity, std::string>;
    std::map<std::string, std::optional<TFileIdentity>> folders;
    std::map<TFileKey, std::size_t> first;
    std::vector<std::optional<std::size_t>> earlier(paths.size());
    for (std::size_t i = 0; i < paths.size() && paths.size() > 1; ++i) {
        if (paths[i].empty()) continue;
        // A file that is a link is written through: it is the file it names.
        const std::string path = LinkResolved(paths[i]);
        const auto [folder, name] = FolderAndName(path);
        auto [at, added] = folders.try_emplace(folder);
        if (added) at->second = IdentityOf(folder);
        // A folder that can't be asked has only its spelling.
        const TFileKey key =
            at->second ? TFileKey{*at->second, name} : TFileKey{TFileIdentity{}, path};
        const auto [claim, claimed] = first.try_emplace(key, i);
        if (!claimed) earlier[i] = claim->second;
    }
    return earlier;
}

OLEDCOE_END_NAMESPACE
