// Random editing sessions: every change must come back exactly through undo, and go
// forward again exactly through redo, whatever mix of commands made it.
#include "model_fixture.h"

#include <random>

namespace {

using ReplayTest = ModelTest;

constexpr EditorCommand kCommands[] = {
    ecChar, ecChar, ecChar, ecLineBreak, ecDeleteChar, ecDeleteLastChar, ecDeleteWord,
    ecDeleteLastWord, ecDeleteEOL, ecDeleteLine, ecInsertLine, ecBlockIndent, ecBlockUnindent,
    ecToggleMode, ecLeft, ecRight, ecUp, ecDown, ecWordRight, ecLineEnd, ecEditorTop,
    ecSelRight, ecSelDown, ecSelWordLeft, ecSelLineEnd, ecNormalSelect, ecColumnSelect,
    ecLineSelect, ecCopy, ecCut, ecPaste, ecMatchBracket,
};

TEST_F(ReplayTest, UndoAndRedoRetraceEveryRandomSession) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    load({"[A] one (two)", "  [B] three", "", "\t[C] four"});
    model.setMaxUndo(100000);
    model.setOptions(model.options() & ~eoGroupUndo);
    std::mt19937 rng(seed);
    std::vector<Lines> states{text()};
    for (int step = 0; step < 300; ++step) {
      const EditorCommand command = kCommands[rng() % std::size(kCommands)];
      if (step % 37 == 0) model.setCaretXY({static_cast<int>(rng() % 20) + 1, static_cast<int>(rng() % 6) + 1});
      const int entriesBefore = model.undoEntryCount();
      if (step % 53 == 0) model.searchReplace("e", "E\n", ssoReplace);
      else model.executeCommand(command, "ab ([)]"[rng() % 7]);
      if (model.undoEntryCount() != entriesBefore) states.push_back(text());
    }
    const Lines final = text();
    // Each Undo takes back one change: walk the recorded states back to the start.
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
      ASSERT_TRUE(model.canUndo());
      model.undo();
      ASSERT_EQ(text(), *it);
    }
    EXPECT_FALSE(model.canUndo());
    for (auto it = states.begin() + 1; it != states.end(); ++it) {
      ASSERT_TRUE(model.canRedo());
      model.redo();
      ASSERT_EQ(text(), *it);
    }
    EXPECT_FALSE(model.canRedo());
    EXPECT_EQ(text(), final);
  }
}

} // namespace
