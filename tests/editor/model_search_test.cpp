/*
 * Checks text search at two levels. LineMatcher is tried alone on single lines, where it returns
 * 0-based byte offsets; SearchReplace is then run on a model and judged by its return count, the
 * selection, the caret, the text and the scroll position. A search starts from the model's caret
 * and leaves the caret at its result, so consecutive runs in a test continue from one another, and
 * a test that wants to search from the top again must set the caret back. Model coordinates are
 * {column, line} counted from 1, and the end of a selection is the column just after its last
 * character.
 */
#include "LineMatcher.h"
#include "model_fixture.h"

using namespace ctl;

namespace {

using SearchTest = ModelTest;

TEST(LineMatcher, FindsNonOverlappingOccurrencesWithCaseAndWholeWordRules) {
  using codepage::Id;
  // Search text and line in UTF-8, matched as bytes of the code page.
  struct Case {
    const char *search;
    SearchOptions options;
    const char *line;
    // Offsets count bytes of the code page, not of the UTF-8 literals. In "[A] ПРИВЕТ, Привет" the
    // words start at 4 and 4 + 6 + 2 = 12, because a Cyrillic letter is one byte in windows-1251;
    // in UTF-8 the second would start at 18.
    std::vector<int> offsets;
    Id page = codepage::kDefault;
  };
  // The whole-word rows also fix what ends a word: "[ABC_2]" matches at 1 while "[ABCD]" does not,
  // so an underscore is a boundary and a letter is not.
  const Case cases[] = {
      {"ab", ssoMatchCase, "abab", {0, 2}},
      {"aa", ssoMatchCase, "aaaa", {0, 2}}, // never overlapping
      {"aa", ssoMatchCase, "aaa", {0}},
      {"name", 0, "[NAME] Name", {1, 7}},
      {"name", ssoMatchCase, "[NAME] Name", {}},
      {"été", 0, "ÉTÉ", {0}}, // accented capitals fold through the code page
      {"ABC", ssoWholeWord, "[ABC] text", {1}},
      {"ABC", ssoWholeWord, "[ABC_2] text", {1}},
      {"ABC", ssoWholeWord, "[ABCD] text", {}},
      {"ABC", ssoWholeWord, "xABC ABC", {5}},
      {"b", ssoWholeWord, "a b", {2}},
      {"abc", 0, "ab", {}},
      // Each code page's own capitals and letters.
      {"привет", 0, "[A] ПРИВЕТ, Привет", {4, 12}, Id::Windows1251},
      {"привет", ssoMatchCase, "[A] ПРИВЕТ, Привет", {}, Id::Windows1251},
      {"привет", ssoWholeWord, "приветствие привет", {12}, Id::Windows1251},
      {"ђак", 0, "ЂАК", {0}, Id::Windows1251},
      {"łódź", 0, "ŁÓDŹ", {0}, Id::Windows1250},
      {"αθήνα", 0, "ΑΘΉΝΑ", {0}, Id::Windows1253},
      // Greek's three sigmas are one letter; Turkish pairs I with ı and İ with i.
      {"σ", 0, "Σ ς σ", {0, 2, 4}, Id::Windows1253},
      {"ΚΟΣΜΟΣ", 0, "κοσμος κοσμοσ", {0, 7}, Id::Windows1253},
      {"κοσμος", 0, "ΚΟΣΜΟΣ", {0}, Id::Windows1253},
      {"i", 0, "I İ ı i", {2, 6}, Id::Windows1254},
      {"ı", 0, "I İ ı i", {0, 4}, Id::Windows1254},
      {"ılık", 0, "ILIK Ilık ilik", {0, 5}, Id::Windows1254},
      {"istanbul", 0, "İSTANBUL ISTANBUL", {0}, Id::Windows1254},
      {"ş", 0, "Ş", {0}, Id::Windows1254},
      {"ą", 0, "Ą", {0}, Id::Windows1257},
      // Thai letters and marks are letters; the same bytes in windows-1252 are punctuation.
      {"ก", ssoWholeWord, "กข ก", {3}, Id::Windows874},
      {"ก", ssoWholeWord, "กั ก", {3}, Id::Windows874},
      {"¡", ssoWholeWord, "¡¢ ¡", {0, 3}},
      {"א", ssoWholeWord, "אב א", {3}, Id::Windows1255},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.search) + " in " + c.line);
    const codepage::CodePage &page = codepage::CodePage::of(c.page);
    EXPECT_EQ(LineMatcher(inCodePage(c.page, c.search), c.options, page).findAll(inCodePage(c.page, c.line)),
              c.offsets);
  }
}

TEST_F(SearchTest, FindNextWalksThroughAdjacentOccurrencesAndStopsAtTheLast) {
  load({"abab", "x ab"});
  // In "abab" the first occurrence covers columns 1 and 2, so its end is column 3, which is also
  // where the second one begins.
  const std::pair<BufferCoord, BufferCoord> expected[] = {
      {{1, 1}, {3, 1}}, {{3, 1}, {5, 1}}, {{3, 2}, {5, 2}}};
  for (const auto &[from, to] : expected) {
    // A new SearchReplace for each run shows that no progress is kept in that object: the next
    // start comes from the caret, which the previous hit left at its own end.
    EXPECT_EQ(SearchReplace(model).run("ab", "", 0), 1);
    EXPECT_EQ(model.blockBegin(), from);
    EXPECT_EQ(model.blockEnd(), to);
    EXPECT_EQ(caret(), to);
  }
  // No wrap-around: the last occurrence stays selected.
  EXPECT_EQ(SearchReplace(model).run("ab", "", 0), 0);
  EXPECT_EQ(model.blockBegin(), (BufferCoord{3, 2}));
  EXPECT_EQ(caret(), (BufferCoord{5, 2}));
}

TEST_F(SearchTest, AnOccurrenceAtTheCaretIsFoundForward) {
  load({"xxab"});
  // Column 3 is the "a" of the occurrence itself, so the starting position is included in a
  // forward search.
  model.setCaretXY({3, 1});
  EXPECT_EQ(SearchReplace(model).run("ab", "", 0), 1);
  EXPECT_EQ(model.blockBegin(), (BufferCoord{3, 1}));
}

TEST_F(SearchTest, BackwardsCountsOnlyOccurrencesEndingBeforeTheCaret) {
  load({"ab ab", "abXab"});
  // The second "ab" covers columns 4 and 5 and ends at 6, beyond the caret at 5, so it does not
  // count. The first ends at 3 and does.
  model.setCaretXY({5, 2}); // inside the second "ab" of line 2
  EXPECT_EQ(SearchReplace(model).run("ab", "", ssoBackwards), 1);
  EXPECT_EQ(model.blockBegin(), (BufferCoord{1, 2}));
  EXPECT_EQ(caret(), (BufferCoord{1, 2})); // on the first character
  EXPECT_EQ(SearchReplace(model).run("ab", "", ssoBackwards), 1);
  EXPECT_EQ(model.blockBegin(), (BufferCoord{4, 1}));
  EXPECT_EQ(SearchReplace(model).run("ab", "", ssoBackwards), 1);
  EXPECT_EQ(model.blockBegin(), (BufferCoord{1, 1}));
  EXPECT_EQ(SearchReplace(model).run("ab", "", ssoBackwards), 0);
  EXPECT_EQ(model.blockBegin(), (BufferCoord{1, 1}));
}

TEST_F(SearchTest, EmptySearchTextOrNoOccurrenceChangesNothing) {
  load({"abc"});
  // A selection made beforehand shows that a run without a result leaves it as it was, besides
  // leaving the text and the undo history alone.
  select({1, 1}, {2, 1});
  EXPECT_EQ(SearchReplace(model).run("", "x", ssoReplaceAll), 0);
  EXPECT_EQ(SearchReplace(model).run("zz", "x", ssoReplaceAll), 0);
  EXPECT_EQ(text(), Lines{"abc"});
  EXPECT_EQ(model.selText(), "a");
  EXPECT_FALSE(CommandExecutor(model).canUndo());
}

TEST_F(SearchTest, FindIgnoresTheReplacementText) {
  load({"a a"});
  // Without ssoReplace or ssoReplaceAll the run only selects, whatever replacement is passed.
  EXPECT_EQ(SearchReplace(model).run("a", "b", 0), 1);
  EXPECT_EQ(text(), Lines{"a a"});
}

TEST_F(SearchTest, ReplaceTakesTheNextOccurrenceEachTimeAndUndoesInOneStep) {
  load({"one two one", "one"});
  // Column 2 is inside the first "one", so that occurrence is passed over and the one at column 9
  // is replaced.
  model.setCaretXY({2, 1});
  EXPECT_EQ(SearchReplace(model).run("one", "1", ssoReplace), 1);
  EXPECT_EQ(text(), (Lines{"one two 1", "one"}));
  EXPECT_EQ(caret(), (BufferCoord{10, 1})); // just after the inserted text
  EXPECT_FALSE(model.selAvail());

  EXPECT_EQ(SearchReplace(model).run("one", "1", ssoReplace), 1);
  EXPECT_EQ(text(), (Lines{"one two 1", "1"}));

  // With grouping on, one undo could take back both replacements. With it off, each undo must
  // restore a whole replacement, the removed text as well as the inserted one.
  model.setOptions(model.options() & ~eoGroupUndo);
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), (Lines{"one two 1", "one"}));
  CommandExecutor(model).undo();
  EXPECT_EQ(text(), (Lines{"one two one", "one"}));
}

TEST_F(SearchTest, ReplaceAllFromTheMiddleLeavesEarlierOccurrences) {
  load({"a1 a2", "a3"});
  model.setCaretXY({3, 1});
  EXPECT_EQ(SearchReplace(model).run("a", "b", ssoReplaceAll), 2);
  EXPECT_EQ(text(), (Lines{"a1 b2", "b3"}));
  EXPECT_EQ(caret(), (BufferCoord{2, 2}));
}

TEST_F(SearchTest, ReplaceAllNeverSearchesInsertedText) {
  load({"a xa", "aa"});
  // The lines hold four "a" in all. If the search looked again at what it had inserted, each "aa"
  // would offer new matches and the count would pass 4.
  EXPECT_EQ(SearchReplace(model).run("a", "aa", ssoReplaceAll), 4);
  EXPECT_EQ(text(), (Lines{"aa xaa", "aaaa"}));
}

TEST_F(SearchTest, ReplaceAllWithLongerAndEmptyTextsMovesTheLaterOccurrences) {
  load({"ab.ab.ab"});
  // Occurrences start at columns 1, 4 and 7. Each replacement is one character longer than "ab",
  // so the later ones have moved to 5 and 9 by the time they are replaced.
  EXPECT_EQ(SearchReplace(model).run("ab", "XYZ", ssoReplaceAll), 3);
  EXPECT_EQ(text(), Lines{"XYZ.XYZ.XYZ"});
  // The previous run left the caret after its last replacement, where a forward search would find
  // nothing.
  model.setCaretXY({1, 1});
  EXPECT_EQ(SearchReplace(model).run("xyz", "", ssoReplaceAll), 3);
  EXPECT_EQ(text(), Lines{".."});
}

TEST_F(SearchTest, ReplacementWithALineBreakKeepsTheRestOfTheLineInTheSearch) {
  load({"a-a-a", "a"});
  // The first break moves "a-a" to a line of its own, and the second "-" must still be found
  // there.
  EXPECT_EQ(SearchReplace(model).run("-", "\n", ssoReplaceAll), 2);
  EXPECT_EQ(text(), (Lines{"a", "a", "a", "a"}));
  model.setCaretXY({1, 1});
  EXPECT_EQ(SearchReplace(model).run("a", "b\nc", ssoReplaceAll), 4);
  EXPECT_EQ(text(), (Lines{"b", "c", "b", "c", "b", "c", "b", "c"}));
}

TEST_F(SearchTest, ReplaceAllFreezesTheDisplayAndRepaintsOnce) {
  load({"a", "a", "a"});
  // Clears what the host recorded during loading, so that the counts below belong to the
  // replacement alone.
  host = FakeHost{};
  EXPECT_EQ(SearchReplace(model).run("a", "b", ssoReplaceAll), 3);
  EXPECT_EQ(host.updateEndedCalls, 1);
  EXPECT_TRUE(host.splices.empty());
  EXPECT_EQ(host.caretCalls, 0);
}

TEST_F(SearchTest, CaseAndWholeWordReachTheSearch) {
  load({"[ABCD] x", "[abc] y", "[ABC_2] z"});
  // "[abc]" matches because case is ignored and "[ABC_2]" because the underscore ends the word;
  // "[ABCD]" stays.
  EXPECT_EQ(SearchReplace(model).run("ABC", "Q", ssoReplaceAll | ssoWholeWord), 2);
  EXPECT_EQ(text(), (Lines{"[ABCD] x", "[Q] y", "[Q_2] z"}));
  model.setCaretXY({1, 1});
  // "[ABCD]" is still there and would match without ssoMatchCase, so the count of 0 depends on
  // that option.
  EXPECT_EQ(SearchReplace(model).run("abc", "Q", ssoReplaceAll | ssoMatchCase), 0);
}

// Find and Replace follow the model's code page. "Ч" and "Я" are the bytes of "×" and "ß" in
// windows-1252, where they have no lower case.
TEST_F(SearchTest, FindAndReplaceFollowTheModelsCodePage) {
  using codepage::Id;
  const auto cyrillic = [](const char *utf8) { return inCodePage(Id::Windows1251, utf8); };
  model.setCodePage(Id::Windows1251);
  model.buffer().setLines({cyrillic("[A] приветствие"), cyrillic("[B] ПРИВЕТ, ЧАЯ")});
  EXPECT_EQ(SearchReplace(model).run(cyrillic("привет"), "", ssoWholeWord), 1);
  EXPECT_EQ(model.blockBegin(), (BufferCoord{5, 2}));
  EXPECT_EQ(model.selText(), cyrillic("ПРИВЕТ"));
  model.setCaretXY({1, 1});
  EXPECT_EQ(SearchReplace(model).run(cyrillic("чая"), cyrillic("чай"), ssoReplaceAll), 1);
  EXPECT_EQ(text(), (Lines{cyrillic("[A] приветствие"), cyrillic("[B] ПРИВЕТ, чай")}));
}

TEST_F(SearchTest, AFarMatchComesToAboutTheMiddleOfTheView) {
  std::vector<std::string> lines(200, "x");
  lines[150] = "target";
  lines[24] = "near";
  model.buffer().setLines(lines);
  model.setLinesInWindow(20);
  EXPECT_EQ(SearchReplace(model).run("near", "", 0), 1); // line 25: just below the view
  EXPECT_EQ(model.topLine(), 6);                    // minimal: it becomes the bottom line
  EXPECT_EQ(SearchReplace(model).run("target", "", 0), 1); // line 151: far away
  // 151 - 20 / 2 = 141, whereas the smallest scroll would have given 151 - 20 + 1 = 132.
  EXPECT_EQ(model.topLine(), 141);
}

TEST_F(SearchTest, InLineModeTheOccurrenceIsSelectedAsText) {
  load({"one two"});
  // In Line mode a selection covers whole lines, so the run has to switch to Normal for the
  // selection to be just "two".
  model.setSelectionMode(SelectionMode::Line);
  EXPECT_EQ(SearchReplace(model).run("two", "", 0), 1);
  EXPECT_EQ(model.selectionMode(), SelectionMode::Normal);
  EXPECT_EQ(model.selText(), "two");
}

TEST_F(SearchTest, ReadOnlyFindsButDoesNotReplace) {
  load({"a a"});
  model.setReadOnly(true);
  // Returns 1 although the text has two matches: in a read-only model Replace All acts as a single
  // find and selects the first one.
  EXPECT_EQ(SearchReplace(model).run("a", "b", ssoReplaceAll), 1);
  EXPECT_EQ(text(), Lines{"a a"});
  EXPECT_EQ(model.selText(), "a");
}

} // namespace
