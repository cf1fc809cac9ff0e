/*
 * Checks the undo and redo histories: how changes are grouped into steps, how a cap on entries
 * trims them, what empties them, and how the modified flag follows the saved state.
 * CommandExecutor objects are created for single calls, so the histories belong to the model and
 * its buffer and outlive them. With eoGroupUndo on, one undo takes back a run of changes of the
 * same kind; tests that need to see single changes clear that option first.
 */
#include "model_fixture.h"

using namespace ctl;

namespace {

using UndoTest = ModelTest;

TEST_F(UndoTest, OnlyTheNewest88TypedCharactersCanBeTakenBack) {
  load({""});
  // Neighbouring letters differ, so a history cut at the wrong place would show in the text.
  for (int i = 0; i < 100; ++i) CommandExecutor(model).execute(ecChar, static_cast<char>('a' + i % 26));
  const std::string typed = text()[0];

  CommandExecutor(model).undo(); // one Undo takes back the whole run of typed characters that is left
  // 100 - 88 = 12 characters are beyond the reach of undo, which leaves the caret at column 13.
  EXPECT_EQ(text(), Lines{typed.substr(0, 12)});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
  EXPECT_EQ(caret(), (BufferCoord{13, 1}));

  CommandExecutor(model).redo();
  EXPECT_EQ(text(), Lines{typed});
  EXPECT_EQ(caret(), (BufferCoord{101, 1}));
}

TEST_F(UndoTest, GroupUndoStopsAtAChangeOfAnotherKind) {
  load({"x"});
  model.setCaretXY({2, 1});
  type("ab");
  // The line break separates the two typed runs, so "ab" and "cd" become separate steps even with
  // grouping on.
  run(ecLineBreak);
  type("cd");
  run(ecDeleteLastChar);

  CommandExecutor(model).undo(); // the BkSp
  EXPECT_EQ(text(), (Lines{"xab", "cd"}));
  CommandExecutor(model).undo(); // both typed characters
  EXPECT_EQ(text(), (Lines{"xab", ""}));
  CommandExecutor(model).undo(); // the line break
  EXPECT_EQ(text(), Lines{"xab"});
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"x"});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
}

TEST_F(UndoTest, WithoutGroupUndoEachChangeGoesBackAlone) {
  model.setOptions(model.options() & ~eoGroupUndo);
  load({""});
  type("abc");
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"ab"});
  CommandExecutor(model).redo();
  EXPECT_EQ(text(), Lines{"abc"});
}

TEST_F(UndoTest, TypingOverASelectionIsOneChange) {
  load({"hello world"});
  select({1, 1}, {6, 1});
  // Typing here removes "hello" and inserts "J". Both go back with one undo, although a removal
  // and an insertion are different kinds of change.
  type("J");
  EXPECT_EQ(text(), Lines{"J world"});
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"hello world"});
  // The selection comes back as it was before the change.
  EXPECT_EQ(model.selText(), "hello");
}

TEST_F(UndoTest, TheCapDropsWholeChangesOldestFirst) {
  load({"aaaa"});
  // Four replacements make 8 entries, and a plain cut to 5 would leave half of the second one.
  // Dropping that change whole leaves 4 entries, so undo stops at "bbaa" and never at a
  // half-undone replacement.
  model.buffer().setMaxUndo(5);
  // Four replacements of two entries each: only the newest two changes fit in 5 entries.
  EXPECT_EQ(SearchReplace(model).run("a", "b", ssoReplaceAll), 4);
  model.setOptions(model.options() & ~eoGroupUndo);
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"bbba"});
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"bbaa"});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
}

TEST_F(UndoTest, NewChangeEmptiesTheRedoHistory) {
  load({""});
  type("a");
  CommandExecutor(model).undo();
  EXPECT_TRUE(CommandExecutor(model).canRedo());
  type("b");
  EXPECT_FALSE(CommandExecutor(model).canRedo());
  // With nothing to redo, the call must leave the text alone.
  CommandExecutor(model).redo();
  EXPECT_EQ(text(), Lines{"b"});
}

TEST_F(UndoTest, LoadingEmptiesBothHistories) {
  load({""});
  type("ab");
  CommandExecutor(model).undo();
  type("c");
  model.buffer().setLines({"[A] x"});
  EXPECT_FALSE(CommandExecutor(model).canUndo());
  EXPECT_FALSE(CommandExecutor(model).canRedo());
  // An entry left from the old text would now be applied to lines it does not belong to.
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"[A] x"});
  EXPECT_EQ(caret(), (BufferCoord{1, 1}));
}

TEST_F(UndoTest, ReadOnlyBlocksUndoAndRedo) {
  load({""});
  type("ab");
  model.setReadOnly(true);
  EXPECT_FALSE(CommandExecutor(model).canUndo());
  CommandExecutor(model).undo();
  // Undo is refused by both routes, the direct call and the ecUndo command.
  run(ecUndo);
  EXPECT_EQ(text(), Lines{"ab"});
  model.setReadOnly(false);
  // Read-only is lifted for one undo so that redo has something it could bring back when it is
  // refused.
  CommandExecutor(model).undo();
  model.setReadOnly(true);
  CommandExecutor(model).redo();
  EXPECT_EQ(text(), Lines{""});
}

TEST_F(UndoTest, ModifiedFollowsTheSavePoint) {
  load({"x"});
  EXPECT_FALSE(model.buffer().modified()); // a loaded text is the saved state
  type("a");
  EXPECT_TRUE(model.buffer().modified());
  CommandExecutor(model).undo();
  EXPECT_FALSE(model.buffer().modified());
  CommandExecutor(model).redo();
  // The save point moves to the state after the redo, so from here undo leads away from the saved
  // text and redo leads back to it.
  model.buffer().markSaved();
  EXPECT_FALSE(model.buffer().modified());
  CommandExecutor(model).undo();
  EXPECT_TRUE(model.buffer().modified());
  CommandExecutor(model).redo();
  EXPECT_FALSE(model.buffer().modified());
}

TEST_F(UndoTest, StateLostToTheCapNeverCountsAsSaved) {
  load({""});
  model.buffer().setMaxUndo(3);
  type("abcde"); // the oldest two are dropped
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), Lines{"ab"});
  // The history is as empty as it was after loading, but the cap has cut off the way back to the
  // saved text, so an empty history alone must not mean unmodified.
  EXPECT_FALSE(CommandExecutor(model).canUndo());
  EXPECT_TRUE(model.buffer().modified()); // the empty line was saved, "ab" was not
}

TEST_F(UndoTest, StateLeftInTheRedoHistoryIsGoneAfterANewChange) {
  load({""});
  type("a");
  model.buffer().markSaved();
  CommandExecutor(model).undo();
  type("b");
  // One change deep again, as when "a" was saved, but along another branch: the depth of the
  // history is not enough to recognise the saved state.
  EXPECT_TRUE(model.buffer().modified());
}

TEST_F(UndoTest, TextMarkedUnsavedStaysModifiedUntilSaved) {
  load({"restored"});
  // Makes the starting text itself count as unsaved, so undoing everything does not clear the
  // flag; only markSaved does.
  model.buffer().markUnsaved();
  EXPECT_TRUE(model.buffer().modified());
  type("a");
  CommandExecutor(model).undo(); // back to the text as restored, which no file holds
  EXPECT_TRUE(model.buffer().modified());
  model.buffer().markSaved();
  EXPECT_FALSE(model.buffer().modified());
}

} // namespace
