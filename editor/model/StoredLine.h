#pragma once
// One line as the line store keeps it, in 8 bytes: either a slice of the store's loaded block
// (where the line starts in the block, and its length) or a text of its own, made by an edit.
//
// A text of its own is immutable and reference-counted: copies of a StoredLine share it, and
// the last one to go frees it. Nothing is ever changed in place, so a copy taken now keeps the
// line as it is now: the undo list keeps replaced lines this way without copying a byte, and a
// snapshot of the store stays valid while the editor goes on editing. The count is atomic, so
// a snapshot may be read and dropped on another thread.
//
// A slice holds no pointer: its text is read against the block it was cut from (text(block)),
// which the store keeps alive for as long as any of its slices may be read.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

class StoredLine {
public:
  // The longest line a slice can stand for; longer loaded lines are kept as texts of their own.
  static constexpr std::size_t kMaxSliceLength = (std::size_t{1} << 23) - 1;
  // The largest block offset a slice can hold (1 TiB).
  static constexpr std::uint64_t kMaxSliceOffset = (std::uint64_t{1} << 40) - 1;

  StoredLine() = default; // the empty line
  // A line of its own holding a copy of `text` (the empty text takes no memory).
  static StoredLine own(std::string_view text);
  // The line of `length` bytes at `offset` of a block; both must be within the maxima above.
  static StoredLine slice(std::uint64_t offset, std::size_t length) {
    StoredLine line;
    line.m_bits = offset << kOffsetShift | std::uint64_t{length} << 1 | kSliceBit;
    return line;
  }

  StoredLine(const StoredLine &other) noexcept : m_bits(other.m_bits) {
    if (ownsText()) shareText();
  }
  StoredLine(StoredLine &&other) noexcept : m_bits(other.m_bits) { other.m_bits = 0; }
  StoredLine &operator=(const StoredLine &other) noexcept {
    StoredLine copy(other);
    return *this = std::move(copy);
  }
  StoredLine &operator=(StoredLine &&other) noexcept {
    if (this == &other) return *this;
    release();
    m_bits = other.m_bits;
    other.m_bits = 0;
    return *this;
  }
  ~StoredLine() { release(); }

  // The line's bytes; `block` is the block a slice was cut from (unused otherwise).
  std::string_view text(const char *block) const;

private:
  static constexpr std::uint64_t kSliceBit = 1;
  static constexpr int kOffsetShift = 24;

  // The header of a text of its own; the bytes follow it in the same allocation.
  struct OwnText;

  bool ownsText() const { return m_bits != 0 && (m_bits & kSliceBit) == 0; }
  void release() noexcept {
    if (ownsText()) releaseText();
  }
  void releaseText() noexcept;
  void shareText() noexcept;

  // Bit 0 set: a slice, length in bits 1-23, offset in bits 24-63. Otherwise the address of
  // an OwnText (aligned, so bit 0 is clear), or 0 for the empty line.
  std::uint64_t m_bits = 0;
};

struct StoredLine::OwnText {
  std::atomic<std::size_t> refs;
  std::size_t size;
};

inline std::string_view StoredLine::text(const char *block) const {
  if ((m_bits & kSliceBit) != 0) return {block + (m_bits >> kOffsetShift), (m_bits >> 1) & kMaxSliceLength};
  if (m_bits == 0) return {};
  const auto *own = reinterpret_cast<const OwnText *>(static_cast<std::uintptr_t>(m_bits));
  return {reinterpret_cast<const char *>(own + 1), own->size};
}
