// The recovery copy of a million-line document while the user types: the longest time the
// window's thread goes without handling events, measured from the outside by a timer that
// ticks whenever the event loop is free. Typing goes on all the time (a character at the middle
// of the document, and now and then a line break there, which moves half the lines).
//
// Wall-clock gaps also hold the time the system gave to other processes; on a busy machine that
// is most of the longest gap. So each figure is the best (smallest) of the runs, as the start-up
// benchmark does, and typing alone is measured the same way for comparison.
//
// Counters:
//   stall_ms     the longest gap between two ticks while copies are taken and written
//   typing_ms    the longest gap with no copy at all, only the typing: what editing itself costs
//   stall_worst_ms, typing_worst_ms   the same, the worst of the runs (how busy the machine was)
//   snapshot_ms  taking the snapshot of the lines that a copy is written from, on the window's
//                thread (the rest of a copy's work runs on the writer's thread)
// Target: stall_ms under 16 (a frame) at a million lines.

// Runs in bench_mainwindow, whose main() (bench_startup.cpp) makes the application.

#include "DocumentSession.h"
#include "RecoveryKeeper.h"
#include "TSynEdit.h"
#include "Unit1.h"
#include "model/EditorModel.h"
#include "model/CommandExecutor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace ctl;

namespace {

constexpr int kLines = 1'000'000;
constexpr int kCopies = 3;

std::vector<std::string> bigDocument() {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i)
    lines.push_back("[K" + std::to_string(i % 100000) + "] entry text number " + std::to_string(i));
  return lines;
}

// The window's document, in its editor (found by its name, as every component is).
EditorModel &documentOf(const TForm1 &form) {
  return form.findChild<TSynEdit *>(QStringLiteral("editor"))->model();
}

// Runs the event loop while typing into the middle of the document, until `enough` holds or
// thirty seconds have passed; returns the longest gap between two free turns of the loop, in ms.
template <class Done> double longestGapWhileTyping(TForm1 &form, Done enough) {
  EditorModel &model = documentOf(form);
  model.setCaretXY({1, kLines / 2});
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed();
  qint64 longest = 0;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  int typed = 0;
  QTimer typing;
  QObject::connect(&typing, &QTimer::timeout, [&] {
    CommandExecutor(model).execute(++typed % 10 == 0 ? ecLineBreak : ecChar, 'x');
  });
  tick.start(0);
  typing.start(2);
  while (!enough() && clock.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents);
  return static_cast<double>(longest) / 1e6;
}

void BM_RecoveryCopyWhileTyping(benchmark::State &state) {
  QTemporaryDir stateHome;
  qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit());
  const std::vector<std::string> lines = bigDocument();
  constexpr double kNone = std::numeric_limits<double>::max();
  double stall = kNone, typing = kNone, oneCopy = kNone, stallWorst = 0, typingWorst = 0;
  for (auto _ : state) {
    TForm1 form;
    EditorModel &model = documentOf(form);
    model.buffer().setLines(lines);
    model.setCaretXY({1, kLines / 2});

    // Typing alone: no copy is due within the measurement.
    form.session().recovery().setDelay(std::chrono::hours(1));
    QElapsedTimer alone;
    alone.start();
    const double typed = longestGapWhileTyping(form, [&] { return alone.elapsed() > 1500; });
    typing = std::min(typing, typed);
    typingWorst = std::max(typingWorst, typed);

    // The part of a copy that the window's thread does: taking the snapshot.
    QElapsedTimer once;
    once.start();
    const LineSnapshot snapshot = model.buffer().snapshot();
    oneCopy = std::min(oneCopy, static_cast<double>(once.nsecsElapsed()) / 1e6);
    benchmark::DoNotOptimize(snapshot.size());

    // Copies due at once, one after the other while typing goes on: harsher than the five
    // seconds between two copies in use, since the writer's work overlaps the next copy.
    form.session().recovery().setDelay(std::chrono::milliseconds(0));
    int written = 0;
    QObject::connect(&form.session().recovery(), &RecoveryKeeper::copyUpdated, [&] { ++written; });
    CommandExecutor(model).execute(ecChar, 'x');
    const double gap = longestGapWhileTyping(form, [&] { return written >= kCopies; });
    if (written < kCopies) {
      state.SkipWithError("the copies were not written within thirty seconds");
      return;
    }
    stall = std::min(stall, gap);
    stallWorst = std::max(stallWorst, gap);
    form.session().recovery().forget();
  }
  state.counters["lines"] = kLines;
  state.counters["stall_ms"] = stall;
  state.counters["typing_ms"] = typing;
  state.counters["stall_worst_ms"] = stallWorst;
  state.counters["typing_worst_ms"] = typingWorst;
  state.counters["snapshot_ms"] = oneCopy;
}
BENCHMARK(BM_RecoveryCopyWhileTyping)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
