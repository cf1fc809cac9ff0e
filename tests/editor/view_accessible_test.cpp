// What assistive technology reads of the editor through Qt's accessibility interfaces, and the
// events it is sent: each must carry what changed, so that a screen reader's copy of the text
// stays the editor's text.
#include "view_fixture.h"

#include "EditorAccessible.h"
#include "model/CommandExecutor.h"

#include <QAccessible>

#include <random>

using namespace ctl;

namespace {

// Builds the expected text straight from the model, without the accessible interface, so the two
// can be compared. Breaks go between lines only: "a" followed by an empty line gives "a\n".
QString joined(const EditorModel &model) {
  QString text;
  for (int y = 1; y <= model.buffer().count(); ++y) {
    if (y > 1) text += QLatin1Char('\n');
    text += QString::fromStdString(model.codePage().toUtf8(model.lineText(y)));
  }
  return text;
}

// The events the editor sent while assistive technology listened.
struct TextChange {
  // An offset into the whole text in QString characters, with a line break counted as one.
  int position;
  QString removed;
  QString inserted;
};
// The order of changes matters: a position refers to the text as the earlier changes have left it.
struct Recorded {
  std::vector<TextChange> changes;
  std::vector<int> carets;
  std::vector<std::pair<int, int>> selections;
  int readOnlyChanges = 0;
};
// record is a free function and gets nothing but the event, so it finds the running test's storage
// through this pointer. While it is null, events are dropped.
Recorded *g_recorded = nullptr;

void record(QAccessibleEvent *event) {
  if (!g_recorded) return;
  // The event's type decides which subclass it is cast to. An update carries both removed and
  // inserted text, so one TextChange can hold any of the three kinds, with an empty string for the
  // missing half.
  switch (event->type()) {
  case QAccessible::TextInserted: {
    auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
    g_recorded->changes.push_back({e->changePosition(), {}, e->textInserted()});
    break;
  }
  case QAccessible::TextRemoved: {
    auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
    g_recorded->changes.push_back({e->changePosition(), e->textRemoved(), {}});
    break;
  }
  case QAccessible::TextUpdated: {
    auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
    g_recorded->changes.push_back({e->changePosition(), e->textRemoved(), e->textInserted()});
    break;
  }
  case QAccessible::TextCaretMoved:
    g_recorded->carets.push_back(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
    break;
  case QAccessible::TextSelectionChanged: {
    auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
    g_recorded->selections.emplace_back(e->selectionStart(), e->selectionEnd());
    break;
  }
  case QAccessible::StateChanged:
    // changedStates tells which flags changed, not their new values, so switching read-only on and
    // switching it off both count.
    if (static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().readOnly) ++g_recorded->readOnlyChanges;
    break;
  default:
    break;
  }
}

class AccessibleTest : public ViewTest {
protected:
  QAccessibleInterface *iface() const { return QAccessible::queryAccessibleInterface(editor); }
  QAccessibleTextInterface *text() const { return iface()->textInterface(); }

  // From here on assistive technology listens, and every event is recorded. Like a screen
  // reader, it reads the text first.
  void listen() {
    g_recorded = &recorded;
    EditorAccessibility::setListener(record);
    text()->characterCount();
  }
  // The listener goes first, so that events sent during the base class's teardown are no longer
  // recorded.
  void TearDown() override {
    EditorAccessibility::setListener(nullptr);
    g_recorded = nullptr;
    ViewTest::TearDown();
  }

  // Tests reset this by assignment, which keeps its address, so g_recorded stays valid.
  Recorded recorded;
};

TEST_F(AccessibleTest, TextCaretSelectionAndStateCanBeRead) {
  setLines({"[A] one", "[B] caf\xE9", ""});
  ASSERT_NE(iface(), nullptr);
  EXPECT_EQ(iface()->role(), QAccessible::EditableText);
  ASSERT_NE(text(), nullptr);
  ASSERT_NE(iface()->editableTextInterface(), nullptr);

  // 7 + 1 + 8 + 1 = 17 characters. The empty third line shows only as the final line break, and
  // the byte E9 counts as the one character é.
  const QString all = QString::fromUtf8("[A] one\n[B] café\n");
  EXPECT_EQ(text()->characterCount(), all.size());
  EXPECT_EQ(text()->text(0, text()->characterCount()), all);
  EXPECT_EQ(iface()->text(QAccessible::Value), all);
  EXPECT_EQ(text()->text(5, 11), QString::fromUtf8("ne\n[B]"));

  struct Caret {
    BufferCoord pos;
    int offset;
  } carets[] = {{{1, 1}, 0}, {{3, 2}, 10}, {{20, 1}, 7}, {{1, 3}, 17}};
  for (const Caret &c : carets) {
    model().setCaretXY(c.pos);
    EXPECT_EQ(text()->cursorPosition(), c.offset) << c.pos.x << "," << c.pos.y;
  }

  model().setCaretXY({3, 2});
  int start = -1, end = -1;
  EXPECT_EQ(text()->textAtOffset(text()->cursorPosition(), QAccessible::LineBoundary, &start, &end),
            QString::fromUtf8("[B] café\n"));
  // A line's range includes its line break, hence 17 and not 16.
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(8, 17));
  EXPECT_EQ(text()->textBeforeOffset(10, QAccessible::LineBoundary, &start, &end), "[A] one\n");
  // The line after the caret's is the empty last one, which has no line break, so the text is
  // empty.
  EXPECT_EQ(text()->textAfterOffset(10, QAccessible::LineBoundary, &start, &end), "");
  EXPECT_EQ(text()->textAtOffset(13, QAccessible::WordBoundary, &start, &end), QString::fromUtf8("café"));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(12, 16));
  EXPECT_EQ(text()->textAtOffset(13, QAccessible::CharBoundary, &start, &end), "a");

  EXPECT_EQ(text()->selectionCount(), 0);
  model().setSelection({2, 1}, {4, 2});
  ASSERT_EQ(text()->selectionCount(), 1);
  text()->selection(0, &start, &end);
  // {2, 1} is offset 1 and {4, 2} is 8 + 3 = 11. As in the model, the end is exclusive.
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 11));
  model().setSelectionMode(SelectionMode::Line); // whole lines, each with its line break
  text()->selection(0, &start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 17));
  model().setSelectionMode(SelectionMode::Normal);

  EXPECT_TRUE(iface()->state().editable);
  EXPECT_TRUE(iface()->state().multiLine);
  EXPECT_FALSE(iface()->state().readOnly);
  model().setReadOnly(true);
  EXPECT_TRUE(iface()->state().readOnly);
  EXPECT_FALSE(iface()->state().editable);
}

TEST_F(AccessibleTest, AssistiveTechnologyCanMoveTheCaretSelectAndEdit) {
  setLines({"[A] one", "[B] two"});
  // Without grouping, the single undo below can take back only the last of the three edits.
  model().setOptions(model().options() & ~eoGroupUndo);
  text()->setCursorPosition(10);
  EXPECT_EQ(model().caretXY(), (BufferCoord{3, 2}));
  text()->setSelection(0, 4, 9);
  EXPECT_EQ(model().selText(), "one\n[");

  QAccessibleEditableTextInterface *edit = iface()->editableTextInterface();
  edit->replaceText(4, 7, QString::fromUtf8("uno é"));
  edit->insertText(0, "x");
  // Offsets refer to the text as the earlier edits left it: "x[A] uno é" takes 0 to 9 and its line
  // break 10, so 11 is the "[" of the second line.
  edit->deleteText(11, 12);
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"x[A] uno \xE9", "B] two"}));
  CommandExecutor(model()).undo();
  EXPECT_EQ(linesOf(model().buffer()), (std::vector<std::string>{"x[A] uno \xE9", "[B] two"})) << "each edit is one change";

  model().setReadOnly(true);
  edit->insertText(0, "y");
  EXPECT_EQ(linesOf(model().buffer()).front(), "x[A] uno \xE9");
}

// A screen reader keeps its own copy of the text from the events. Whatever the commands do,
// the copy stays the editor's text, the caret events name the caret, and where the removed
// characters are told they are the characters that went.
TEST_F(AccessibleTest, EventsKeepAListenersCopyOfTheText) {
  // An entry listed several times is drawn more often: typing and undo are weighted so that there
  // is text to work on and history to walk through.
  constexpr EditorCommand kCommands[] = {
      ecChar, ecChar, ecChar, ecLineBreak, ecDeleteChar, ecDeleteLastChar, ecDeleteWord,
      ecDeleteLastWord, ecDeleteEOL, ecDeleteLine, ecInsertLine, ecBlockIndent, ecBlockUnindent,
      ecLeft, ecRight, ecUp, ecDown, ecLineEnd, ecEditorTop, ecEditorBottom, ecSelRight,
      ecSelDown, ecSelLineEnd, ecColumnSelect, ecNormalSelect, ecLineSelect, ecCut, ecPaste,
      ecUndo, ecUndo, ecRedo,
  };
  listen();
  // Seeds are fixed and std::mt19937 yields the same numbers everywhere, so a failure can be
  // repeated from the seed and step in its message.
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    setLines({"[A] one (two)", "  [B] three", "", "\t[C] four"});
    // Loading the lines sends events of its own, so the copy is read afresh after it and recorded
    // is cleared before each command.
    QString copy = text()->text(0, text()->characterCount());
    std::mt19937 rng(seed);
    for (int step = 0; step < 200; ++step) {
      recorded = {};
      const EditorCommand command = kCommands[rng() % std::size(kCommands)];
      // The literal has exactly 8 characters, so the index never reaches its terminating zero.
      // Commands other than ecChar are handed a character too, which keeps the number of draws per
      // step constant.
      CommandExecutor(model()).execute(command, "ab \xE9([)]"[rng() % 8]);
      for (const TextChange &c : recorded.changes) {
        ASSERT_LE(c.position + c.removed.size(), copy.size());
        // Removed text made only of white space is checked by its length alone; as soon as it
        // holds anything else, it must equal what the copy has at that place.
        if (!c.removed.trimmed().isEmpty()) {
          ASSERT_EQ(copy.mid(c.position, c.removed.size()), c.removed);
        }
        // Applied one by one in the order sent, since each position assumes that the changes
        // before it have been made.
        copy.replace(c.position, c.removed.size(), c.inserted);
      }
      std::string events;
      for (const TextChange &c : recorded.changes)
        events += " [" + std::to_string(c.position) + " -" + c.removed.toStdString() + "- +" + c.inserted.toStdString() + "]";
      ASSERT_EQ(copy, joined(model())) << "after command " << command << " at step " << step << events;
      if (!recorded.carets.empty()) {
        // Only the last caret event has to match, as earlier ones may name places the command
        // merely passed through. A command that sends none is not checked here.
        ASSERT_EQ(recorded.carets.back(), text()->cursorPosition());
      }
    }
  }
}

TEST_F(AccessibleTest, TypingOnTheCaretLineTellsExactlyWhatWentAndCame) {
  setLines({"[A] one", "[B] two"});
  // The end of the first line, offset 7. It is set before listening starts, so it adds no caret
  // event to the list checked below.
  model().setCaretXY({8, 1});
  listen();
  CommandExecutor(model()).execute(ecChar, 's');
  CommandExecutor(model()).execute(ecDeleteLastChar);
  CommandExecutor(model()).execute(ecDeleteLastChar);
  ASSERT_EQ(recorded.changes.size(), 3u);
  EXPECT_EQ(recorded.changes[0].position, 7);
  EXPECT_EQ(recorded.changes[0].inserted, "s");
  EXPECT_EQ(recorded.changes[1].removed, "s");
  EXPECT_EQ(recorded.changes[2].removed, "e");
  EXPECT_EQ(recorded.changes[2].position, 6);
  EXPECT_EQ(recorded.carets, (std::vector<int>{8, 7, 6}));

  model().setSelection({1, 2}, {4, 2});
  ASSERT_FALSE(recorded.selections.empty());
  // The second line started at offset 8, but "s" came and went and "e" was removed, so it now
  // starts at 7.
  EXPECT_EQ(recorded.selections.back(), std::make_pair(7, 10));

  // A line break in the caret's line is the one character it inserts.
  model().setCaretXY({4, 2});
  recorded = {};
  CommandExecutor(model()).execute(ecLineBreak);
  ASSERT_EQ(recorded.changes.size(), 1u);
  // 7 + 3 = 10. The rest of the line moves down without being told again as removed and inserted.
  EXPECT_EQ(recorded.changes[0].position, 10);
  EXPECT_EQ(recorded.changes[0].removed, "");
  EXPECT_EQ(recorded.changes[0].inserted, "\n");
}

TEST_F(AccessibleTest, ReadOnlyChangesAreAnnounced) {
  listen();
  model().setReadOnly(true);
  model().setReadOnly(true);
  model().setReadOnly(false);
  // Three calls but two events: setting the value it already has announces nothing.
  EXPECT_EQ(recorded.readOnlyChanges, 2);
}

// A load or a Replace All changes lines without telling which: the whole text is told once,
// after the update, and the caret with it.
TEST_F(AccessibleTest, ReplacedTextIsToldWholeAfterTheUpdate) {
  setLines({"[A] a", "[B] a"});
  listen();
  model().buffer().setLines({"[C] loaded", "[D] too"});
  ASSERT_EQ(recorded.changes.size(), 1u);
  EXPECT_EQ(recorded.changes[0].position, 0);
  // "[A] a\n[B] a" is 5 + 1 + 5 = 11 characters. Only the length of the removed text is checked
  // here.
  EXPECT_EQ(recorded.changes[0].removed.size(), 11);
  EXPECT_EQ(recorded.changes[0].inserted, "[C] loaded\n[D] too");
  EXPECT_EQ(recorded.carets, std::vector<int>{0});
}

} // namespace
