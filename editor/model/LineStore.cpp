#include "LineStore.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

using linestore::kMaxChunk;
using linestore::kMinChunk;
using linestore::kTargetChunk;
using linestore::SharedChunk;

namespace {

// The chunk that holds line `index`: the first whose end lies beyond it.
std::size_t chunkOf(const std::vector<std::size_t> &ends, std::size_t index) {
  return static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), index) - ends.begin());
}

std::size_t chunkStart(const std::vector<std::size_t> &ends, std::size_t chunk) {
  return chunk == 0 ? 0 : ends[chunk - 1];
}

// Copies views of lines [first, first + out.size()) chunk by chunk.
void readLines(const std::vector<SharedChunk> &chunks, const std::vector<std::size_t> &ends,
               const char *block, std::size_t first, std::span<std::string_view> out) {
  std::size_t chunk = chunkOf(ends, first);
  std::size_t offset = first - chunkStart(ends, chunk);
  std::size_t done = 0;
  while (done < out.size()) {
    const std::vector<StoredLine> &lines = chunks[chunk].lines();
    const std::size_t take = std::min(out.size() - done, lines.size() - offset);
    for (std::size_t i = 0; i < take; ++i) out[done + i] = lines[offset + i].text(block);
    done += take;
    ++chunk;
    offset = 0;
  }
}

// A large block is written once, front to back, right after it is taken. Through pages of 4 KiB
// that is a page fault for every 4 KiB, which costs more than writing the bytes: a million lines
// fill 30 MB. So the system is asked to back a large block with huge pages where it offers
// them: a few dozen faults instead of thousands. Only advice: refused, the block works as before.
void adviseHugePages([[maybe_unused]] char *block, [[maybe_unused]] std::size_t size) {
#ifdef __linux__
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (size < kHugePage) return;
  // From the start of the block's first page: the system backs the 2 MiB stretches inside.
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(block) & ~(page - 1);
  madvise(reinterpret_cast<void *>(begin), reinterpret_cast<std::uintptr_t>(block) + size - begin, MADV_HUGEPAGE);
#endif
}

} // namespace

// ---- LoadedLines ---------------------------------------------------------------------------

void LoadedLines::reserve(std::size_t lines, std::size_t bytes) {
  m_chunks.reserve(lines / kTargetChunk + 1);
  m_expected = lines;
  if (bytes > m_capacity) growTo(bytes);
}

void LoadedLines::growTo(std::size_t capacity) {
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
  adviseHugePages(bytes.get(), capacity);
  std::copy_n(m_bytes.get(), m_used, bytes.get());
  m_bytes = std::move(bytes);
  m_capacity = capacity;
}

std::vector<StoredLine> &LoadedLines::lastChunk() {
  if (m_chunks.empty() || m_chunks.back().size() == kTargetChunk) {
    // A chunk is filled to kTargetChunk lines, or to the end of a small document.
    m_chunks.emplace_back();
    m_chunks.back().reserve(std::clamp<std::size_t>(m_expected - std::min(m_expected, m_count), 1, kTargetChunk));
  }
  return m_chunks.back();
}

void LoadedLines::finishOwnLines() {
  for (const OwnLine &line : m_ownLines)
    m_chunks[line.chunk][line.index] = StoredLine::own({m_bytes.get() + line.offset, line.length});
  m_ownLines.clear();
}

char *LoadedLines::room(std::size_t bytes) {
  finishOwnLines();
  if (m_capacity - m_used < bytes) growTo(std::max(m_used + bytes, 2 * m_capacity));
  return m_bytes.get() + m_used;
}

void LoadedLines::take(std::span<const std::size_t> lengths) {
  // Chunk by chunk, the slices made in one tight loop: a load runs through here for every line.
  for (std::size_t done = 0; done < lengths.size();) {
    std::vector<StoredLine> &chunk = lastChunk();
    const std::size_t count = std::min(lengths.size() - done, kTargetChunk - chunk.size());
    for (const std::size_t length : lengths.subspan(done, count)) {
      if (length <= StoredLine::kMaxSliceLength && m_used + length <= StoredLine::kMaxSliceOffset) {
        chunk.push_back(StoredLine::slice(m_used, length));
      } else {
        m_ownLines.push_back({m_chunks.size() - 1, chunk.size(), m_used, length});
        chunk.emplace_back();
      }
      m_used += length;
    }
    done += count;
  }
  m_count += lengths.size();
}

void LoadedLines::appendLine(std::string_view text) {
  const std::size_t length = text.size();
  std::copy(text.begin(), text.end(), room(length));
  take({&length, 1});
}

// ---- LineSnapshot --------------------------------------------------------------------------

std::string_view LineSnapshot::line(std::size_t index) const {
  const std::size_t chunk = chunkOf(m_ends, index);
  return m_chunks[chunk].lines()[index - chunkStart(m_ends, chunk)].text(m_block.get());
}

void LineSnapshot::read(std::size_t first, std::span<std::string_view> out) const {
  readLines(m_chunks, m_ends, m_block.get(), first, out);
}

// ---- LineStore: reading --------------------------------------------------------------------

LineStore::Place LineStore::locate(std::size_t index) const {
  std::size_t chunk = m_lastChunk;
  const bool inLast = chunk < m_ends.size() && index < m_ends[chunk] && index >= chunkStart(m_ends, chunk);
  if (!inLast) chunk = chunkOf(m_ends, index);
  m_lastChunk = chunk;
  return {chunk, index - chunkStart(m_ends, chunk)};
}

std::string_view LineStore::line(std::size_t index) const {
  const Place at = locate(index);
  return m_chunks[at.chunk].lines()[at.offset].text(m_block.get());
}

void LineStore::read(std::size_t first, std::span<std::string_view> out) const {
  readLines(m_chunks, m_ends, m_block.get(), first, out);
}

LineSnapshot LineStore::snapshot() const {
  LineSnapshot snapshot;
  snapshot.m_block = m_block;
  snapshot.m_chunks = m_chunks;
  snapshot.m_ends = m_ends;
  return snapshot;
}

// ---- LineStore: changing -------------------------------------------------------------------

void LineStore::load(LoadedLines lines) {
  lines.finishOwnLines();
  m_block = std::move(lines.m_bytes);
  m_chunks.clear();
  m_chunks.reserve(lines.m_chunks.size());
  for (std::vector<StoredLine> &chunk : lines.m_chunks) m_chunks.emplace_back(std::move(chunk));
  m_ends.clear();
  recountFrom(0);
  // The chunks are filled to kTargetChunk lines: only the last one may be short.
  if (!m_chunks.empty()) joinSmallAround(m_chunks.size() - 1, m_chunks.size() - 1);
}

// Lines replaced one for one change in place (typing changes one line): only the rest of a
// run that grew or shrank moves anything. Every change of a chunk goes through
// SharedChunk::writableLines(), which copies a chunk that a snapshot still holds first.
std::vector<StoredLine> LineStore::replace(std::size_t first, std::size_t count, std::vector<StoredLine> lines) {
  std::vector<StoredLine> removed;
  removed.reserve(count);
  const std::size_t common = std::min(count, lines.size());
  for (std::size_t i = 0; i < common; ++i) {
    const Place at = locate(first + i);
    removed.push_back(std::exchange(m_chunks[at.chunk].writableLines()[at.offset], std::move(lines[i])));
  }
  if (count > common) erase(first + common, count - common, removed);
  if (lines.size() > common) {
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(common));
    insert(first + common, std::move(lines));
  }
  return removed;
}

void LineStore::erase(std::size_t first, std::size_t count, std::vector<StoredLine> &removed) {
  const Place start = locate(first);
  std::size_t chunk = start.chunk;
  std::size_t offset = start.offset;
  std::size_t wholeFrom = chunk, wholeTo = chunk; // chunks emptied completely: [wholeFrom, wholeTo)
  for (std::size_t left = count; left > 0; ++chunk, offset = 0) {
    const std::size_t take = std::min(left, m_chunks[chunk].size() - offset);
    left -= take;
    if (offset == 0 && take == m_chunks[chunk].size()) {
      // A whole chunk goes: its lines are copied out, so a snapshot holding it needs no copy.
      const std::vector<StoredLine> &gone = m_chunks[chunk].lines();
      removed.insert(removed.end(), gone.begin(), gone.end());
      if (wholeTo != chunk) wholeFrom = chunk;
      wholeTo = chunk + 1;
      continue;
    }
    std::vector<StoredLine> &lines = m_chunks[chunk].writableLines();
    const auto from = lines.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto to = from + static_cast<std::ptrdiff_t>(take);
    removed.insert(removed.end(), std::make_move_iterator(from), std::make_move_iterator(to));
    lines.erase(from, to);
  }
  m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(wholeFrom),
                 m_chunks.begin() + static_cast<std::ptrdiff_t>(wholeTo));
  m_ends.resize(m_chunks.size());
  recountFrom(start.chunk);
  // The chunk where the removal started and the one where it ended (now the next one) may be
  // short; when the first went whole, the other one takes its place.
  joinSmallAround(start.chunk, start.chunk + 1);
}

void LineStore::insert(std::size_t at, std::vector<StoredLine> lines) {
  if (m_chunks.empty()) {
    m_chunks.emplace_back();
    m_ends.push_back(0);
  }
  // At the end of the text the lines join the last chunk.
  const Place place = at < size() ? locate(at) : Place{m_chunks.size() - 1, m_chunks.back().size()};
  std::vector<StoredLine> &chunk = m_chunks[place.chunk].writableLines();
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(place.offset), std::make_move_iterator(lines.begin()),
               std::make_move_iterator(lines.end()));
  recountFrom(place.chunk);
  // A chunk that only grew stays in shape; the pieces of a split may join a short neighbour.
  const std::size_t added = split(place.chunk);
  if (added > 0) joinSmallAround(place.chunk, place.chunk + added);
}

// A chunk grown past kMaxChunk is cut into chunks of about kTargetChunk lines. Returns the
// number of chunks added after it.
std::size_t LineStore::split(std::size_t chunk) {
  if (m_chunks[chunk].size() <= kMaxChunk) return 0;
  std::vector<StoredLine> &lines = m_chunks[chunk].writableLines();
  const std::size_t pieces = (lines.size() + kTargetChunk - 1) / kTargetChunk;
  std::vector<SharedChunk> parts;
  parts.reserve(pieces - 1);
  const auto line = [&](std::size_t i) { return std::make_move_iterator(lines.begin() + static_cast<std::ptrdiff_t>(i)); };
  const std::size_t keep = lines.size() / pieces;
  for (std::size_t piece = 1, from = keep; piece < pieces; ++piece) {
    const std::size_t to = lines.size() * (piece + 1) / pieces;
    parts.emplace_back(std::vector<StoredLine>(line(from), line(to)));
    from = to;
  }
  lines.resize(keep);
  lines.shrink_to_fit();
  m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk) + 1, std::make_move_iterator(parts.begin()),
                  std::make_move_iterator(parts.end()));
  m_ends.resize(m_chunks.size());
  recountFrom(chunk);
  return pieces - 1;
}

// Joins chunks of [first, last] with their neighbours until no chunk shorter than kMinChunk
// stands beside one that it fits into one chunk with, so that removals cannot leave a long
// table of nearly empty chunks. The chunks outside the range were in that shape already, and a
// join only makes a chunk longer, which keeps a pair in shape: only the pairs with a chunk of
// the range need a look, from left to right.
void LineStore::joinSmallAround(std::size_t first, std::size_t last) {
  for (std::size_t at = first == 0 ? 0 : first - 1; at <= last && at + 1 < m_chunks.size();) {
    if (!joinSmall(at)) {
      ++at;
      continue;
    }
    // The next chunk went into this one, which is looked at again beside its new neighbour.
    if (last == at) return;
    --last;
  }
}

// A small chunk and the next one become one chunk when together they fit in one.
bool LineStore::joinSmall(std::size_t chunk) {
  const std::size_t here = m_chunks[chunk].size();
  const std::size_t next = m_chunks[chunk + 1].size();
  if ((here >= kMinChunk && next >= kMinChunk) || here + next > kMaxChunk) return false;
  const std::vector<StoredLine> &from = m_chunks[chunk + 1].lines();
  std::vector<StoredLine> &into = m_chunks[chunk].writableLines();
  into.insert(into.end(), from.begin(), from.end());
  m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk) + 1);
  m_ends.erase(m_ends.begin() + static_cast<std::ptrdiff_t>(chunk) + 1);
  recountFrom(chunk);
  return true;
}

void LineStore::recountFrom(std::size_t chunk) {
  m_ends.resize(m_chunks.size());
  std::size_t end = chunkStart(m_ends, chunk);
  for (std::size_t i = chunk; i < m_chunks.size(); ++i) m_ends[i] = end += m_chunks[i].size();
  m_lastChunk = 0;
}
