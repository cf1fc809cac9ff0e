// The compact line store: loaded blocks, lines of their own, chunks that split and join, and
// snapshots that stay as they were while the store goes on changing.
#include "LineStore.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

// The store's chunk table and block, as only the tests read them.
struct LineStoreLayout {
  static std::vector<std::size_t> sizes(const LineStore &store) {
    std::vector<std::size_t> sizes;
    for (const linestore::SharedChunk &chunk : store.m_chunks) sizes.push_back(chunk.size());
    return sizes;
  }
  static const std::vector<std::size_t> &ends(const LineStore &store) { return store.m_ends; }
  // The block that the store's slices, and the lines replace() returned, are read against.
  static const char *block(const LineStore &store) { return store.m_block.get(); }
};

namespace {

using Lines = std::vector<std::string>;
using linestore::kMaxChunk;
using linestore::kMinChunk;
using linestore::kTargetChunk;

// The chunk table's shape: no chunk empty or longer than kMaxChunk, no chunk shorter than
// kMinChunk beside one it fits into one chunk with, and each chunk's end in the table the sum
// of the sizes so far.
void expectChunksInShape(const LineStore &store) {
  const std::vector<std::size_t> sizes = LineStoreLayout::sizes(store);
  const std::vector<std::size_t> &ends = LineStoreLayout::ends(store);
  ASSERT_EQ(ends.size(), sizes.size());
  std::size_t end = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    ASSERT_GT(sizes[i], 0u) << "chunk " << i;
    ASSERT_LE(sizes[i], kMaxChunk) << "chunk " << i;
    end += sizes[i];
    ASSERT_EQ(ends[i], end) << "chunk " << i;
    if (i == 0) continue;
    const bool small = std::min(sizes[i - 1], sizes[i]) < kMinChunk;
    ASSERT_FALSE(small && sizes[i - 1] + sizes[i] <= kMaxChunk)
        << "chunks " << i - 1 << " and " << i << " of " << sizes[i - 1] << " and " << sizes[i] << " lines";
  }
  ASSERT_EQ(store.size(), end);
}

Lines contents(const LineStore &store) {
  std::vector<std::string_view> views(store.size());
  store.read(0, views);
  Lines lines(views.begin(), views.end());
  for (std::size_t i = 0; i < store.size(); ++i) EXPECT_EQ(store.line(i), lines[i]) << "line " << i;
  return lines;
}

Lines contents(const LineSnapshot &snapshot) {
  std::vector<std::string_view> views(snapshot.size());
  snapshot.read(0, views);
  return Lines(views.begin(), views.end());
}

LoadedLines loaded(const Lines &lines) {
  LoadedLines block;
  for (const std::string &line : lines) block.appendLine(line);
  return block;
}

std::vector<StoredLine> own(const Lines &lines) {
  std::vector<StoredLine> stored;
  for (const std::string &line : lines) stored.push_back(StoredLine::own(line));
  return stored;
}

Lines numbered(const std::string &prefix, std::size_t count) {
  Lines lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

TEST(LineStore, LoadsBlocksWithoutReservingAndReadsEveryLine) {
  // No reserve: the block grows as lines come, and slices stay right across the moves.
  const Lines lines = numbered("[K] entry text ", 10'000);
  LineStore store;
  store.load(loaded(lines));
  EXPECT_EQ(contents(store), lines);
  // Lines written into the room the block gives, then taken as a batch of lengths; room asked
  // for and not used is written over by the next lines.
  LoadedLines block;
  block.reserve(4, 6);
  const std::size_t lengths[] = {3, 0, 2};
  std::copy_n("abcde??", 7, block.room(7));
  block.take(lengths);
  std::copy_n("fg", 2, block.room(2)); // past the reserve: the block grows
  block.take({lengths + 2, 1});
  store.load(std::move(block));
  EXPECT_EQ(contents(store), (Lines{"abc", "", "de", "fg"}));
  store.load(LoadedLines{});
  EXPECT_EQ(store.size(), 0u);
}

TEST(LineStore, ALineTooLongForASliceBecomesATextOfItsOwn) {
  const std::string longLine(StoredLine::kMaxSliceLength + 1, 'x');
  LineStore store;
  store.load(loaded({"before", longLine, "after"}));
  EXPECT_EQ(contents(store), (Lines{"before", longLine, "after"}));
}

TEST(LineStore, ChunksSplitPastTheirMaximumAndShortOnesJoinANeighbour) {
  using Sizes = std::vector<std::size_t>;
  Lines expected = numbered("loaded ", kTargetChunk + 1);
  LineStore store;
  store.load(loaded(expected));
  EXPECT_EQ(LineStoreLayout::sizes(store), Sizes{kTargetChunk + 1}) << "the load's last line joins the chunk before";

  const Lines added = numbered("added ", kMaxChunk);
  store.replace(10, 0, own(added));
  expected.insert(expected.begin() + 10, added.begin(), added.end());
  const Sizes sizes = LineStoreLayout::sizes(store);
  EXPECT_EQ(sizes.size(), 4u) << "cut into chunks of about kTargetChunk lines";
  for (const std::size_t size : sizes) EXPECT_GT(size, kTargetChunk / 2);
  EXPECT_EQ(contents(store), expected);

  // Removing all but the ends leaves a short first and a short last chunk, which join.
  store.replace(100, expected.size() - 200, {});
  expected.erase(expected.begin() + 100, expected.end() - 100);
  EXPECT_EQ(LineStoreLayout::sizes(store), Sizes{200});
  EXPECT_EQ(contents(store), expected);
  ASSERT_NO_FATAL_FAILURE(expectChunksInShape(store));
}

// Random replacements of runs of every size, checked against a vector of strings: chunks
// split, join and vanish, a line is always where the vector has it, and the chunk table keeps
// its shape. The loads end on a full chunk, on a chunk of one line and on a short one.
TEST(LineStore, RandomReplacementsMatchAVectorOfStrings) {
  constexpr std::size_t kLoads[] = {9'000, kTargetChunk + 1, 3 * kTargetChunk + 7, 100, 2 * kTargetChunk};
  constexpr std::size_t kMost[] = {3, 3, 3, kMinChunk, kTargetChunk, 6'000}; // mostly small, sometimes huge
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Lines expected = numbered("loaded ", kLoads[seed % std::size(kLoads)]);
    LineStore store;
    store.load(loaded(expected));
    ASSERT_NO_FATAL_FAILURE(expectChunksInShape(store)) << "after the load";
    for (int step = 0; step < 300; ++step) {
      const std::size_t first = rng() % (expected.size() + 1);
      const std::size_t most = kMost[rng() % std::size(kMost)];
      const std::size_t count = std::min<std::size_t>(rng() % (most + 1), expected.size() - first);
      const Lines fresh = numbered("s" + std::to_string(step) + " ", rng() % (most + 1));
      const Lines gone(expected.begin() + static_cast<std::ptrdiff_t>(first),
                       expected.begin() + static_cast<std::ptrdiff_t>(first + count));

      const std::vector<StoredLine> removed = store.replace(first, count, own(fresh));
      ASSERT_EQ(removed.size(), gone.size());
      for (std::size_t i = 0; i < removed.size(); ++i) EXPECT_EQ(removed[i].text(LineStoreLayout::block(store)), gone[i]);
      expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(first),
                     expected.begin() + static_cast<std::ptrdiff_t>(first + count));
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
      ASSERT_EQ(store.size(), expected.size());
      ASSERT_NO_FATAL_FAILURE(expectChunksInShape(store)) << "step " << step;
      if (step % 10 == 0) {
        ASSERT_EQ(contents(store), expected);
      }
    }
    ASSERT_EQ(contents(store), expected);
  }
}

TEST(LineStore, ASnapshotKeepsTheLinesAsTheyWereWhileTheStoreChanges) {
  const Lines start = numbered("line ", 6'000);
  LineStore store;
  store.load(loaded(start));
  store.replace(10, 1, own({"edited"}));
  Lines expected = start;
  expected[10] = "edited";
  const LineSnapshot snapshot = store.snapshot();

  store.replace(0, 3'000, own({"a", "b"}));     // removes whole chunks the snapshot holds
  store.replace(1, 0, own(numbered("new ", 5'000))); // splits a chunk it holds
  store.replace(4'000, 1, own({"changed"}));   // changes one in place
  store.load(loaded({"a load replaces the block"}));
  EXPECT_EQ(contents(snapshot), expected);
  EXPECT_EQ(snapshot.line(10), "edited");
  EXPECT_EQ(contents(store), Lines{"a load replaces the block"});
}

// A snapshot read on another thread while the editor thread edits and then drops its lines:
// the sanitizers see any line freed too early.
TEST(LineStore, ASnapshotCanBeReadOnAnotherThread) {
  LineStore store;
  store.load(loaded(numbered("line ", 20'000)));
  store.replace(0, 20'000, own(numbered("own ", 20'000)));
  const Lines expected = contents(store);
  LineSnapshot snapshot = store.snapshot();
  Lines seen;
  std::thread reader([&] { seen = contents(snapshot); });
  for (int i = 0; i < 200; ++i) store.replace(static_cast<std::size_t>(i) * 50, 10, own({"x"}));
  store.load(LoadedLines{});
  reader.join();
  EXPECT_EQ(seen, expected);
}

TEST(StoredLine, CopiesShareTheTextAndOutliveTheOriginal) {
  StoredLine copy;
  {
    const StoredLine line = StoredLine::own("shared text");
    copy = line;
    EXPECT_EQ(copy.text(nullptr).data(), line.text(nullptr).data());
  }
  EXPECT_EQ(copy.text(nullptr), "shared text");
  StoredLine moved = std::move(copy);
  EXPECT_EQ(moved.text(nullptr), "shared text");
  EXPECT_EQ(StoredLine::own("").text(nullptr), "");
  const char block[] = "0123456789";
  EXPECT_EQ(StoredLine::slice(3, 4).text(block), "3456");
}

} // namespace
