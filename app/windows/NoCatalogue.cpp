// The window shows its own Japanese texts and never starts the command line's catalogue, which the
// process room's Windows side refers to; an empty one stands in for it.
#include <cstddef>

extern const unsigned char kCompiledCatalogue[];
extern const std::size_t kCompiledCatalogueSize;
const unsigned char kCompiledCatalogue[] = {0};
const std::size_t kCompiledCatalogueSize = 0;
