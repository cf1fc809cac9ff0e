#include "LineText.h"
#include "model_fixture.h"

using namespace ctl;

namespace {

using CaretTest = ModelTest;

TEST_F(CaretTest, SetCaretClampsLineAndColumnAndKeepsTheColumn) {
  load({"[A] abcdef", "[B] x", "[C] y"});
  model.setCaretX(0);
  EXPECT_EQ(caret(), (BufferCoord{1, 1}));
  model.setCaretXY({8, 1});
  model.setCaretY(3); // keeps column 8, past the end of the shorter line
  EXPECT_EQ(caret(), (BufferCoord{8, 3}));
  model.setCaretY(99);
  EXPECT_EQ(caret(), (BufferCoord{8, 3}));
  model.setCaretY(-4);
  EXPECT_EQ(caret(), (BufferCoord{8, 1}));

  model.setOptions(model.options() & ~eoScrollPastEol);
  model.setCaretY(2);
  EXPECT_EQ(caret(), (BufferCoord{6, 2})); // the end of "[B] x"
}

TEST_F(CaretTest, KeepCaretXReturnsToTheColumnAShortLineClamped) {
  model.setOptions(model.options() & ~eoScrollPastEol);
  load({"abcdef", "ab", "abcdef"});
  model.setCaretXY({6, 1});
  run(ecDown, 2);
  EXPECT_EQ(caret(), (BufferCoord{3, 3})); // clamped on line 2, the column is lost

  model.setOptions(model.options() | eoKeepCaretX);
  model.setCaretXY({6, 1});
  run(ecDown);
  EXPECT_EQ(caret(), (BufferCoord{3, 2}));
  run(ecDown);
  EXPECT_EQ(caret(), (BufferCoord{6, 3}));
  run(ecLeft); // a move along the line replaces the kept column by its own
  run(ecUp, 2);
  EXPECT_EQ(caret(), (BufferCoord{5, 1}));
}

TEST_F(CaretTest, EmptyDocumentHasTheCaretAtOneOne) {
  model.buffer().clear();
  model.setCaretY(18);
  EXPECT_EQ(caret(), (BufferCoord{1, 1}));
  EXPECT_EQ(model.topLine(), 1);
}

TEST_F(CaretTest, CaretMovesScrollJustEnough) {
  model.buffer().setLines(std::vector<std::string>(100, "line"));
  model.setLinesInWindow(10);
  model.setCaretY(18); // below the view: it becomes the bottom line
  EXPECT_EQ(model.topLine(), 9);
  model.setCaretY(12); // in view: nothing scrolls
  EXPECT_EQ(model.topLine(), 9);
  model.setCaretY(3); // above: it becomes the top line
  EXPECT_EQ(model.topLine(), 3);
  model.setCaretY(100);
  EXPECT_EQ(model.topLine(), 91);
  model.setTopLine(500); // the last line stays at the bottom of the window
  EXPECT_EQ(model.topLine(), 91);
}

TEST_F(CaretTest, HorizontalScrollFollowsTheCaretInScreenColumns) {
  load({std::string(200, 'x').c_str(), "\t\tx"});
  model.setCharsInWindow(40);
  model.setCaretXY({150, 1});
  EXPECT_EQ(model.leftChar(), 111);
  model.setCaretX(0); // column 1 comes into view the same way
  EXPECT_EQ(model.leftChar(), 1);
  model.setCaretXY({3, 2}); // two tabs: screen column 17
  EXPECT_EQ(model.leftChar(), 1);
  model.setCharsInWindow(10);
  model.setCaretXY({3, 2}); // the next caret move brings the caret into view again
  EXPECT_EQ(model.leftChar(), 8);
}

TEST_F(CaretTest, MovementCommands) {
  struct Case {
    const char *name;
    EditorCommand command;
    BufferCoord from;
    BufferCoord to;
  };
  const Case cases[] = {
      {"left at column 1 goes up", ecLeft, {1, 2}, {8, 1}},
      {"right past the end", ecRight, {8, 1}, {9, 1}},
      {"up keeps the column", ecUp, {7, 3}, {7, 2}},
      {"word right", ecWordRight, {1, 1}, {2, 1}},
      {"word right to the end", ecWordRight, {5, 1}, {8, 1}},
      {"word right to the next line", ecWordRight, {8, 1}, {1, 2}},
      {"word left", ecWordLeft, {8, 1}, {5, 1}},
      {"word left to the previous line", ecWordLeft, {1, 2}, {8, 1}},
      {"line start", ecLineStart, {5, 2}, {1, 2}},
      {"line end", ecLineEnd, {1, 2}, {4, 2}},
      {"editor top", ecEditorTop, {3, 3}, {1, 1}},
      {"editor bottom", ecEditorBottom, {1, 1}, {5, 3}},
      {"down on the last line", ecDown, {2, 3}, {2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    load({"[A] one", "abc", "last"});
    model.setCaretXY(c.from);
    run(c.command);
    EXPECT_EQ(caret(), c.to);
    EXPECT_FALSE(model.selAvail());
  }
}

// Words are runs of the code page's letters, marks and digits: the word steps, Ctrl+BkSp and a
// double-click treat the line "<first> <second>" alike in each code page. Each first word holds
// a byte that is no letter in windows-1252 (a currency sign, a punctuation mark, a control), so
// each case fails where a step reads the bytes as windows-1252.
TEST_F(CaretTest, WordsAreMadeOfTheCodePagesLetters) {
  using codepage::Id;
  struct Case {
    Id page;
    const char *first;
    const char *second;
  };
  const Case cases[] = {
      {Id::Windows874, "กัน", "ขอ"},     // a Thai mark inside the word
      {Id::Windows1251, "Ђак", "Чай"},
      {Id::Windows1253, "Άλφα", "βήτα"},
      {Id::Windows1255, "קוֹל", "עולם"}, // a Hebrew point inside the word
      {Id::Windows1256, "پدر", "گل"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(codepage::CodePage::of(c.page).name());
    model.setCodePage(c.page);
    const std::string first = inCodePage(c.page, c.first);
    const std::string second = inCodePage(c.page, c.second);
    const int length = static_cast<int>(first.size());
    model.buffer().setLines({first + " " + second});
    const int end = static_cast<int>(model.lineText(1).size()) + 1;

    model.setCaretXY({1, 1});
    run(ecWordRight);
    EXPECT_EQ(caret(), (BufferCoord{length + 2, 1}));
    model.setCaretXY({length + 1, 1});
    run(ecWordLeft);
    EXPECT_EQ(caret(), (BufferCoord{1, 1}));
    model.selectWordAt({length, 1});
    EXPECT_EQ(model.selText(), first);
    model.setCaretXY({end, 1});
    run(ecDeleteLastWord);
    EXPECT_EQ(text(), Lines{first + " "});
  }
}

// Thai writes no spaces between words: word steps stop where its words begin, as ICU's word
// break iterator finds them, and never between a letter and its marks (the tone mark of
// สำเร็จ belongs to its letter, not to a word of its own).
TEST_F(CaretTest, ThaiWordStepsStopAtItsWordsAndNeverInsideALetterWithItsMarks) {
  using codepage::Id;
  model.setCodePage(Id::Windows874);
  const std::vector<std::string> words = {"บันทึก", "เกม", "สำเร็จ", "แล้ว"};
  std::string line;
  std::vector<int> starts; // columns
  for (const std::string &word : words) {
    starts.push_back(static_cast<int>(line.size()) + 1);
    line += inCodePage(Id::Windows874, word);
  }
  line += " " + inCodePage(Id::Windows874, "ครับ");
  starts.push_back(static_cast<int>(line.size()) - 3);
  model.buffer().setLines({line});

  model.setCaretXY({1, 1});
  for (std::size_t k = 1; k < starts.size(); ++k) {
    run(ecWordRight);
    EXPECT_EQ(caret().x, starts[k]) << "word " << k;
  }
  for (std::size_t k = starts.size() - 1; k-- > 0;) {
    run(ecWordLeft);
    EXPECT_EQ(caret().x, starts[k]) << "back to word " << k;
  }
  // A double click selects one word of the run.
  model.selectWordAt({starts[2] + 2, 1});
  EXPECT_EQ(model.selText(), inCodePage(Id::Windows874, "สำเร็จ"));
  // From inside a word, left goes to its start, right to the next one.
  model.setCaretXY({starts[2] + 4, 1});
  run(ecWordRight);
  EXPECT_EQ(caret().x, starts[3]);
  model.setCaretXY({starts[2] + 4, 1});
  run(ecWordLeft);
  EXPECT_EQ(caret().x, starts[2]);
  // No step of either direction ever lands on a mark.
  const codepage::CodePage &thai = codepage::CodePage::of(Id::Windows874);
  for (int x = 1; x <= static_cast<int>(line.size()); ++x) {
    for (const EditorCommand step : {ecWordRight, ecWordLeft}) {
      model.setCaretXY({x, 1});
      run(step);
      const int at = caret().x - 1;
      if (at < static_cast<int>(line.size())) {
        EXPECT_FALSE(thai.isMark(static_cast<unsigned char>(line[at]))) << x;
      }
    }
  }
}

TEST_F(CaretTest, EverySelCommandMovesLikeItsPartnerAndSelectsTheWay) {
  const std::pair<EditorCommand, EditorCommand> pairs[] = {
      {ecLeft, ecSelLeft}, {ecRight, ecSelRight}, {ecUp, ecSelUp}, {ecDown, ecSelDown},
      {ecWordLeft, ecSelWordLeft}, {ecWordRight, ecSelWordRight},
      {ecLineStart, ecSelLineStart}, {ecLineEnd, ecSelLineEnd},
      {ecPageUp, ecSelPageUp}, {ecPageDown, ecSelPageDown},
      {ecPageTop, ecSelPageTop}, {ecPageBottom, ecSelPageBottom},
      {ecEditorTop, ecSelEditorTop}, {ecEditorBottom, ecSelEditorBottom},
  };
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("[K" + std::to_string(i) + "] some words");
  const BufferCoord start{7, 15};
  for (const auto &[plain, sel] : pairs) {
    SCOPED_TRACE(static_cast<int>(sel));
    const auto moveWith = [&](EditorCommand command) {
      model.buffer().setLines(lines);
      model.setLinesInWindow(10);
      model.setTopLine(10);
      model.setCaretXY(start);
      run(command);
      return caret();
    };
    const BufferCoord target = moveWith(plain);
    EXPECT_FALSE(model.selAvail());
    EXPECT_FALSE(target == start);
    EXPECT_EQ(moveWith(sel), target);
    EXPECT_EQ(model.blockBegin(), std::min(start, target));
    EXPECT_EQ(model.blockEnd(), std::max(start, target));
  }
}

TEST_F(CaretTest, SelCommandsExtendFromTheAnchor) {
  load({"abc", "def"});
  model.setCaretXY({2, 1});
  run(ecSelRight);
  run(ecSelDown);
  EXPECT_EQ(model.selText(), "bc\nde");
  run(ecSelUp);
  run(ecSelLeft, 2); // back over the anchor: the selection turns round
  EXPECT_EQ(model.blockBegin(), (BufferCoord{1, 1}));
  EXPECT_EQ(model.blockEnd(), (BufferCoord{2, 1}));
  run(ecRight); // a plain move drops the selection
  EXPECT_FALSE(model.selAvail());
}

TEST_F(CaretTest, PagesAndViewLines) {
  model.buffer().setLines(std::vector<std::string>(50, "x"));
  model.setLinesInWindow(10);
  run(ecPageDown);
  EXPECT_EQ(caret(), (BufferCoord{1, 11}));
  EXPECT_EQ(model.topLine(), 11);
  run(ecPageBottom);
  EXPECT_EQ(caret().y, 20);
  run(ecPageTop);
  EXPECT_EQ(caret().y, 11);
  run(ecScrollDown); // the caret stays on a line in view
  EXPECT_EQ(model.topLine(), 12);
  EXPECT_EQ(caret().y, 12);
  run(ecScrollUp, 2);
  EXPECT_EQ(model.topLine(), 10);
  EXPECT_EQ(caret().y, 12);
  run(ecSelPageUp);
  EXPECT_EQ(caret().y, 2);
  EXPECT_TRUE(model.selAvail());
}

TEST_F(CaretTest, ScreenColumnsExpandTabs) {
  EXPECT_EQ(displayColumn("a\tb", 1), 1);
  EXPECT_EQ(displayColumn("a\tb", 3), 9);
  EXPECT_EQ(displayColumn("a\tb", 6), 12); // two columns past the end
  EXPECT_EQ(charColumn("a\tb", 5), 2);     // inside the tab: the tab's own column
  EXPECT_EQ(charColumn("a\tb", 9), 3);
  EXPECT_EQ(charColumn("a\tb", 12), 6);
  EXPECT_EQ(displayWidth("\t\t"), 16);
}

TEST_F(CaretTest, MouseHelpers) {
  load({"[AB] one_two x", "\tz"});
  EXPECT_EQ(model.positionAt(4, 2), (BufferCoord{1, 2})); // inside the tab
  EXPECT_EQ(model.positionAt(12, 2), (BufferCoord{5, 2})); // past the end of the line
  model.setCaretXY({3, 1});
  model.extendSelectionTo({7, 1});
  EXPECT_EQ(model.selText(), "B] o");
  model.extendSelectionTo({3, 1}); // back over the anchor, then on
  model.extendSelectionTo({1, 1});
  EXPECT_EQ(model.selText(), "[A");
  model.selectWordAt({9, 1});
  EXPECT_EQ(model.selText(), "one_two");
  EXPECT_TRUE(model.isInSelection({6, 1}));
  EXPECT_FALSE(model.isInSelection({13, 1}));
  model.selectWordAt({6, 2}); // past the end of a line: no word there
  EXPECT_EQ(model.selText(), "one_two");
}

TEST_F(CaretTest, UpdateStateHoldsBackTheHostUntilTheOutermostEnd) {
  load({"a"});
  host = FakeHost{};
  model.beginUpdate();
  model.beginUpdate();
  run(ecLineBreak, 1000);
  model.endUpdate();
  EXPECT_EQ(host.updateEndedCalls, 0);
  model.endUpdate();
  EXPECT_EQ(host.updateEndedCalls, 1);
  EXPECT_TRUE(host.splices.empty());
  EXPECT_EQ(model.buffer().count(), 1001);

  // Outside the update state the host hears each splice once, whole.
  type("z");
  run(ecLineBreak);
  EXPECT_EQ(host.splices, (std::vector<FakeHost::Splice>{{1000, 1, 1}, {1000, 1, 2}}));
  EXPECT_GE(host.caretCalls, 1);
}

TEST_F(CaretTest, SelectAllAndSelectionModes) {
  load({"ab", "cde"});
  run(ecSelectAll);
  EXPECT_EQ(model.selText(), "ab\ncde");
  run(ecLineSelect);
  EXPECT_EQ(model.selectionMode(), SelectionMode::Line);
  EXPECT_EQ(model.selText(), "ab\ncde\n");
  run(ecColumnSelect);
  select({2, 1}, {3, 2});
  EXPECT_EQ(model.selText(), "b\nd");
  const auto part = model.selectionOnLine(2);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->first, 2);
  EXPECT_EQ(part->last, 3);
  run(ecNormalSelect);
  EXPECT_EQ(model.selText(), "b\ncd");
}

} // namespace
