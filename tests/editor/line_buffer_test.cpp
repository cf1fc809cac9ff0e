// The line buffer alone, without a model: what its listener hears, the caret state it keeps
// and hands back, and how programmatic changes and recorded changes differ.
#include "LineBuffer.h"
#include "LinesOf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class Listener : public LineBufferListener {
public:
  void linesReplaced(const LinesReplaced &change) override { changes.push_back(change); }
  void textReplaced() override { ++resets; }
  void stateRestored(const EditState &state) override { restored.push_back(state); }

  std::vector<LinesReplaced> changes;
  int resets = 0;
  std::vector<EditState> restored;
};

EditState caretAt(int x, int y) { return EditState{{x, y}, {x, y}, {x, y}, SelectionMode::Normal}; }

class LineBufferTest : public ::testing::Test {
protected:
  LineBufferTest() { buffer.setListener(&listener); }

  void edit(const EditState &before, const EditState &after, int first, int count, const Lines &lines,
            UndoKind kind = UndoKind::Typing) {
    buffer.beginChange(before);
    buffer.replace(first, count, lines, kind);
    buffer.endChange(after);
  }

  LineBuffer buffer;
  Listener listener;
};

TEST_F(LineBufferTest, EveryChangeIsToldAfterItHappened) {
  buffer.setLines({"a", "b", "c"});
  EXPECT_EQ(listener.resets, 1);
  edit(caretAt(1, 1), caretAt(1, 2), 1, 1, {"B1", "B2"});
  EXPECT_EQ(linesOf(buffer), (Lines{"a", "B1", "B2", "c"}));
  buffer.undo();
  buffer.redo();
  ASSERT_EQ(listener.changes.size(), 3u);
  const auto expect = [&](std::size_t i, int index, int removed, int inserted) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listener.changes[i].index, index);
    EXPECT_EQ(listener.changes[i].removed, removed);
    EXPECT_EQ(listener.changes[i].inserted, inserted);
  };
  expect(0, 1, 1, 2);
  expect(1, 1, 2, 1);
  expect(2, 1, 1, 2);
  buffer.clear();
  EXPECT_EQ(listener.resets, 2);
  EXPECT_EQ(listener.changes.size(), 3u) << "a load replaces the whole text";
}

// The caret state is kept as it was handed over and given back: before the outermost
// beginChange on undo, at the outermost endChange on redo.
TEST_F(LineBufferTest, UndoAndRedoHandBackTheStateOfTheOutermostScope) {
  buffer.setLines({"one", "two"});
  buffer.beginChange(caretAt(4, 1));
  buffer.beginChange(caretAt(9, 9)); // nested: joins the outer change
  buffer.replace(0, 1, {"one!"}, UndoKind::Typing);
  buffer.endChange(caretAt(8, 8));
  buffer.replace(1, 1, {"two!"}, UndoKind::Typing);
  buffer.endChange(caretAt(5, 2));

  buffer.undo(); // both entries: one change
  EXPECT_EQ(linesOf(buffer), (Lines{"one", "two"}));
  ASSERT_EQ(listener.restored.size(), 1u);
  EXPECT_EQ(listener.restored.back().caret, (BufferCoord{4, 1}));
  buffer.redo();
  EXPECT_EQ(linesOf(buffer), (Lines{"one!", "two!"}));
  EXPECT_EQ(listener.restored.back().caret, (BufferCoord{5, 2}));
}

TEST_F(LineBufferTest, ProgrammaticChangesEmptyTheHistoriesAndAreTheSavedState) {
  buffer.setLines({"a"});
  edit(caretAt(1, 1), caretAt(2, 1), 0, 1, {"ab"});
  EXPECT_TRUE(buffer.modified());
  buffer.setLines({"ab", "c"});
  EXPECT_FALSE(buffer.canUndo());
  EXPECT_FALSE(buffer.modified());
  EXPECT_EQ(linesOf(buffer), (Lines{"ab", "c"}));
  edit(caretAt(1, 1), caretAt(1, 1), 0, 2, {});
  EXPECT_TRUE(buffer.empty());
  buffer.undo();
  EXPECT_FALSE(buffer.modified());
}

// A change is never cut by the cap: one that alone passes it stays whole and can be undone
// and redone, until the next change drops it whole. A change that fills the cap exactly
// stays the same way.
TEST_F(LineBufferTest, TheCapNeverCutsAChangeNotEvenOneLargerThanItself) {
  buffer.setLines({"start"});
  buffer.setMaxUndo(2);
  buffer.setGroupUndo(GroupUndo::Off);
  const auto change = [&](const std::vector<std::string> &steps) {
    buffer.beginChange(caretAt(1, 1));
    for (const std::string &step : steps) buffer.replace(0, 1, {step}, UndoKind::Typing);
    buffer.endChange(caretAt(1, 1));
  };
  for (const Lines &steps : {Lines{"a1", "a2", "a3"}, Lines{"a1", "a2"}}) {
    SCOPED_TRACE(steps.size());
    buffer.setLines({"start"});
    change(steps);
    buffer.undo();
    EXPECT_EQ(linesOf(buffer), Lines{"start"}) << "every entry of the change, in one undo";
    EXPECT_FALSE(buffer.canUndo());
    buffer.redo();
    EXPECT_EQ(linesOf(buffer), Lines{steps.back()});
    EXPECT_FALSE(buffer.canRedo());

    change({"b"});
    buffer.undo();
    EXPECT_EQ(linesOf(buffer), Lines{steps.back()});
    EXPECT_FALSE(buffer.canUndo()) << "the next change dropped the large one whole";
    EXPECT_TRUE(buffer.modified()) << "the saved text cannot be reached any more";
  }
}

TEST_F(LineBufferTest, GroupedUndoTakesBackARunOfTheSameKind) {
  buffer.setLines({""});
  for (const char *text : {"a", "ab", "abc"}) edit(caretAt(1, 1), caretAt(1, 1), 0, 1, {text});
  edit(caretAt(1, 1), caretAt(1, 1), 0, 1, {"abc", ""}, UndoKind::LineBreak);
  buffer.setGroupUndo(GroupUndo::On);
  buffer.undo();
  EXPECT_EQ(linesOf(buffer), Lines{"abc"});
  buffer.undo(); // the three typed characters in one step
  EXPECT_EQ(linesOf(buffer), Lines{""});
  buffer.redo();
  buffer.setGroupUndo(GroupUndo::Off);
  buffer.undo();
  EXPECT_EQ(linesOf(buffer), Lines{"ab"});
}

// A run past the last line replaces the lines that exist; a replacement outside a change is
// a change of its own. Either way undo puts back exactly what was there.
TEST_F(LineBufferTest, ReplacementsAreCutToTheTextAndUndoneExactly) {
  buffer.setLines({"a", "b"});
  buffer.replace(1, 5, {"x"}, UndoKind::Paste);
  EXPECT_EQ(linesOf(buffer), (Lines{"a", "x"}));
  buffer.replace(7, 1, {"end"}, UndoKind::Paste);
  EXPECT_EQ(linesOf(buffer), (Lines{"a", "x", "end"}));
  buffer.setGroupUndo(GroupUndo::Off);
  buffer.undo();
  EXPECT_EQ(linesOf(buffer), (Lines{"a", "x"}));
  buffer.undo();
  EXPECT_EQ(linesOf(buffer), (Lines{"a", "b"}));
}

TEST_F(LineBufferTest, ASnapshotDoesNotSeeLaterEdits) {
  buffer.setLines({"a", "b"});
  edit(caretAt(1, 1), caretAt(1, 1), 0, 1, {"A"});
  const LineSnapshot snapshot = buffer.snapshot();
  edit(caretAt(1, 1), caretAt(1, 1), 1, 1, {"B", "C"});
  buffer.undo();
  buffer.undo();
  ASSERT_EQ(snapshot.size(), 2u);
  EXPECT_EQ(snapshot.line(0), "A");
  EXPECT_EQ(snapshot.line(1), "b");
}

} // namespace
