#pragma once
// How the reader writes entry lines "[" NAME "] " TEXT: the steps that the scan writing lines as
// it reads texts (TableReaderScan.cpp) and the writing of lines already scanned
// (TableReaderLines.cpp) share. Only the reader includes this; everything here is inlined into
// the loops over entries, whose cost these steps make.

#include "TableReader.h"
#include "Units.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace linewriting {

// The most bytes a line with a text of up to kShortTextUnits characters writes: the whole name
// field and the text's units copied in fixed-size steps.
inline constexpr std::size_t kShortLineRoom = 1 + texttable::kNameSize + 2 + textunits::kShortTextUnits;

// Asks for the key records and the text data some way ahead of the one being read. Texts
// mostly follow one another, and a file read for the first time is slow to come in a page
// at a time otherwise. A prefetch never faults, so running past the end does no harm.
inline void prefetchAhead(const char *record, const char *text) {
  constexpr std::uintptr_t kKeysAhead = 64 * texttable::kKeyEntrySize;
  constexpr std::uintptr_t kTextAhead = 2048;
  __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<std::uintptr_t>(record) + kKeysAhead));
  __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<std::uintptr_t>(text) + kTextAhead));
}

} // namespace linewriting

// Lines written into a LineRoom a batch at a time (by the scan of a load, or from texts already
// scanned): each line goes where line() points, and took() says how long it came out. A batch
// asks its room for enough bytes for a short text's line per entry, so that most lines need no
// test of their own; a longer line asks for more, and starts a new batch when the room left is
// too small.
class TableReader::LineBatch {
public:
  LineBatch(LineRoom *room, std::size_t lines) : m_room(room), m_left(lines) {}

  // A batch takes every line it is given.
  static constexpr bool more() { return true; }

  // Where the next line goes, with room for at least `bytes` bytes there.
  char *line(std::size_t bytes) {
    if (m_count == kBatch || roomLeft() < bytes) [[unlikely]] {
      const std::size_t size = std::max(bytes, std::min(kBatch, m_left) * linewriting::kShortLineRoom);
      m_at = handOver(*m_room, {m_lengths.data(), m_count}, size);
      m_end = m_at + size;
      m_count = 0;
    }
    return m_at;
  }
  std::size_t roomLeft() const { return static_cast<std::size_t>(m_end - m_at); }
  void took(std::size_t length) {
    m_lengths[m_count++] = length;
    m_at += length;
    --m_left;
  }
  // Hands the lines written so far to the room.
  void flush() {
    if (m_count > 0) m_room->take({m_lengths.data(), m_count});
    m_count = 0;
  }

private:
  static constexpr std::size_t kBatch = 256;

  // Out of line, and without the batch's address, so that the compiler keeps the batch's
  // pointers in registers throughout the scan.
  [[gnu::noinline]] static char *handOver(LineRoom &room, std::span<const std::size_t> lengths, std::size_t size) {
    if (!lengths.empty()) room.take(lengths);
    return room.room(size);
  }

  LineRoom *m_room;
  std::size_t m_left; // lines still to come
  std::size_t m_count = 0;
  char *m_at = nullptr, *m_end = nullptr;
  std::array<std::size_t, kBatch> m_lengths;
};

// Writes "[" NAME "] " at `p`, where `room` bytes may be written, and returns where the text
// goes. The whole name field goes in one fixed-size copy when there is room; the bytes after
// the name are overwritten next.
[[gnu::always_inline]] inline char *TableReader::writeName(char *p, std::size_t room, const KeyEntry &key,
                                                           std::size_t nameSize) {
  p[0] = '[';
  if (1 + sizeof key.name <= room)
    std::memcpy(p + 1, key.name, sizeof key.name);
  else
    std::memcpy(p + 1, key.name, nameSize);
  p += 1 + nameSize;
  p[0] = ']';
  p[1] = ' ';
  return p + 2;
}

// Fills lineLength(key, length) bytes at `p`, where `room` bytes may be written (at least the
// line's length). Bytes after the line may be overwritten too, for the lines that follow it to
// write over: most lines then take a few fixed-size copies without a branch on their length.
// Inlined into the loops that write many lines: a call per line costs a tenth of the load.
[[gnu::always_inline]] inline void TableReader::writeLine(char *p, std::size_t room, const KeyEntry &key,
                                                          std::string_view textData, std::uint32_t length) {
  const char *units = textData.data() + key.offset;
  p = writeName(p, room, key, texttable::nameOf(key).size());
  // The text was found by readtext when the table was read; its length is kept.
  constexpr std::size_t kShort = textunits::kShortTextUnits;
  if (length <= kShort && room >= linewriting::kShortLineRoom &&
      textData.size() - key.offset >= 2 * kShort)
    textunits::gatherShortText(p, units);
  else
    textunits::gatherLowBytes(p, units, length);
}
