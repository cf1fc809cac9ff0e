// The editor in each code page: every byte is shown, copied, pasted and read out as the
// code page's character; typing, input-method commits, pastes and drops write the code page's
// bytes (Vietnamese tones as marks of their own); another code page changes no byte; every
// letter has a glyph in the font it is drawn with, in a cell of its own in stored order.
#include "view_fixture.h"

#include "CellFont.h"
#include "CodePageText.h"
#include "EditorAccessible.h"
#include "codepage.h"

#include <QAccessible>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <algorithm>
#include <functional>

using codepage::CodePage;
using codepage::Id;

namespace {

std::string bytesOf(Id id, const char *utf8) { return CodePage::of(id).fromUtf8(utf8).value(); }

// Every byte that a line can hold (all but 0 and the line breaks): those below 128 on one line,
// the others on the next.
std::vector<std::string> everyByte() {
  std::vector<std::string> lines(2);
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '\n' && byte != '\r') lines[byte < 128 ? 0 : 1].push_back(static_cast<char>(byte));
  return lines;
}

QString textOf(const std::vector<std::string> &lines, const CodePage &page) {
  QStringList text;
  for (const std::string &line : lines) text << QString::fromStdString(page.toUtf8(line));
  return text.join(QLatin1Char('\n'));
}

// The whole texts that the editor told assistive technology anew.
std::vector<QString> g_toldTexts;
void recordWholeText(QAccessibleEvent *event) {
  if (event->type() == QAccessible::TextUpdated)
    g_toldTexts.push_back(static_cast<QAccessibleTextUpdateEvent *>(event)->textInserted());
}

class CodePageTest : public ViewTest {
protected:
  void TearDown() override {
    EditorAccessibility::setListener(nullptr);
    ViewTest::TearDown();
  }

  QAccessibleInterface *iface() const { return QAccessible::queryAccessibleInterface(editor); }
  std::vector<std::string> lines() const { return linesOf(model().buffer()); }

  // Key presses as the window system sends them for the keys of a national layout: the key's
  // code is the character's capital, the text the character. (QTest::keyClicks sends only
  // Latin-1 characters.)
  void typeKeys(const QString &text) {
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
  }
  void commit(const QString &text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(editor, &event);
  }
  void paste(const QString &text) {
    QApplication::clipboard()->setText(text);
    CommandExecutor(model()).pasteFromClipboard();
  }
  void drop(const QString &text) {
    QMimeData data;
    data.setText(text);
    const QPoint at = cellPoint(model().caretXY());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &dropped);
  }

  QImage cellPicture(const QImage &picture, BufferCoord pos) const { return picture.copy(editor->cellRect(pos)); }
  // A cell without its outer columns, where a neighbour's glyph may reach in.
  QImage cellMiddle(const QImage &picture, BufferCoord pos) const {
    return picture.copy(editor->cellRect(pos).adjusted(1, 0, -1, 0));
  }
  static int darkPixels(const QImage &image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    return dark;
  }
};

// Out through the clipboard's plain text and back in, as to another program and from it: the
// same bytes, none of them counted as replaced; assistive technology reads each byte as the
// code page's character.
TEST_F(CodePageTest, EveryByteRoundTripsThroughThePlainTextOfTheClipboard) {
  QSignalSpy replaced(editor, &TSynEdit::charactersSubstituted);
  for (const Id id : codepage::kAll) {
    const CodePage &page = CodePage::of(id);
    SCOPED_TRACE(page.name());
    editor->setCodePage(id);
    setLines(everyByte());
    const QString text = textOf(everyByte(), page);
    EXPECT_EQ(iface()->text(QAccessible::Value), text);

    model().selectAll();
    CommandExecutor(model()).copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    QApplication::clipboard()->setText(QApplication::clipboard()->text()); // the plain text alone
    setLines({});
    CommandExecutor(model()).pasteFromClipboard();
    EXPECT_EQ(lines(), everyByte());
  }
  QApplication::processEvents();
  EXPECT_EQ(replaced.count(), 0);
}

// Each road in writes the bytes of the editor's code page, also for text that windows-1252
// cannot hold; windows-1258 writes Vietnamese tones as the marks it holds.
TEST_F(CodePageTest, TypingCommitsPastesAndDropsWriteTheCodePagesBytes) {
  struct Case {
    Id id;
    const char *text;
    const char *written; // in UTF-8: what the bytes read as
  };
  const Case cases[] = {
      {Id::Windows1251, "Привет, мир", "Привет, мир"},
      {Id::Windows1253, "Γειά σου", "Γειά σου"},
      {Id::Windows1254, "Işık İğne", "Işık İğne"},
      {Id::Windows1250, "Łódź", "Łódź"},
      {Id::Windows1255, "שלום", "שלום"},
      {Id::Windows1256, "سلام پدر", "سلام پدر"},
      {Id::Windows874, "สวัสดี", "สวัสดี"},
      {Id::Windows1258, "Tiếng Việt", "Tiê\u0301ng Viê\u0323t"},
  };
  const std::pair<const char *, std::function<void(const QString &)>> roads[] = {
      {"typed", [&](const QString &text) { typeKeys(text); }},
      {"committed", [&](const QString &text) { commit(text); }},
      {"pasted", [&](const QString &text) { paste(text); }},
      {"dropped", [&](const QString &text) { drop(text); }},
  };
  QSignalSpy replaced(editor, &TSynEdit::charactersSubstituted);
  for (const Case &c : cases) {
    editor->setCodePage(c.id);
    for (const auto &[road, bring] : roads) {
      SCOPED_TRACE(std::string(road) + " in " + std::string(CodePage::of(c.id).name()));
      setLines({""});
      bring(QString::fromUtf8(c.text));
      EXPECT_EQ(lines(), std::vector<std::string>{bytesOf(c.id, c.written)});
    }
  }
  QApplication::processEvents();
  EXPECT_EQ(replaced.count(), 0);

  // What the code page cannot hold is "?" when pasted, and counted.
  editor->setCodePage(Id::Windows1251);
  setLines({""});
  paste(QString::fromUtf8("Grüße"));
  EXPECT_EQ(lines(), std::vector<std::string>{"Gr??e"});
  QApplication::processEvents();
  ASSERT_EQ(replaced.count(), 1);
  EXPECT_EQ(replaced.front().at(0).value<TextEntry>(), TextEntry::Inserted);
  EXPECT_EQ(replaced.front().at(1).value<codepage::Substitutions>().unheld, 2u);
}

// Typing is never silent and never writes what the code page lacks: a typed or committed
// character it cannot hold writes nothing and is reported, once per key or commit; one whose
// look-alike the code page holds is written as it, as the page's own users write it.
TEST_F(CodePageTest, TypingACharacterTheCodePageLacksWritesNothingAndIsReported) {
  QSignalSpy said(editor, &TSynEdit::charactersSubstituted);
  struct Case {
    Id id;
    const char *typed;
    const char *written; // in UTF-8
    std::size_t unheld;
  };
  const Case cases[] = {
      {Id::Windows1250, " ¿Año?", " Ao?", 2},            // Spanish in a Central European table
      {Id::Windows1250, "ieșire țară", "ieşire ţară", 0}, // the Romanian layout's comma letters
      {Id::Windows1256, "سلامی", "سلامي", 0},             // Persian yeh
      {Id::Windows1252, "šokolaad žürii", "šokolaad žürii", 0},
      {Id::Windows1251, "Привет, мир ț", "Привет, мир ", 1},
  };
  const std::pair<const char *, std::function<void(const QString &)>> roads[] = {
      {"typed", [&](const QString &text) { typeKeys(text); }},
      {"committed", [&](const QString &text) { commit(text); }},
  };
  for (const Case &c : cases) {
    editor->setCodePage(c.id);
    for (const auto &[road, bring] : roads) {
      SCOPED_TRACE(std::string(road) + " " + c.typed + " in " + std::string(CodePage::of(c.id).name()));
      setLines({""});
      said.clear();
      bring(QString::fromUtf8(c.typed));
      EXPECT_EQ(lines(), std::vector<std::string>{bytesOf(c.id, c.written)});
      QApplication::processEvents();
      std::size_t unheld = 0;
      for (const QList<QVariant> &signal : said) {
        EXPECT_EQ(signal.at(0).value<TextEntry>(), TextEntry::Typed);
        unheld += signal.at(1).value<codepage::Substitutions>().unheld;
      }
      EXPECT_EQ(unheld, c.unheld);
      EXPECT_EQ(static_cast<std::size_t>(said.count()), c.unheld > 0 ? (std::string(road) == "typed" ? c.unheld : 1) : 0);
    }
  }
}

// A paste says what it wrote as look-alikes, as jmq build does.
TEST_F(CodePageTest, APasteSaysWhatItWroteAsLookAlikes) {
  QSignalSpy said(editor, &TSynEdit::charactersSubstituted);
  editor->setCodePage(Id::Windows1250);
  setLines({""});
  paste(QString::fromUtf8("Ieșire"));
  EXPECT_EQ(lines(), std::vector<std::string>{bytesOf(Id::Windows1250, "Ieşire")});
  QApplication::processEvents();
  ASSERT_EQ(said.count(), 1);
  const auto substitutions = said.front().at(1).value<codepage::Substitutions>();
  EXPECT_EQ(substitutions.folded, 1u);
  EXPECT_EQ(substitutions.unheld, 0u);
}

// A character the code page holds only as a letter and marks becomes those bytes, whichever way
// it came (precomposed or decomposed, its marks in any canonical order); a run of a letter and
// marks that the code page holds as one character becomes that byte.
TEST(CodePageText, CharactersBecomeTheBytesOfAnEquivalentSequence) {
  struct Case {
    Id id;
    const char *text;
    const char *bytes; // in UTF-8: what the bytes read as
    std::size_t replaced;
  };
  const Case cases[] = {
      {Id::Windows1258, "ế", "ê\u0301", 0},
      {Id::Windows1258, "ệ", "ê\u0323", 0}, // its dot below comes first in the decomposition
      {Id::Windows1258, "Ở ờ ẫ", "Ơ\u0309 ơ\u0300 â\u0303", 0},
      {Id::Windows1258, "e\u0302\u0301", "ê\u0301", 0},
      {Id::Windows1258, "ê\u0301ă", "ê\u0301ă", 0}, // held as it is: kept as it is
      {Id::Windows1258, "ş", "?", 1},
      {Id::Windows1252, "a\u0308", "ä", 0},
      {Id::Windows1252, "ế", "?", 1},
      {Id::Windows1252, "?", "?", 0}, // a "?" of the text itself is not counted
      {Id::Windows1252, "Tiếng", "Ti?ng", 1},
      {Id::Windows1250, "c\u030C", "č", 0},
      {Id::Windows1251, "й и\u0306", "й й", 0},
      {Id::Windows1252, "日本\U0001F600", "???", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::string(CodePage::of(c.id).name()));
    codepage::Substitutions said;
    const std::string bytes = codepagetext::toBytes(QString::fromUtf8(c.text), CodePage::of(c.id),
                                                    CodePage::Unheld::BecomesQuestionMark, &said);
    EXPECT_EQ(bytes, CodePage::of(c.id).fromUtf8(c.bytes).value());
    EXPECT_EQ(said.unheld, c.replaced);
  }
}

// The same bytes in another code page: not one byte, step of the history or the modified state
// changes; the picture and what assistive technology is told show the new characters.
TEST_F(CodePageTest, AnotherCodePageShowsTheSameBytesAsItsCharacters) {
  setLines({"[A] \xE4\xE0"}); // "äà" in windows-1252, "да" in windows-1251
  model().setCaretXY({7, 1});
  CommandExecutor(model()).typeText("x");
  ASSERT_TRUE(model().buffer().modified());
  EXPECT_EQ(iface()->text(QAccessible::Value), QString::fromUtf8("[A] äàx"));
  const QImage before = viewport()->grab().toImage();
  EditorAccessibility::setListener(recordWholeText);
  g_toldTexts.clear();

  editor->setCodePage(Id::Windows1251);
  EXPECT_EQ(lines(), std::vector<std::string>{"[A] \xE4\xE0x"});
  EXPECT_TRUE(model().buffer().modified());
  EXPECT_EQ(g_toldTexts, std::vector<QString>{QString::fromUtf8("[A] даx")});
  EXPECT_EQ(iface()->text(QAccessible::Value), QString::fromUtf8("[A] даx"));
  const QImage after = viewport()->grab().toImage();
  EXPECT_NE(cellPicture(before, {5, 1}), cellPicture(after, {5, 1})) << "\"ä\" became \"д\"";
  EXPECT_EQ(cellPicture(before, {1, 1}), cellPicture(after, {1, 1})) << "\"[\" stays";

  CommandExecutor(model()).undo();
  EXPECT_EQ(lines(), std::vector<std::string>{"[A] \xE4\xE0"});
  EXPECT_FALSE(model().buffer().modified());
  editor->setCodePage(Id::Windows1253);
  EXPECT_FALSE(model().buffer().modified());
  ASSERT_TRUE(model().buffer().canRedo());
  CommandExecutor(model()).redo();
  EXPECT_EQ(lines(), std::vector<std::string>{"[A] \xE4\xE0x"});
}

// Each byte has its own cell in stored order, right-to-left letters too, and looks in it as it
// looks alone: nothing is reordered or shaped across cells, and a mark stays in its own cell.
TEST_F(CodePageTest, EachByteIsDrawnAloneInItsOwnCellInStoredOrder) {
  struct Case {
    Id id;
    const char *first;
    const char *second;
  };
  const Case cases[] = {
      {Id::Windows1255, "א", "ב"},        // no bidi reordering
      {Id::Windows1256, "ب", "ب"},        // no joining forms
      {Id::Windows1255, "ב", "\u05BC"},   // a Hebrew point
      {Id::Windows874, "ก", "\u0E31"},    // a Thai vowel sign above
      {Id::Windows1258, "ê", "\u0301"},   // a Vietnamese tone
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.first) + c.second + " in " + std::string(CodePage::of(c.id).name()));
    editor->setCodePage(c.id);
    const std::string first = bytesOf(c.id, c.first);
    const std::string second = bytesOf(c.id, c.second);
    setLines({first + second, first, " " + second});
    editor->clearFocus(); // no caret in the cells
    const QImage picture = viewport()->grab().toImage();
    EXPECT_EQ(cellMiddle(picture, {1, 1}), cellMiddle(picture, {1, 2}));
    EXPECT_EQ(cellMiddle(picture, {2, 1}), cellMiddle(picture, {2, 3}));
    EXPECT_GT(darkPixels(cellMiddle(picture, {1, 1})), 3);
    EXPECT_GT(darkPixels(cellMiddle(picture, {2, 1})), 0);
  }
}

// How high the code page's small and caseless letters beyond ASCII rise above the baseline (the
// median), against the editor's own "x".
double inkRatio(const CellFont &font, const CodePage &page) {
  std::vector<double> rises;
  for (int value = 0x80; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const char32_t ch = page.toUnicode(byte);
    if (font.cell(byte).look != CellFont::Look::Glyph || !QChar::isLetter(ch) || QChar::isUpper(ch)) continue;
    rises.push_back(font.inkRise(byte));
  }
  std::sort(rises.begin(), rises.end());
  return rises.at(rises.size() / 2) / font.inkRise('x');
}

// Letters of other scripts stand as high as the editor's small letters, at every size the
// screen's scale gives the editor's 12 pixels: Tlwg Mono's Thai is drawn larger to do so, so
// that its consonants are as tall as an "x".
TEST(CellFontTest, OtherScriptsStandAsHighAsTheSmallLetters) {
  for (const double scale : {1.0, 1.5, 2.0}) {
    QFont font = CellFont::editorFont();
    font.setPixelSize(static_cast<int>(12 * scale));
    for (const Id id : {Id::Windows874, Id::Windows1255, Id::Windows1256}) {
      const CodePage &page = CodePage::of(id);
      const CellFont cells(font, page);
      EXPECT_NEAR(inkRatio(cells, page), 1.0, 0.15) << page.name() << " at scale " << scale;
    }
    const CellFont thai(font, CodePage::of(Id::Windows874));
    for (const char *consonant : {"ก", "ม", "ส"}) {
      const auto byte = static_cast<unsigned char>(bytesOf(Id::Windows874, consonant)[0]);
      EXPECT_NEAR(thai.inkHeight(byte) / thai.inkHeight('x'), 1.0, 0.15) << consonant << " at scale " << scale;
    }
  }
}

// No letter of any code page is drawn as the missing-glyph box: the font chosen for it has it.
// Windows-1252 is drawn with the editor's own font alone, as it always was.
TEST(CellFontTest, EveryLetterHasAGlyphInTheFontItIsDrawnWith) {
  for (const Id id : codepage::kAll) {
    const CodePage &page = CodePage::of(id);
    SCOPED_TRACE(page.name());
    const CellFont font(CellFont::editorFont(), page);
    ASSERT_TRUE(font.hasRawFont());
    for (int value = 1; value < 256; ++value) {
      const auto byte = static_cast<unsigned char>(value);
      if (!page.isLetterOrDigit(byte)) continue;
      const CellFont::Cell &cell = font.cell(byte);
      const char32_t ch = page.toUnicode(byte);
      SCOPED_TRACE("byte " + std::to_string(value));
      ASSERT_EQ(cell.look, CellFont::Look::Glyph);
      EXPECT_TRUE(font.rawFont(cell.font).supportsCharacter(ch)) << font.rawFont(cell.font).familyName().toStdString();
      EXPECT_NE(cell.glyph, 0u);
    }
    if (id == Id::Windows1252) {
      EXPECT_EQ(font.rawFontCount(), 1);
    }
  }
}

} // namespace
