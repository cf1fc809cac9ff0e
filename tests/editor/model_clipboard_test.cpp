/*
 * Checks how text is encoded for the clipboard and how copy, cut and paste move it between the
 * model and the host in normal, column and line mode. The executor leaves bytes and a mode in
 * host.clipboard, which a test reads back or fills by hand before a paste. Each call builds a
 * fresh CommandExecutor, so the undo history has to outlive the executor that made the edit.
 * Coordinates are {column, line}, counted from 1, and a selection ends just before its second
 * coordinate.
 */
#include "ClipboardFormat.h"
#include "model_fixture.h"

using namespace ctl;

namespace {

using ClipboardTest = ModelTest;

TEST(ClipboardFormat, ModeByteTextAndZeroByteRoundTrip) {
  const std::string data = encodeBlockType("ab\ncd", SelectionMode::Column);
  // The literal is in two pieces because \x would otherwise take the hex digits a and b into the
  // escape. Length 6 is the mode byte plus five bytes of text.
  EXPECT_EQ(data, std::string("\x01" "ab\ncd", 6) + '\0');
  const auto back = decodeBlockType(data);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->mode, SelectionMode::Column);
  EXPECT_EQ(back->text, "ab\ncd");
}

TEST(ClipboardFormat, BrokenDataIsRefused) {
  EXPECT_FALSE(decodeBlockType(""));
  // A first byte of 3 is refused even with text after it, while 1 and 2 decode.
  EXPECT_FALSE(decodeBlockType("\x03text"));
  // A missing zero byte ends the text at the end of the data.
  EXPECT_EQ(decodeBlockType(std::string("\x02xy", 3))->text, "xy");
}

TEST_F(ClipboardTest, NormalCopyAndPasteRoundTrip) {
  load({"[A] one", "[B] two"});
  select({5, 1}, {4, 2});
  CommandExecutor(model).copyToClipboard();
  ASSERT_TRUE(host.clipboard);
  EXPECT_EQ(host.clipboard->bytes, "one\n[B]");
  EXPECT_EQ(host.clipboard->mode, SelectionMode::Normal);

  model.setCaretXY({8, 2});
  CommandExecutor(model).pasteFromClipboard();
  EXPECT_EQ(text(), (Lines{"[A] one", "[B] twoone", "[B]"}));
  EXPECT_EQ(caret(), (BufferCoord{4, 3})); // after the pasted text
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), (Lines{"[A] one", "[B] two"}));
}

TEST_F(ClipboardTest, ColumnCopyAndPasteRoundTrip) {
  load({"abcd", "efgh", "ij"});
  model.setSelectionMode(SelectionMode::Column);
  select({2, 1}, {4, 3});
  CommandExecutor(model).copyToClipboard();
  // Columns 2 and 3 are taken from each line; "ij" has only column 2, so its row is "j" without
  // padding.
  EXPECT_EQ(host.clipboard->bytes, "bc\nfg\nj");
  EXPECT_EQ(host.clipboard->mode, SelectionMode::Column);

  // Pasting as a column goes into the same column of the following lines, adding lines
  // and blanks where the text is too short.
  model.setCaretXY({4, 2});
  CommandExecutor(model).pasteFromClipboard();
  EXPECT_EQ(text(), (Lines{"abcd", "efgbch", "ij fg", "   j"}));
  EXPECT_EQ(caret(), (BufferCoord{5, 4}));
  // One undo takes back the whole paste, the added fourth line and the filled-in blanks included.
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), (Lines{"abcd", "efgh", "ij"}));
}

TEST_F(ClipboardTest, LineCopyAndPasteRoundTrip) {
  load({"one", "two", "three"});
  model.setSelectionMode(SelectionMode::Line);
  // The columns don't matter in line mode: both touched lines are copied whole, each with its line
  // break.
  select({2, 1}, {1, 2});
  CommandExecutor(model).copyToClipboard();
  EXPECT_EQ(host.clipboard->bytes, "one\ntwo\n");
  EXPECT_EQ(host.clipboard->mode, SelectionMode::Line);

  model.setCaretXY({3, 3}); // whole lines go in before the caret's line
  CommandExecutor(model).pasteFromClipboard();
  EXPECT_EQ(text(), (Lines{"one", "two", "one", "two", "three"}));
  EXPECT_EQ(caret(), (BufferCoord{1, 5}));
}

TEST_F(ClipboardTest, PlainTextPastesAsNormalTextWithAnyLineBreaks) {
  load({"xy"});
  // With no mode given the text goes in as normal text, and \r\n counts as one break, not two.
  host.clipboard = ClipboardText{"1\r\n2\r3", std::nullopt};
  model.setCaretXY({2, 1});
  CommandExecutor(model).pasteFromClipboard();
  EXPECT_EQ(text(), (Lines{"x1", "2", "3y"}));
}

TEST_F(ClipboardTest, PasteReplacesTheSelectionAndPastFillsBlanks) {
  load({"abc"});
  host.clipboard = ClipboardText{"Z", SelectionMode::Normal};
  select({1, 1}, {3, 1});
  CommandExecutor(model).pasteFromClipboard();
  EXPECT_EQ(text(), Lines{"Zc"});
  model.setCaretXY({6, 1}); // past the end of the line
  CommandExecutor(model).pasteFromClipboard();
  // "Zc" ends at column 2, so columns 3 to 5 become blanks and the Z lands on column 6.
  EXPECT_EQ(text(), Lines{"Zc   Z"});
}

TEST_F(ClipboardTest, CutRemovesAndIsUndoable) {
  load({"hello world"});
  select({6, 1}, {12, 1});
  CommandExecutor(model).cutToClipboard();
  EXPECT_EQ(host.clipboard->bytes, " world");
  EXPECT_EQ(text(), Lines{"hello"});
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"hello world"});
}

TEST_F(ClipboardTest, EmptySelectionOrEmptyClipboardDoNothing) {
  load({"abc"});
  host.clipboard = ClipboardText{"keep", SelectionMode::Normal};
  CommandExecutor(model).copyToClipboard();
  CommandExecutor(model).cutToClipboard();
  EXPECT_EQ(host.clipboard->bytes, "keep");
  host.clipboard.reset();
  CommandExecutor(model).pasteFromClipboard();
  EXPECT_EQ(text(), Lines{"abc"});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
}

TEST_F(ClipboardTest, ReadOnlyAllowsCopyAndSelectAllOnly) {
  load({"abc"});
  model.setReadOnly(true);
  model.selectAll();
  EXPECT_EQ(model.selText(), "abc");
  CommandExecutor(model).copyToClipboard();
  EXPECT_EQ(host.clipboard->bytes, "abc");
  host.clipboard = ClipboardText{"x", SelectionMode::Normal};
  // "abc" was selected above, so a cut that still copied would overwrite the "x" checked at the
  // end.
  CommandExecutor(model).cutToClipboard();
  CommandExecutor(model).pasteFromClipboard();
  for (EditorCommand c : {ecCut, ecPaste, ecDeleteChar, ecLineBreak, ecDeleteLine, ecBlockIndent})
    run(c);
  type("q");
  CommandExecutor(model).setSelText("zz");
  EXPECT_EQ(text(), Lines{"abc"});
  EXPECT_EQ(host.clipboard->bytes, "x");
}

TEST_F(ClipboardTest, AFailingClipboardLosesNothing) {
  load({"abc"});
  select({1, 1}, {3, 1});
  host.failCopy = true;
  // The copy has to succeed before anything is deleted; the exception reaches the caller with text
  // and selection unchanged.
  EXPECT_THROW(CommandExecutor(model).cutToClipboard(), std::runtime_error);
  EXPECT_EQ(text(), Lines{"abc"});
  EXPECT_EQ(model.selText(), "ab");
  host.failPaste = true;
  // "ab" is still selected here, so the clipboard must be read before the paste removes the
  // selection, and the failure must leave no undo step.
  EXPECT_THROW(CommandExecutor(model).pasteFromClipboard(), std::runtime_error);
  EXPECT_EQ(text(), Lines{"abc"});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
}

} // namespace
