// Random editing sessions: every change must come back exactly through undo, and go
// forward again exactly through redo, whatever mix of commands made it. The sessions start
// from and pass through empty documents in every selection mode, with the caret and the
// selection thrown far past the end of the text, and the model's invariants hold after
// every step.
#include "model_fixture.h"

#include <array>
#include <random>

using namespace ctl;

namespace {

using ReplayTest = ModelTest;

constexpr EditorCommand kCommands[] = {
    ecChar, ecChar, ecChar, ecLineBreak, ecDeleteChar, ecDeleteLastChar, ecDeleteWord,
    ecDeleteLastWord, ecDeleteEOL, ecDeleteLine, ecInsertLine, ecBlockIndent, ecBlockUnindent,
    ecToggleMode, ecLeft, ecRight, ecUp, ecDown, ecWordRight, ecLineEnd, ecEditorTop,
    ecSelRight, ecSelDown, ecSelWordLeft, ecSelLineEnd, ecNormalSelect, ecColumnSelect,
    ecLineSelect, ecCopy, ecCut, ecPaste, ecMatchBracket, ecSelectAll, ecSelEditorBottom,
};

const Lines kStartTexts[] = {
    {"[A] one (two)", "  [B] three", "", "\t[C] four"},
    {},
    {""},
};

constexpr SelectionMode kModes[] = {SelectionMode::Normal, SelectionMode::Column,
                                    SelectionMode::Line};

TEST_F(ReplayTest, UndoAndRedoRetraceEveryRandomSession) {
  std::array<int, 3> emptySteps{}; // steps taken on a document without lines, per mode
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    model.buffer().setLines(kStartTexts[seed % std::size(kStartTexts)]);
    model.buffer().setMaxUndo(100000);
    model.setOptions(model.options() & ~eoGroupUndo);
    model.setSelectionMode(kModes[(seed / 3) % 3]);
    std::mt19937 rng(seed);
    std::vector<Lines> states{text()};
    for (int step = 0; step < 300; ++step) {
      model.buffer().markSaved(); // a step that records a change makes the text modified
      if (step % 37 == 0) {
        // Anywhere, also far past the end of the text; sometimes selecting up to there.
        const BufferCoord far{static_cast<int>(rng() % 2000) + 1, static_cast<int>(rng() % 60) + 1};
        if (rng() % 2 == 0) model.setCaretXY(far);
        else model.extendSelectionTo(far);
      }
      if (step % 61 == 30) {
        // Cut every line, then go on in any selection mode from the empty document.
        model.setSelectionMode(SelectionMode::Line);
        model.selectAll();
        CommandExecutor(model).cutToClipboard();
        model.setSelectionMode(kModes[rng() % 3]);
      } else if (step % 53 == 0) {
        SearchReplace(model).run("e", "E\n", ssoReplace);
      } else if (step % 29 == 0) {
        CommandExecutor(model).dropSelectionAt({static_cast<int>(rng() % 12) + 1, static_cast<int>(rng() % 8) + 1},
                              rng() % 2 == 0 ? DropAction::Move : DropAction::Copy);
      } else {
        if (model.buffer().count() == 0) ++emptySteps[static_cast<std::size_t>(model.selectionMode())];
        CommandExecutor(model).execute(kCommands[rng() % std::size(kCommands)], "ab ([)]"[rng() % 7]);
      }
      ASSERT_NO_FATAL_FAILURE(expectConsistent(model)) << "step " << step;
      if (model.buffer().modified()) states.push_back(text());
    }
    const Lines final = text();
    // Each Undo takes back one change: walk the recorded states back to the start.
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
      ASSERT_TRUE(CommandExecutor(model).canUndo());
      CommandExecutor(model).undo();
      ASSERT_EQ(text(), *it);
      ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
    }
    EXPECT_FALSE(CommandExecutor(model).canUndo());
    for (auto it = states.begin() + 1; it != states.end(); ++it) {
      ASSERT_TRUE(CommandExecutor(model).canRedo());
      CommandExecutor(model).redo();
      ASSERT_EQ(text(), *it);
      ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
    }
    EXPECT_FALSE(CommandExecutor(model).canRedo());
    EXPECT_EQ(text(), final);
  }
  // The sessions did reach empty documents in every mode, not only start from them.
  for (const int steps : emptySteps) EXPECT_GT(steps, 10);
}

} // namespace
