// Snapshots of the line store read on another thread while the store goes on being edited, as
// the recovery copy reads them: the editing thread takes each snapshot and hands it over, and
// the reader reads every line of it and drops it there. Every build checks that a snapshot
// reads exactly as the document stood when it was taken; under ThreadSanitizer (make tsan) a
// write of a line or a chunk that is not ordered after the reads of a snapshot that held it is
// a failure, also where the values happen to come out right.
#include "LineStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines numbered(const std::string &prefix, std::size_t count) {
  Lines lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back(prefix + std::to_string(i));
  return lines;
}

LoadedLines loaded(const Lines &lines) {
  LoadedLines block;
  for (const std::string &line : lines) block.appendLine(line);
  return block;
}

// Every line of the snapshot, read both ways a reader can.
Lines readAll(const LineSnapshot &snapshot) {
  std::vector<std::string_view> views(snapshot.size());
  snapshot.read(0, views);
  Lines lines(views.begin(), views.end());
  for (std::size_t i = 0; i < snapshot.size(); i += 97)
    if (snapshot.line(i) != lines[i]) lines[i] += " (line() differs from read())";
  return lines;
}

// A snapshot and the lines it must read as.
struct Handed {
  LineSnapshot snapshot;
  Lines expected;
};

// One snapshot at a time, from the editing thread to the reader.
class Mailbox {
public:
  void put(Handed handed) {
    {
      const std::lock_guard lock(m_mutex);
      m_slot = std::move(handed);
    }
    m_changed.notify_one();
  }
  void close() {
    {
      const std::lock_guard lock(m_mutex);
      m_closed = true;
    }
    m_changed.notify_one();
  }
  // The next snapshot, or nothing once closed.
  std::optional<Handed> take() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_slot.has_value() || m_closed; });
    return std::exchange(m_slot, std::nullopt);
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::optional<Handed> m_slot;
  bool m_closed = false;
};

// One random edit of the store, made on `expected` too: a line replaced in place, lines inserted
// or removed inside a chunk, a run replaced across chunk boundaries (chunks split, join and
// vanish), and now and then a load that replaces the block.
void edit(LineStore &store, Lines &expected, std::mt19937 &rng, int round) {
  const std::size_t size = expected.size();
  const unsigned kind = rng() % 10;
  if (kind == 0 && round % 5 == 0) {
    expected = numbered("reloaded " + std::to_string(round) + " ", 3 * linestore::kTargetChunk + rng() % 100);
    store.load(loaded(expected));
    return;
  }
  std::size_t first = size == 0 ? 0 : rng() % size;
  std::size_t count = 0;
  std::size_t inserted = 0;
  if (kind < 4) { // one line, in place
    count = inserted = size == 0 ? 0 : 1;
  } else if (kind < 6) { // a few lines in, inside a chunk as a rule
    inserted = 1 + rng() % 40;
  } else if (kind < 8) { // a few lines out
    count = std::min<std::size_t>(1 + rng() % 40, size - first);
  } else { // a long run, across chunks; the document keeps about its size
    count = std::min<std::size_t>(rng() % (2 * linestore::kTargetChunk), size - first);
    inserted = rng() % (2 * linestore::kTargetChunk);
  }
  if (size > 5 * linestore::kTargetChunk) inserted = 0;
  if (size < linestore::kTargetChunk) inserted += linestore::kTargetChunk;
  const Lines fresh = numbered("r" + std::to_string(round) + "." + std::to_string(kind) + " ", inserted);
  std::vector<StoredLine> lines;
  for (const std::string &line : fresh) lines.push_back(StoredLine::own(line));
  store.replace(first, count, std::move(lines));
  const auto at = expected.begin() + static_cast<std::ptrdiff_t>(first);
  expected.insert(expected.erase(at, at + static_cast<std::ptrdiff_t>(count)), fresh.begin(), fresh.end());
}

TEST(LineStore, SnapshotsReadAndDroppedOnAnotherThreadWhileTheStoreIsEdited) {
  constexpr int kRounds = 200;
  Mailbox mailbox;
  // The rounds whose snapshot the reader has dropped. Relaxed on purpose: it tells the editing
  // thread that the reader is done and orders nothing, so that an edit after it is safe only
  // when the store itself orders the reader's reads before its writes.
  std::atomic<int> dropped{0};
  std::vector<int> wrongRounds; // written by the reader, read after it has ended
  std::thread reader([&] {
    for (int round = 1;; ++round) {
      std::optional<Handed> handed = mailbox.take();
      if (!handed) return;
      if (readAll(handed->snapshot) != handed->expected) wrongRounds.push_back(round);
      handed.reset(); // the snapshot's chunks and lines are let go here, on this thread
      dropped.store(round, std::memory_order_relaxed);
    }
  });

  std::mt19937 rng(20260101);
  Lines expected = numbered("loaded ", 3 * linestore::kTargetChunk);
  LineStore store;
  store.load(loaded(expected));
  for (int round = 1; round <= kRounds; ++round) {
    mailbox.put({store.snapshot(), expected});
    edit(store, expected, rng, round); // the reader is reading: the chunks are shared
    while (dropped.load(std::memory_order_relaxed) != round) std::this_thread::yield();
    edit(store, expected, rng, round); // no snapshot holds them any more: written in place
  }
  mailbox.close();
  reader.join();

  EXPECT_EQ(wrongRounds, std::vector<int>{});
  std::vector<std::string_view> views(store.size());
  store.read(0, views);
  EXPECT_EQ(Lines(views.begin(), views.end()), expected);
}

} // namespace
