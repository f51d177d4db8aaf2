#include "platform/graphics/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "core/Exception.h"

TFileMapping::TFileMapping(int fd, std::size_t size) : size_(size) {
    if (size == 0) return;
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) throw EReadError(std::string(kStreamReadMessage));
    data_ = static_cast<const std::uint8_t*>(view);
}

TFileMapping::~TFileMapping() {
    if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

namespace {

// What the handler needs, set before it is installed: the signal handler may only read these.
std::uintptr_t gGuardBegin = 0;
std::uintptr_t gGuardEnd = 0;
std::uintptr_t gPageSize = 0;
volatile std::sig_atomic_t gTruncated = 0;
struct sigaction gPrevious {};

void OnBusError(int, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address >= gGuardBegin && address < gGuardEnd) {
        // Put a page of zeros where the file has gone; the read then resumes on it.
        void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
        if (::mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            gTruncated = 1;
            return;
        }
    }
    // Not ours: the fault recurs under the handler there was before.
    ::sigaction(SIGBUS, &gPrevious, nullptr);
}

}  // namespace

TTruncationGuard::TTruncationGuard(std::span<const std::uint8_t> mapping) {
    gPageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    gGuardBegin = reinterpret_cast<std::uintptr_t>(mapping.data());
    gGuardEnd = gGuardBegin + mapping.size();
    gTruncated = 0;
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &gPrevious);
}

TTruncationGuard::~TTruncationGuard() {
    ::sigaction(SIGBUS, &gPrevious, nullptr);
    gGuardBegin = gGuardEnd = 0;
}

bool TTruncationGuard::Truncated() const { return gTruncated != 0; }
