// Runs the fuzz target's entry over files and folders (recursively) without the fuzzer, so that
// a corpus and known-bad files are checked by every build. A crash or a sanitizer report ends the
// process with a failure.
//   replay_x DIR...            the committed corpus: a missing or empty folder is a failure
//   replay_x --shared DIR...   third-party material: when none of it is there, the run is skipped
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kSkipped = 77;  // the tests' SKIP_RETURN_CODE

void Replay(const std::filesystem::path& file, std::size_t& count) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++count;
}

// The number of files replayed below root, or 0 when it is absent.
std::size_t ReplayAll(const std::filesystem::path& root) {
    std::size_t count = 0;
    std::error_code error;
    if (std::filesystem::is_regular_file(root, error)) {
        Replay(root, count);
    } else if (std::filesystem::is_directory(root, error)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file()) Replay(entry.path(), count);
        }
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    const bool shared = argc > 1 && std::string_view(argv[1]) == "--shared";
    if (shared) ++first;
    if (first >= argc) {
        std::cerr << "no folder to replay\n";
        return 1;
    }
    std::size_t total = 0;
    for (int i = first; i < argc; ++i) {
        const std::size_t count = ReplayAll(argv[i]);
        std::cout << argv[i] << ": " << count << " files\n";
        if (count == 0 && !shared) {
            std::cerr << argv[i] << ": missing or empty corpus\n";
            return 1;
        }
        total += count;
    }
    if (total == 0) {
        std::cout << "skipped: no third-party material\n";
        return kSkipped;
    }
    return 0;
}
