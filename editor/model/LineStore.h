#pragma once
// The compact store of a document's lines, the part of LineBuffer that holds them.
//
// What a line costs. A load hands over all its lines in one block of bytes (LoadedLines), and
// each line is an 8-byte StoredLine that points into the block: a million-line table costs its
// text plus 8 bytes a line, and not a heap allocation per line. A line becomes a text of its
// own only when an edit replaces it.
//
// Why chunks. The StoredLines are kept in chunks of about kTargetChunk lines (at most
// kMaxChunk), with a table of where each chunk ends. Inserting or removing a line moves the
// rest of its chunk and rewrites the chunk table: a few thousand 8-byte moves and a few hundred
// sums, wherever the line is, in a document of any size. One flat array would move every later
// line (a line break near the top of a million lines moved 8 MB); a gap in one array is cheap
// only near the last edit, and the first edit far away moves everything in between. A piece
// list of line runs keeps a loaded document in one piece, but each edit splits a run, and edits
// all over the text (a replace all) leave a piece per line that every later edit has to walk.
// Reading line i looks its chunk up by binary search, or at once when i lies in the chunk read
// last, as it does when lines are read in order.
//
// Snapshots. The block is immutable and shared, and chunks are shared until they are written:
// a snapshot copies only the chunk table (a few hundred pointers for a million lines), and the
// store copies a chunk that a snapshot still holds before it changes it.
//
// Threads. A snapshot may be read and dropped on another thread while the store goes on
// changing; it reaches that thread through something that orders its taking before its
// reading (the recovery writer's job queue, under a mutex). What it shares with the store is
// then safe for these reasons:
//  - the block is written only before the store takes it over and never after; the last
//    holder frees it, and shared_ptr's count is decremented acquire-release, so the freeing
//    comes after every read. Nothing is decided on its use_count().
//  - lines of their own (StoredLine.h) are never changed in place; their count is
//    acquire-release in the same way.
//  - chunks are changed in place once no snapshot holds them, which SharedChunk.h decides with
//    an acquire load that pairs with the release of the last snapshot that held the chunk.

#include "SharedChunk.h"
#include "StoredLine.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class LineStore;

namespace linestore {
inline constexpr std::size_t kTargetChunk = 2048;
inline constexpr std::size_t kMaxChunk = 2 * kTargetChunk;
// A chunk shorter than this joins a neighbour when both fit in one chunk.
inline constexpr std::size_t kMinChunk = kTargetChunk / 4;
} // namespace linestore

// Lines gathered for a load, without a string per line: their bytes one after another in one
// block, and a StoredLine per line. LineStore::load takes them over without copying a byte.
class LoadedLines {
public:
  // Room for `lines` lines of `bytes` bytes together: with the right figures the block is
  // allocated once and no byte is copied twice.
  void reserve(std::size_t lines, std::size_t bytes);
  // Room for at least `bytes` bytes after the lines so far: where the next line's bytes go.
  char *room(std::size_t bytes);
  // Appends lines of these lengths, written one after another from where room() last pointed,
  // inside the room it gave.
  void take(std::span<const std::size_t> lengths);
  void appendLine(std::string_view text);
  std::size_t size() const { return m_count; }

private:
  friend class LineStore;

  void growTo(std::size_t capacity);
  void finishOwnLines();
  std::vector<StoredLine> &lastChunk();

  std::unique_ptr<char[]> m_bytes;
  std::size_t m_used = 0;
  std::size_t m_capacity = 0;
  std::vector<std::vector<StoredLine>> m_chunks;
  std::size_t m_count = 0;
  std::size_t m_expected = 0; // lines announced by reserve()
  // A line too long for a slice is written into the block like the others, and becomes a text
  // of its own at the next call (its bytes in the block then stay unused).
  struct OwnLine {
    std::size_t chunk;
    std::size_t index;
    std::size_t offset;
    std::size_t length;
  };
  std::vector<OwnLine> m_ownLines;
};

// The lines as they were when it was taken; valid and unchanging however the store goes on,
// and readable on any thread (one thread per snapshot at a time).
class LineSnapshot {
public:
  std::size_t size() const { return m_ends.empty() ? 0 : m_ends.back(); }
  // Line `index` (from 0, below size()).
  std::string_view line(std::size_t index) const;
  // Lines [first, first + out.size()) into `out`.
  void read(std::size_t first, std::span<std::string_view> out) const;

private:
  friend class LineStore;
  std::shared_ptr<const char[]> m_block;
  std::vector<linestore::SharedChunk> m_chunks;
  std::vector<std::size_t> m_ends;
};

class LineStore {
public:
  std::size_t size() const { return m_ends.empty() ? 0 : m_ends.back(); }
  // Line `index` (from 0, below size()); the view is valid until the store changes.
  std::string_view line(std::size_t index) const;
  // Lines [first, first + out.size()) into `out`, each view valid until the store changes.
  void read(std::size_t first, std::span<std::string_view> out) const;

  // Replaces lines [first, first + count) by `lines` (first + count at most size()) and returns
  // the lines it replaced. They stay lines of this store, to be put back by a later replace(),
  // until a load replaces the block that their slices are read against.
  std::vector<StoredLine> replace(std::size_t first, std::size_t count, std::vector<StoredLine> lines);
  // All lines at once: the loaded block becomes the store's block.
  void load(LoadedLines lines);
  LineSnapshot snapshot() const;

private:
  // The tests' reader of the chunk table and the block, which nothing else needs to see.
  friend struct LineStoreLayout;

  struct Place {
    std::size_t chunk;
    std::size_t offset;
  };
  Place locate(std::size_t index) const;
  void erase(std::size_t first, std::size_t count, std::vector<StoredLine> &removed);
  void insert(std::size_t at, std::vector<StoredLine> lines);
  std::size_t split(std::size_t chunk);
  void joinSmallAround(std::size_t first, std::size_t last);
  bool joinSmall(std::size_t chunk);
  void recountFrom(std::size_t chunk);

  std::shared_ptr<const char[]> m_block;
  std::vector<linestore::SharedChunk> m_chunks;
  std::vector<std::size_t> m_ends; // line index just after each chunk
  mutable std::size_t m_lastChunk = 0; // where the last lookup ended: the next is often there
};
