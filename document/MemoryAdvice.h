#pragma once
// Asks the system to back a large, not yet touched buffer with huge pages where it offers
// them. Filling tens of megabytes through 4 KiB pages can cost many times the work done on
// the bytes; with 2 MiB pages it costs a few hundred page faults. Harmless where unsupported.

#include <cstddef>

// The size of a huge page on the systems this runs on.
inline constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// `size` rounded up to whole huge pages: a mapping of such a length can lie on their boundaries.
constexpr std::size_t wholeHugePages(std::size_t size) { return (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize; }

void adviseHugePages(char *data, std::size_t size);

// Gives the whole huge pages (2 MiB) inside [data, data + size) back to the system: a buffer
// that was read through stops counting against the process. Those pages read as zeros
// afterwards, so the caller must be done with every byte of the range. Harmless where
// unsupported.
void releasePages(char *data, std::size_t size);
