// Random editing sessions: every change must come back exactly through undo, and go
// forward again exactly through redo, whatever mix of commands made it. The sessions start
// from and pass through empty documents in every selection mode, with the caret and the
// selection thrown far past the end of the text and replaced by nothing or by text from
// there, and through documents long enough for the line store's chunks to split and join.
// The model's invariants hold after every step, and the host's notices add up to the lines
// the document has. The sessions run in windows-1252 and in windows-1251, typing bytes that are
// letters in one and not in the other (0x80 is the euro sign and the Cyrillic "Ђ"), so that the
// word commands and the search take other paths through the same text.
#include "model_fixture.h"

#include <array>
#include <random>

using namespace ctl;

namespace {

class ReplayTest : public ModelTest, public ::testing::WithParamInterface<codepage::Id> {};

// The characters the sessions type, and the texts they search without case.
constexpr std::string_view kTyped = "ab ([)]\x80\xC0\xE0";
constexpr std::string_view kSearched[] = {"e", "\xE0"};

constexpr EditorCommand kCommands[] = {
    ecChar, ecChar, ecChar, ecLineBreak, ecDeleteChar, ecDeleteLastChar, ecDeleteWord,
    ecDeleteLastWord, ecDeleteEOL, ecDeleteLine, ecInsertLine, ecBlockIndent, ecBlockUnindent,
    ecToggleMode, ecLeft, ecRight, ecUp, ecDown, ecWordRight, ecLineEnd, ecEditorTop,
    ecSelRight, ecSelDown, ecSelWordLeft, ecSelLineEnd, ecNormalSelect, ecColumnSelect,
    ecLineSelect, ecCopy, ecCut, ecPaste, ecMatchBracket, ecSelectAll, ecSelEditorBottom,
};

Lines textOf(const LineSnapshot &snapshot) {
  std::vector<std::string_view> views(snapshot.size());
  snapshot.read(0, views);
  return {views.begin(), views.end()};
}

Lines longText() {
  Lines lines(2 * linestore::kTargetChunk + 1, "[L] line (of a long table)");
  lines[7] = "  [M] indented";
  return lines;
}

const Lines kStartTexts[] = {
    {"[A] one (two)", "  [B] three", "", "\t[C] four"},
    {},
    {""},
    longText(),
};

constexpr SelectionMode kModes[] = {SelectionMode::Normal, SelectionMode::Column,
                                    SelectionMode::Line};

TEST_P(ReplayTest, UndoAndRedoRetraceEveryRandomSession) {
  model.setCodePage(GetParam());
  // Steps that put the whole text on the clipboard leave the session's clipboard as it was:
  // a long text on it would make every later paste long.
  const auto keepingClipboard = [&](auto step) {
    const std::optional<ClipboardText> clipboard = host.clipboard;
    step();
    host.clipboard = clipboard;
  };
  std::array<int, 3> emptySteps{}; // steps taken on a document without lines, per mode
  for (unsigned seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    model.buffer().setLines(kStartTexts[seed % std::size(kStartTexts)]);
    model.buffer().setMaxUndo(100000);
    model.setOptions(model.options() & ~eoGroupUndo);
    model.setSelectionMode(kModes[(seed / 3) % 3]);
    std::mt19937 rng(seed);
    // The text after each change, kept as snapshots: they share the unchanged chunks.
    std::vector<LineSnapshot> states{model.buffer().snapshot()};
    for (int step = 0; step < 300; ++step) {
      model.buffer().markSaved(); // a step that records a change makes the text modified
      const int linesBefore = model.buffer().count();
      const std::size_t splicesBefore = host.splices.size();
      if (step % 37 == 0) {
        // Anywhere, also far past the end of the text; sometimes selecting up to there.
        const BufferCoord far{static_cast<int>(rng() % 2000) + 1, static_cast<int>(rng() % 60) + 1};
        if (rng() % 2 == 0) model.setCaretXY(far);
        else model.extendSelectionTo(far);
      }
      if (step % 37 == 0 && step % 2 == 0) {
        // Replaced from where the selection or the caret stands, with nothing or with lines.
        CommandExecutor(model).setSelText(rng() % 2 == 0 ? "" : "x\ny");
      } else if (step % 61 == 15) {
        // The text twice over: a long one splits the chunk it grows past its maximum.
        keepingClipboard([&] {
          model.selectAll();
          CommandExecutor(model).copyToClipboard();
          model.collapseSelection();
          CommandExecutor(model).pasteFromClipboard();
        });
      } else if (step % 61 == 30) {
        // Cut every line, then go on in any selection mode from the empty document.
        model.setSelectionMode(SelectionMode::Line);
        model.selectAll();
        keepingClipboard([&] { CommandExecutor(model).cutToClipboard(); });
        model.setSelectionMode(kModes[rng() % 3]);
      } else if (step % 53 == 0) {
        SearchReplace(model).run(kSearched[(step / 53) % 2], "E\n", ssoReplace);
      } else if (step % 29 == 0) {
        CommandExecutor(model).dropSelectionAt({static_cast<int>(rng() % 12) + 1, static_cast<int>(rng() % 8) + 1},
                              rng() % 2 == 0 ? DropAction::Move : DropAction::Copy);
      } else {
        if (model.buffer().count() == 0) ++emptySteps[static_cast<std::size_t>(model.selectionMode())];
        CommandExecutor(model).execute(kCommands[rng() % std::size(kCommands)], kTyped[rng() % kTyped.size()]);
      }
      ASSERT_NO_FATAL_FAILURE(expectConsistent(model)) << "step " << step;
      int linesTold = linesBefore;
      for (std::size_t i = splicesBefore; i < host.splices.size(); ++i)
        linesTold += host.splices[i].inserted - host.splices[i].removed;
      ASSERT_EQ(linesTold, model.buffer().count()) << "step " << step;
      if (model.buffer().modified()) states.push_back(model.buffer().snapshot());
    }
    const Lines final = text();
    // Each Undo takes back one change: walk the recorded states back to the start.
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
      ASSERT_TRUE(CommandExecutor(model).canUndo());
      CommandExecutor(model).undo();
      ASSERT_EQ(text(), textOf(*it));
      ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
    }
    EXPECT_FALSE(CommandExecutor(model).canUndo());
    for (auto it = states.begin() + 1; it != states.end(); ++it) {
      ASSERT_TRUE(CommandExecutor(model).canRedo());
      CommandExecutor(model).redo();
      ASSERT_EQ(text(), textOf(*it));
      ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
    }
    EXPECT_FALSE(CommandExecutor(model).canRedo());
    EXPECT_EQ(text(), final);
  }
  // The sessions did reach empty documents in every mode, not only start from them.
  for (const int steps : emptySteps) EXPECT_GT(steps, 10);
}

// Named "windows1252" and so on: a test's name holds no hyphen.
std::string pageName(const ::testing::TestParamInfo<codepage::Id> &info) {
  std::string name(codepage::CodePage::of(info.param).name());
  std::erase(name, '-');
  return name;
}
INSTANTIATE_TEST_SUITE_P(CodePages, ReplayTest,
                         ::testing::Values(codepage::Id::Windows1252, codepage::Id::Windows1251), pageName);

} // namespace
