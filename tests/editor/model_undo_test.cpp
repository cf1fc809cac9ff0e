#include "model_fixture.h"

namespace {

using UndoTest = ModelTest;

TEST_F(UndoTest, OnlyTheNewest88TypedCharactersCanBeTakenBack) {
  load({""});
  for (int i = 0; i < 100; ++i) model.executeCommand(ecChar, static_cast<char>('a' + i % 26));
  const std::string typed = text()[0];
  EXPECT_EQ(model.undoEntryCount(), 88);

  model.undo(); // one Undo takes back the whole run of typed characters that is left
  EXPECT_EQ(text(), Lines{typed.substr(0, 12)});
  EXPECT_FALSE(model.canUndo());
  EXPECT_EQ(caret(), (BufferCoord{13, 1}));

  model.redo();
  EXPECT_EQ(text(), Lines{typed});
  EXPECT_EQ(caret(), (BufferCoord{101, 1}));
}

TEST_F(UndoTest, GroupUndoStopsAtAChangeOfAnotherKind) {
  load({"x"});
  model.setCaretXY({2, 1});
  type("ab");
  run(ecLineBreak);
  type("cd");
  run(ecDeleteLastChar);

  model.undo(); // the BkSp
  EXPECT_EQ(text(), (Lines{"xab", "cd"}));
  model.undo(); // both typed characters
  EXPECT_EQ(text(), (Lines{"xab", ""}));
  model.undo(); // the line break
  EXPECT_EQ(text(), Lines{"xab"});
  model.undo();
  EXPECT_EQ(text(), Lines{"x"});
  EXPECT_FALSE(model.canUndo());
}

TEST_F(UndoTest, WithoutGroupUndoEachChangeGoesBackAlone) {
  model.setOptions(model.options() & ~eoGroupUndo);
  load({""});
  type("abc");
  model.undo();
  EXPECT_EQ(text(), Lines{"ab"});
  model.redo();
  EXPECT_EQ(text(), Lines{"abc"});
}

TEST_F(UndoTest, TypingOverASelectionIsOneChangeOfTwoEntries) {
  load({"hello world"});
  select({1, 1}, {6, 1});
  type("J");
  EXPECT_EQ(text(), Lines{"J world"});
  EXPECT_EQ(model.undoEntryCount(), 2);
  model.undo();
  EXPECT_EQ(text(), Lines{"hello world"});
  // The selection comes back as it was before the change.
  EXPECT_EQ(model.selText(), "hello");
}

TEST_F(UndoTest, TheCapDropsWholeChangesOldestFirst) {
  load({"aaaa"});
  model.setMaxUndo(5);
  // Four replacements of two entries each: only the newest two changes fit in 5 entries.
  EXPECT_EQ(model.searchReplace("a", "b", ssoReplaceAll), 4);
  EXPECT_EQ(model.undoEntryCount(), 4);
  model.setOptions(model.options() & ~eoGroupUndo);
  model.undo();
  EXPECT_EQ(text(), Lines{"bbba"});
  model.undo();
  EXPECT_EQ(text(), Lines{"bbaa"});
  EXPECT_FALSE(model.canUndo());
}

TEST_F(UndoTest, NewChangeEmptiesTheRedoHistory) {
  load({""});
  type("a");
  model.undo();
  EXPECT_TRUE(model.canRedo());
  type("b");
  EXPECT_FALSE(model.canRedo());
  model.redo();
  EXPECT_EQ(text(), Lines{"b"});
}

TEST_F(UndoTest, LoadingEmptiesBothHistories) {
  load({""});
  type("ab");
  model.undo();
  type("c");
  model.clearLines();
  model.addLine("[A] x");
  EXPECT_FALSE(model.canUndo());
  EXPECT_FALSE(model.canRedo());
  model.undo();
  EXPECT_EQ(text(), Lines{"[A] x"});
  EXPECT_EQ(caret(), (BufferCoord{1, 1}));
}

TEST_F(UndoTest, ReadOnlyBlocksUndoAndRedo) {
  load({""});
  type("ab");
  model.setReadOnly(true);
  EXPECT_FALSE(model.canUndo());
  model.undo();
  run(ecUndo);
  EXPECT_EQ(text(), Lines{"ab"});
  model.setReadOnly(false);
  model.undo();
  model.setReadOnly(true);
  model.redo();
  EXPECT_EQ(text(), Lines{""});
}

TEST_F(UndoTest, ModifiedFollowsTheSavePoint) {
  load({"x"});
  EXPECT_FALSE(model.modified()); // a loaded text is the saved state
  type("a");
  EXPECT_TRUE(model.modified());
  model.undo();
  EXPECT_FALSE(model.modified());
  model.redo();
  model.markSaved();
  EXPECT_FALSE(model.modified());
  model.undo();
  EXPECT_TRUE(model.modified());
  model.redo();
  EXPECT_FALSE(model.modified());
}

TEST_F(UndoTest, StateLostToTheCapNeverCountsAsSaved) {
  load({""});
  model.setMaxUndo(3);
  type("abcde"); // the oldest two are dropped
  model.undo();
  EXPECT_EQ(text(), Lines{"ab"});
  EXPECT_FALSE(model.canUndo());
  EXPECT_TRUE(model.modified()); // the empty line was saved, "ab" was not
}

TEST_F(UndoTest, StateLeftInTheRedoHistoryIsGoneAfterANewChange) {
  load({""});
  type("a");
  model.markSaved();
  model.undo();
  type("b");
  EXPECT_TRUE(model.modified());
}

TEST_F(UndoTest, TextMarkedUnsavedStaysModifiedUntilSaved) {
  load({"restored"});
  model.markUnsaved();
  EXPECT_TRUE(model.modified());
  type("a");
  model.undo(); // back to the text as restored, which no file holds
  EXPECT_TRUE(model.modified());
  model.markSaved();
  EXPECT_FALSE(model.modified());
}

} // namespace
