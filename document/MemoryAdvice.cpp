#include "MemoryAdvice.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>

namespace {

// Gives `advice` for the whole huge pages inside [data, data + size), if there are any.
void adviseWholeHugePages(char *data, std::size_t size, int advice) {
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePageSize - 1) & ~(kHugePageSize - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePageSize - 1);
  if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, advice);
}

} // namespace
#endif

void adviseHugePages([[maybe_unused]] char *data, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
  // Only advice: when it is refused the buffer works as before.
  adviseWholeHugePages(data, size, MADV_HUGEPAGE);
#endif
}

// Whole huge pages only: giving back part of one splits it into small pages, and the system
// then flushes the translations of the whole range, which makes every later read of the buffer
// slower (in a virtual machine, loading a million entries took twice as long).
void releasePages([[maybe_unused]] char *data, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
  adviseWholeHugePages(data, size, MADV_DONTNEED);
#endif
}
