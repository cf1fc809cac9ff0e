/*
 * Checks what editing commands leave behind: text, caret, selection, bookmarks and undo history.
 * Each test loads lines into the fixture's model, places the caret or a selection, sends commands
 * through a short-lived CommandExecutor and compares the result. Text and history live in the
 * model, so a new executor can undo what an earlier one did. Coordinates are {column, line}, both
 * counted from 1, and a column may lie past the end of its line. Some tests load again after
 * changing options and count on those options still holding.
 */
#include "model_fixture.h"

using namespace ctl;

namespace {

using EditingTest = ModelTest;

// Columns 3 and 4 become blanks, the "x" lands in column 5 and the caret ends behind it in column
// 6.
TEST_F(EditingTest, TypingPastTheEndOfLineFillsWithBlanks) {
  load({"ab"});
  model.setCaretXY({5, 1});
  type("x");
  EXPECT_EQ(text(), Lines{"ab  x"});
  EXPECT_EQ(caret(), (BufferCoord{6, 1}));
}

// Undo has to return to no lines at all, which is not the same as one empty line.
TEST_F(EditingTest, TypingIntoAnEmptyDocumentMakesALine) {
  model.buffer().clear();
  type("a");
  EXPECT_EQ(text(), Lines{"a"});
  CommandExecutor(model).undo();
  EXPECT_TRUE(text().empty());
}

// "X" replaces the "c" in column 3. "Y" finds nothing to replace in column 4, so the line grows.
TEST_F(EditingTest, OverwriteReplacesTheCharacterAtTheCaret) {
  load({"abc"});
  run(ecToggleMode);
  EXPECT_FALSE(model.insertMode());
  model.setCaretXY({3, 1});
  type("XY");
  EXPECT_EQ(text(), Lines{"abXY"});
  run(ecToggleMode);
  EXPECT_TRUE(model.insertMode());
}

// The tab and the null character go straight to ecChar. Besides leaving the text alone, they must
// not leave an undo entry.
TEST_F(EditingTest, ControlCharactersAreNotTyped) {
  load({"a"});
  CommandExecutor(model).execute(ecChar, '\t');
  CommandExecutor(model).execute(ecChar, '\0');
  EXPECT_EQ(text(), Lines{"a"});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
}

TEST_F(EditingTest, DeleteAndBackspaceJoinLines) {
  load({"ab", "cd"});
  model.setCaretXY({3, 1});
  run(ecDeleteChar);
  EXPECT_EQ(text(), Lines{"abcd"});
  // Del left the caret at the seam in column 3, so this splits "abcd" back into "ab" and "cd" for
  // the backspace test.
  run(ecLineBreak);
  model.setCaretXY({1, 2});
  run(ecDeleteLastChar);
  EXPECT_EQ(text(), Lines{"abcd"});
  EXPECT_EQ(caret(), (BufferCoord{3, 1}));
}

// Backspace in column 5 of "ab" has no character to remove, so the caret only steps to column 4.
// Del there must keep its column: it fills column 3 with a blank and pulls "cd" up behind it.
TEST_F(EditingTest, DeleteFromPastTheEndJoinsWithBlanksAndBackspaceThereOnlyMoves) {
  load({"ab", "cd"});
  model.setCaretXY({5, 1});
  run(ecDeleteLastChar);
  EXPECT_EQ(text(), (Lines{"ab", "cd"}));
  EXPECT_EQ(caret(), (BufferCoord{4, 1}));
  run(ecDeleteChar);
  EXPECT_EQ(text(), Lines{"ab cd"});
}

// What an edit left: the text, the caret and the selection.
struct Outcome {
  Lines text;
  BufferCoord caret;
  BufferCoord blockBegin;
  BufferCoord blockEnd;
  bool operator==(const Outcome &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show both outcomes when a
// comparison fails.
void PrintTo(const Outcome &o, std::ostream *os) {
  *os << ::testing::PrintToString(o.text);
  for (const BufferCoord pos : {o.caret, o.blockBegin, o.blockEnd}) *os << " (" << pos.x << "," << pos.y << ")";
}

// Replacing the selection by nothing (what a selection moved into another program leaves, or
// an accessibility client's empty text) removes exactly what Del removes, in every selection
// mode and wherever the selection lies past the end of its lines: it adds no blanks.
TEST_F(EditingTest, AnEmptyReplacementOfTheSelectionRemovesWhatDelRemoves) {
  // The anchor is the fixed end; the caret goes to the active end, which may come before the
  // anchor.
  struct Case {
    BufferCoord anchor;
    BufferCoord active;
    const char *where;
  };
  const Case cases[] = {
      {{6, 1}, {1, 2}, "starts past the end of its line"},
      {{6, 1}, {3, 3}, "starts past the end, ends inside a line"},
      {{2, 1}, {8, 3}, "ends past the end of its line"},
      {{6, 1}, {9, 3}, "both ends past the ends of their lines"},
      {{9, 3}, {6, 1}, "both past the ends, selected backwards"},
      {{7, 2}, {5, 1}, "selected backwards from past the end of an empty line"},
  };
  // Loads the text anew for each run, so Del and the empty replacement start from the same state
  // and differ only in the step passed as remove.
  const auto outcome = [&](SelectionMode mode, const Case &c, auto remove) {
    load({"abc", "", "defg"});
    model.setSelectionMode(mode);
    select(c.anchor, c.active);
    remove();
    return Outcome{text(), caret(), model.blockBegin(), model.blockEnd()};
  };
  for (const SelectionMode mode : {SelectionMode::Normal, SelectionMode::Column, SelectionMode::Line}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.where) + ", mode " + std::to_string(static_cast<int>(mode)));
      const Outcome del = outcome(mode, c, [&] { run(ecDeleteChar); });
      const Outcome replaced = outcome(mode, c, [&] { CommandExecutor(model).setSelText({}); });
      EXPECT_EQ(replaced, del);
      // No loaded line ends in a blank, so one found here could only be padding added for a column
      // past the end.
      for (const std::string &line : replaced.text) EXPECT_FALSE(line.ends_with(' ')) << line;
    }
  }
  // The line break after "abc" goes, and nothing comes in its place.
  EXPECT_EQ(outcome(SelectionMode::Normal, cases[0], [&] { CommandExecutor(model).setSelText({}); }).text,
            (Lines{"abc", "defg"}));
}

TEST_F(EditingTest, SmartTabDeleteGoesBackToAnOuterIndentation) {
  load({"a", "    b", "", "        c"});
  model.setCaretXY({9, 4});
  run(ecDeleteLastChar);
  EXPECT_EQ(text()[3], "    c");
  EXPECT_EQ(caret(), (BufferCoord{5, 4}));
  run(ecDeleteLastChar);
  EXPECT_EQ(text()[3], "c");

  load({"    a"}); // no line above: one blank at a time
  model.setCaretXY({5, 1});
  run(ecDeleteLastChar);
  EXPECT_EQ(text(), Lines{"   a"});

  // Clears this one option and keeps the others. The line above has no indentation, yet now only
  // one of the 4 blanks goes.
  model.setOptions(model.options() & ~eoSmartTabDelete);
  load({"a", "    b"});
  model.setCaretXY({5, 2});
  run(ecDeleteLastChar);
  EXPECT_EQ(text()[1], "   b");
}

TEST_F(EditingTest, AutoIndentCopiesTheIndentation) {
  load({"  [A] x"});
  model.setCaretXY({8, 1});
  run(ecLineBreak);
  EXPECT_EQ(text(), (Lines{"  [A] x", "  "}));
  EXPECT_EQ(caret(), (BufferCoord{3, 2}));
  model.setCaretXY({1, 2});
  run(ecDeleteEOL);
  run(ecLineBreak); // from an empty line: the nearest non-empty line above
  EXPECT_EQ(text(), (Lines{"  [A] x", "", "  "}));

  load({"  ab"});
  model.setCaretXY({2, 1}); // inside the indentation: no more than the caret's column
  run(ecLineBreak);
  EXPECT_EQ(text(), (Lines{" ", "  ab"}));

  model.setOptions(model.options() & ~eoAutoIndent);
  load({"  ab"});
  model.setCaretXY({5, 1});
  run(ecLineBreak);
  EXPECT_EQ(text(), (Lines{"  ab", ""}));
}

// Unlike typing at such a place, the break does not fill columns 3 to 5.
TEST_F(EditingTest, LineBreakPastTheEndAddsNoBlanks) {
  load({"ab"});
  model.setCaretXY({6, 1});
  run(ecLineBreak);
  EXPECT_EQ(text(), (Lines{"ab", ""}));
}

TEST_F(EditingTest, WordAndLineDeletions) {
  struct Case {
    const char *name;
    EditorCommand command;
    BufferCoord at;
    Lines after;
    BufferCoord caret;
  };
  // In the loaded line "one" covers columns 6 to 8, "text" starts in column 10 and column 14 is
  // the end. Deleting the word forward takes the blank after it too; deleting it backward from
  // column 9 leaves both blanks.
  const Case cases[] = {
      {"delete word", ecDeleteWord, {6, 1}, {"[AB] text", "next"}, {6, 1}},
      {"delete word at the end joins", ecDeleteWord, {14, 1}, {"[AB] one textnext"}, {14, 1}},
      {"delete last word", ecDeleteLastWord, {9, 1}, {"[AB]  text", "next"}, {6, 1}},
      {"delete last word at column 1", ecDeleteLastWord, {1, 2}, {"[AB] one textnext"}, {14, 1}},
      {"delete to end of line", ecDeleteEOL, {5, 1}, {"[AB]", "next"}, {5, 1}},
      {"delete line", ecDeleteLine, {3, 1}, {"next"}, {1, 1}},
      {"insert line", ecInsertLine, {5, 1}, {"[AB]", " one text", "next"}, {5, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    load({"[AB] one text", "next"});
    model.setCaretXY(c.at);
    run(c.command);
    EXPECT_EQ(text(), c.after);
    EXPECT_EQ(caret(), c.caret);
    // A single undo must restore both lines, also for the commands that join or split them.
    CommandExecutor(model).undo();
    EXPECT_EQ(text(), (Lines{"[AB] one text", "next"}));
  }
}

// One empty line remains, not a document without lines.
TEST_F(EditingTest, DeleteLineOfTheOnlyLineEmptiesIt) {
  load({"abc"});
  run(ecDeleteLine);
  EXPECT_EQ(text(), Lines{""});
}

TEST_F(EditingTest, BlockIndentAndUnindentKeepTheSelection) {
  load({"a", "b", "c"});
  select({1, 1}, {1, 3}); // ends at the start of line 3: line 3 is not part of the block
  run(ecBlockIndent);
  EXPECT_EQ(text(), (Lines{"  a", "  b", "c"}));
  EXPECT_EQ(model.selText(), "  a\n  b\n");
  run(ecBlockUnindent);
  run(ecBlockUnindent); // nothing left to remove: no change recorded
  EXPECT_EQ(text(), (Lines{"a", "b", "c"}));
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), (Lines{"  a", "  b", "c"})) << "one undo takes back the one unindent";

  // A tab is removed as indentation just as blanks are. Without a selection only the caret's line
  // changes, and the caret moves left with its text.
  load({"\tx", " y"});
  model.setCaretXY({2, 1});
  run(ecBlockUnindent);
  EXPECT_EQ(text(), (Lines{"x", " y"}));
  EXPECT_EQ(caret(), (BufferCoord{1, 1}));
}

TEST_F(EditingTest, MatchBracketJumpsToThePartnerAcrossLines) {
  load({"(a [b] (", "c) d)"});
  model.setCaretXY({1, 1});
  run(ecMatchBracket);
  EXPECT_EQ(caret(), (BufferCoord{5, 2}));
  run(ecMatchBracket);
  EXPECT_EQ(caret(), (BufferCoord{1, 1}));
  model.setCaretXY({6, 1});
  run(ecMatchBracket);
  EXPECT_EQ(caret(), (BufferCoord{4, 1}));
  model.setCaretXY({2, 1}); // not on a bracket
  run(ecMatchBracket);
  EXPECT_EQ(caret(), (BufferCoord{2, 1}));
}

TEST_F(EditingTest, BookmarksFollowTheirLines) {
  load({"a", "b", "c"});
  model.setCaretXY({1, 3});
  run(ecSetMarker3);
  model.setCaretXY({1, 1});
  run(ecLineBreak);
  run(ecEditorTop);
  run(ecGotoMarker3);
  EXPECT_EQ(caret(), (BufferCoord{1, 4}));
  run(ecDeleteLine); // the bookmark goes with its line
  EXPECT_FALSE(model.bookmark(3).has_value());
  EXPECT_EQ(caret(), (BufferCoord{1, 3}));
  run(ecGotoMarker5); // never set
  EXPECT_EQ(caret(), (BufferCoord{1, 3}));
}

TEST_F(EditingTest, TabKeysInsertNothing) {
  load({"a"});
  run(ecTab);
  run(ecShiftTab);
  EXPECT_EQ(text(), Lines{"a"});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
}

TEST_F(EditingTest, DragAndDropMovesOrCopiesAsOneChange) {
  load({"one two three"});
  select({5, 1}, {8, 1});
  // The target is given in columns before the move: 14 is the end of the 13 characters, though
  // "two" ends up in column 11 once it has been taken out.
  EXPECT_TRUE(CommandExecutor(model).dropSelectionAt({14, 1}, DropAction::Move));
  EXPECT_EQ(text(), Lines{"one  threetwo"});
  EXPECT_EQ(model.selText(), "two");
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"one two three"});

  select({5, 1}, {8, 1});
  EXPECT_FALSE(CommandExecutor(model).dropSelectionAt({6, 1}, DropAction::Move)); // inside itself
  EXPECT_TRUE(CommandExecutor(model).dropSelectionAt({1, 1}, DropAction::Copy));
  EXPECT_EQ(text(), Lines{"twoone two three"});
  model.setReadOnly(true);
  EXPECT_FALSE(CommandExecutor(model).dropSelectionAt({1, 1}, DropAction::Copy));
}

} // namespace
