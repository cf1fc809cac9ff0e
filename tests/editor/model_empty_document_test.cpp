// The smallest documents in every selection mode: no lines at all, one empty line, and a
// caret or selection far past the end of the text. Every command keeps the model's
// invariants, and undo and redo retrace exactly what it did.
#include "model_fixture.h"

#include <functional>

using namespace ctl;

namespace {

using EmptyDocumentTest = ModelTest;

// A document to begin with; the name only labels failures.
struct Start {
  const char *name;
  Lines lines;
};

// Places the caret or selection, and runs after the lines and the selection mode are set.
struct Selection {
  const char *name;
  std::function<void(EditorModel &)> make;
};

// One edit under test. It also receives the host, so that a paste can fill the clipboard first.
struct Edit {
  const char *name;
  std::function<void(EditorModel &, FakeHost &)> run;
};

// Captures by value, because the returned function is kept in kEdits and runs long after this call
// has ended.
Edit command(const char *name, EditorCommand command, char ch = 0) {
  return {name, [=](EditorModel &m, FakeHost &) { CommandExecutor(m).execute(command, ch); }};
}

// The clipboard is filled when the edit runs, so what an earlier Cut left there does not matter.
// Only the pointer to the text is captured, so pass a literal. The mode is that of the clipboard
// text and may differ from the model's.
Edit paste(const char *name, const char *text, SelectionMode mode) {
  return {name, [=](EditorModel &m, FakeHost &host) {
            host.clipboard = ClipboardText{text, mode};
            CommandExecutor(m).execute(ecPaste);
          }};
}

// Ignores whether the drop was accepted: a refused one must simply leave the text and the history
// alone.
Edit drop(const char *name, BufferCoord at, DropAction action) {
  return {name, [=](EditorModel &m, FakeHost &) { CommandExecutor(m).dropSelectionAt(at, action); }};
}

const Start kStarts[] = {
    {"no lines", {}},
    {"one empty line", {""}},
    {"two lines", {"ab", "c"}},
};

const SelectionMode kModes[] = {SelectionMode::Normal, SelectionMode::Column, SelectionMode::Line};

const Selection kSelections[] = {
    {"caret far past the end", [](EditorModel &m) { m.setCaretXY({5000, 90}); }},
    {"from the start to far past the end",
     [](EditorModel &m) {
       m.setCaretXY({1, 1});
       m.extendSelectionTo({5000, 90});
     }},
    {"wholly past the end of the text",
     [](EditorModel &m) {
       m.setCaretXY({40, 1});
       m.extendSelectionTo({5000, 90});
     }},
};

const Edit kEdits[] = {
    command("Cut", ecCut),
    command("Del", ecDeleteChar),
    command("BkSp", ecDeleteLastChar),
    command("typing", ecChar, 'x'),
    command("line break", ecLineBreak),
    command("insert line", ecInsertLine),
    command("delete line", ecDeleteLine),
    command("delete word", ecDeleteWord),
    command("delete last word", ecDeleteLastWord),
    command("delete to end of line", ecDeleteEOL),
    command("block indent", ecBlockIndent),
    command("block unindent", ecBlockUnindent),
    paste("paste normal text", "p\nq", SelectionMode::Normal),
    paste("paste a column", "p\nq", SelectionMode::Column),
    paste("paste lines", "p\nq\n", SelectionMode::Line),
    drop("drop a copy at the start", {1, 1}, DropAction::Copy),
    drop("drop a move far past the end", {5000, 90}, DropAction::Move),
    {"set the selected text", [](EditorModel &m, FakeHost &) { CommandExecutor(m).setSelText("s\nt"); }},
};

// Runs 3 texts, 3 modes, 3 selections and 18 edits, 486 combinations, on one model. It relies on
// setLines leaving no undo entry: otherwise canUndo would be true after an edit that did nothing.
TEST_F(EmptyDocumentTest, EveryEditKeepsTheInvariantsAndUndoRetracesIt) {
  for (const Start &start : kStarts)
    for (const SelectionMode mode : kModes)
      for (const Selection &selection : kSelections)
        for (const Edit &edit : kEdits) {
          SCOPED_TRACE(std::string(start.name) + ", mode " + std::to_string(static_cast<int>(mode)) +
                       ", " + selection.name + ", " + edit.name);
          model.buffer().setLines(start.lines);
          model.setSelectionMode(mode);
          selection.make(model);
          // Checked before the edit as well, so a bad starting selection is not blamed on the
          // edit. The macro is needed because an ASSERT inside the helper only leaves the helper.
          ASSERT_NO_FATAL_FAILURE(expectConsistent(model));

          edit.run(model, host);
          ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
          const Lines after = text();
          if (!CommandExecutor(model).canUndo()) {
            EXPECT_EQ(after, start.lines) << "the text changed without an undo entry";
            continue;
          }
          // One undo must take back the whole edit, even where a paste both removes the selection
          // and inserts text.
          CommandExecutor(model).undo();
          ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
          EXPECT_EQ(text(), start.lines);
          CommandExecutor(model).redo();
          ASSERT_NO_FATAL_FAILURE(expectConsistent(model));
          EXPECT_EQ(text(), after);
        }
}

// Line mode, Select all, Cut, Shift+Right, Paste: the selection past the end of the now
// empty text is replaced by the whole cut document.
TEST_F(EmptyDocumentTest, CuttingEveryLineAndPastingBringsThemAllBack) {
  for (const bool extendFirst : {false, true}) {
    SCOPED_TRACE(extendFirst ? "Shift+Right before the paste" : "paste at once");
    load({"[A] one", "[B] two", "[C] three"});
    run(ecLineSelect);
    run(ecSelectAll);
    run(ecCut);
    EXPECT_TRUE(text().empty());
    // Stops here if Cut stored nothing, since the next line dereferences the optional.
    ASSERT_TRUE(host.clipboard);
    EXPECT_EQ(host.clipboard->bytes, "[A] one\n[B] two\n[C] three\n");
    if (extendFirst) run(ecSelRight);
    run(ecPaste);
    EXPECT_EQ(text(), (Lines{"[A] one", "[B] two", "[C] three"}));
    EXPECT_EQ(host.clipboard->bytes, "[A] one\n[B] two\n[C] three\n");
  }
}

// A selection that covers no text (past the end of an empty document) gives the clipboard
// nothing: Copy and Cut leave what it holds.
TEST_F(EmptyDocumentTest, CopyingASelectionOfNoTextKeepsTheClipboard) {
  for (const SelectionMode mode : kModes) {
    model.buffer().clear();
    host.clipboard = ClipboardText{"kept", SelectionMode::Line};
    model.setSelectionMode(mode);
    // With no lines to walk over, the caret still moves three columns right and selects them.
    run(ecSelRight, 3);
    // Without a selection, Copy and Cut would have nothing to act on and the checks below would
    // prove little.
    ASSERT_TRUE(model.selAvail());
    run(ecCopy);
    run(ecCut);
    EXPECT_EQ(host.clipboard->bytes, "kept");
    EXPECT_EQ(host.clipboard->mode, SelectionMode::Line);
  }
}

} // namespace
