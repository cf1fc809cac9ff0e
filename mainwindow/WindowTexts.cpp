/*
 * Builds the texts the main window and its questions show, some fixed, some filled in from
 * arguments. No state is kept between calls: each function makes a new string from its arguments,
 * the constants below and, in places, the running toolkit's version or the user's locale. The
 * functions for questions only word them; asking and acting on the answer is left to the caller.
 * restoreQuestion gets its ages from howLongAgo and hands it one `now`, so both times in a
 * question are measured from the same moment.
 */
#include "WindowTexts.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace {

// These go into the opening text as plain bytes and into the About box through QLatin1String,
// which reads one byte as one character; a UTF-8 letter beyond ASCII would come out as two wrong
// ones in the box.
const char *const kMaker = "the jmq editor developers";
const char *const kWebPage = "https://jmq-editor.example.org";
const char *const kMail = "bugs@jmq-editor.example.org";
const char *const kToolkitPage = "https://www.qt.io";

// qVersion() reports the Qt library loaded at run time, which can be another one than the program
// was built with.
std::string toolkitVersion() { return std::string("Qt version ") + qVersion(); }

} // namespace

QString mainWindowTitle(const QString &currentFile, Unsaved unsaved) {
  const QString program = QStringLiteral("Velkmar JMQ editor");
  // With no file the unsaved mark is left out too, so `unsaved` has no effect on this title.
  if (currentFile.isEmpty()) return program;
  const QString mark = unsaved == Unsaved::Yes ? QStringLiteral("*") : QString();
  // Only the last part of the path is shown: "/tables/a.jmq" with unsaved edits gives "*a.jmq",
  // the dash and the program's name.
  return mark + QFileInfo(currentFile).fileName() + QStringLiteral(" \u2013 ") + program;
}

// The blank and bracketless lines are what makes the line check refuse this text, so an edit here
// must not turn all of them into entry lines of the form "[NAME] text".
std::vector<std::string> openingText() {
  return {
      "JMQ EDITOR 2.0 for Velkmar",
      "",
      std::string("(c) 2026 ") + kMaker + " ",
      " ",
      std::string("visit ") + kWebPage + " for updates and more free software! ",
      " ",
      "this program uses: ",
      " ",
      toolkitVersion() + " (Widgets), " + kToolkitPage,
      std::string("editor control, toolbar and dialogs by ") + kMaker + ", " + kWebPage,
      " ",
      "please read readme.txt for instructions. ",
  };
}

QString aboutText() {
  const QStringList lines = {
      QStringLiteral("Velkmar Jmq editor 2.0"),
      QString(),
      QStringLiteral("(c) 2026 %1").arg(QLatin1String(kMaker)),
      QStringLiteral("Build: 10.5.2003"),
      QString(),
      QStringLiteral("use on your own responsibility !"),
      QString(),
      QStringLiteral("mail bugs to %1").arg(QLatin1String(kMail)),
      QStringLiteral("visit %1 for updates").arg(QLatin1String(kWebPage)),
      QString(),
      QStringLiteral("uses %1, %2")
          .arg(QString::fromStdString(toolkitVersion()), QLatin1String(kToolkitPage)),
      // Short enough that the box does not wrap it; line 9 gives the address.
      QStringLiteral("and its own editor control and toolbar by %1").arg(QLatin1String(kMaker)),
  };
  // join() puts a break between lines but none after the last, so the two breaks that end the text
  // are added here.
  return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
}

// The text is rich text, so a literal ">" is written as an entity. The pieces are joined by the
// compiler with nothing between them; each needs its own blank where a sentence runs on. Keys are
// written out by hand and follow the code that sets them: Alt+B comes from the 'B' in
// codePageCaption, Alt+R and Alt+K from the "&Reload" and "&Keep mine" choices of the file notice.
// Change both places together.
QString helpText() {
  return QStringLiteral(
      "<h3>Entry lines</h3>"
      "<p>Each entry of a table is one line: <tt>[NAME] text</tt>. The name ends at the last "
      "<tt>]</tt> of the line; the character after it is the separating blank and the rest "
      "of the line is the text.</p>"
      "<h3>Lines that can be saved</h3>"
      "<ul><li>no empty lines;</li>"
      "<li>a name of 1 to 8 characters (the last line's name: at most 6);</li>"
      "<li>a text of at least one character.</li></ul>"
      "<p>F7 (Edit &gt; Syntax check) checks every line without saving and lists the broken "
      "ones at the bottom of the window; the status line below it says how many. Tab takes the "
      "keys from the text to that list: the arrow keys, Home, End, Page Up and Page Down go "
      "from message to message while the text shows each one's line, and Enter (or a click) "
      "goes to the line to mend it. Save (Ctrl+S) runs the same check and writes nothing while "
      "a line is broken.</p>"
      "<h3>Code pages</h3>"
      "<p>A table's texts are 8-bit characters of a Windows code page. A table opens in the code page "
      "chosen for it before, else in the one its letters are surely in, else in Western (windows-1252) "
      "with a notice above the text that offers the others its letters fit, each on Alt and its "
      "letter (Alt+B for Baltic, as in the Code page menu). The "
      "Code page menu (Alt+C) shows the same bytes in another one (Cyrillic, Greek, Central European, "
      "Turkish, Baltic, Hebrew, Arabic, Thai, Vietnamese, Western), and the table opens in it next "
      "time. Typing, pasting, Find and Replace follow it; no byte of the table changes when you "
      "choose another. A typed character the code page cannot hold writes nothing, and a notice says "
      "so. Hebrew and Arabic are shown one character per cell, in the order they are stored.</p>"
      "<h3>Nothing lost</h3>"
      "<p>Unsaved edits are kept in a recovery copy within seconds; opening the table again "
      "after a crash offers them. When another program changes the open table, a notice above "
      "the text offers Reload (Alt+R) and Keep mine (Alt+K); typing goes on meanwhile.</p>"
      "<h3>Keys</h3>"
      "<table>"
      "<tr><td>Ctrl+N / Ctrl+O / Ctrl+S</td><td>new, open, save</td></tr>"
      "<tr><td>Ctrl+Alt+X</td><td>exit</td></tr>"
      "<tr><td>Ctrl+Z / Ctrl+Y</td><td>undo, redo</td></tr>"
      "<tr><td>Ctrl+X / Ctrl+C / Ctrl+V / Ctrl+A</td><td>cut, copy, paste, select all</td></tr>"
      "<tr><td>Ctrl+F / F3</td><td>find, find next</td></tr>"
      "<tr><td>Ctrl+H</td><td>replace</td></tr>"
      "<tr><td>F7</td><td>check the lines without saving</td></tr>"
      "<tr><td>Tab / Shift+Tab</td><td>from the text to the check results and back</td></tr>"
      "<tr><td>Shift+Ctrl+Y</td><td>delete to the end of the line</td></tr>"
      "<tr><td>Shift+Ctrl+0&#8230;9 / Ctrl+0&#8230;9</td><td>set / go to a bookmark</td></tr>"
      "<tr><td>Shift+Ctrl+N / C / L</td><td>normal, column, line selection</td></tr>"
      "<tr><td>Shift+F1</td><td>this help</td></tr>"
      "<tr><td>F1</td><td>about</td></tr>"
      "<tr><td>Alt+F / Alt+E / Alt+C / Alt+1</td><td>the File, Edit, Code page and F1 menus</td></tr>"
      "</table>");
}

// Shows the file name without its folder, unlike restoreQuestion, which shows the table as it is
// recorded in the edits.
QString saveChangesQuestion(const QString &document) {
  if (document.isEmpty()) return QStringLiteral("Save the changes to the unnamed document?");
  return QStringLiteral("Save the changes to %1?").arg(QFileInfo(document).fileName());
}

QString howLongAgo(const QDateTime &then, const QDateTime &now) {
  // A time later than `now`, as after the clock was set back, counts as zero seconds and reads
  // "less than a minute ago" instead of giving a negative age.
  const qint64 seconds = std::max<qint64>(0, then.secsTo(now));
  const auto count = [](qint64 n, const char *unit) {
    // The plural is a bare "s", so `unit` must be a word that forms it that way.
    return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? "" : "s");
  };
  // The limits are tested from small to large and each division drops the remainder: 119 seconds
  // give "1 minute ago", 7199 give "1 hour ago". Hours run on to 47, so the first age told in days
  // is "2 days ago", at 172800 seconds.
  if (seconds < 60) return QStringLiteral("less than a minute ago");
  if (seconds < 3600) return count(seconds / 60, "minute");
  if (seconds < 48 * 3600) return count(seconds / 3600, "hour");
  return count(seconds / 86400, "day");
}

QString restoreQuestion(const prompts::LeftEdits &edits, const QDateTime &now) {
  const QString document = edits.table.isEmpty() ? QStringLiteral("an unnamed document") : edits.table;
  const auto when = [&now](const QDateTime &time) {
    // Both values go into one arg() call, which fills the markers in a single pass. The same holds
    // for the question below: a "%2" inside a table's path stays as it is, where chained calls
    // would replace it with the time.
    return QStringLiteral("%1, %2").arg(QLocale().toString(time, QLocale::ShortFormat), howLongAgo(time, now));
  };
  QString text = QStringLiteral("Unsaved edits of %1 were kept from an earlier run (%2).")
                     .arg(document, when(edits.written));
  // The two notes are independent, and both are added when both flags are set.
  if (edits.tableLost)
    text += QStringLiteral("\nThe table can no longer be opened (removed, renamed or damaged): restored, "
                           "the edits become an unnamed document, and Save asks where to write them.");
  // `tableWritten` is read only under this flag, so it needs a meaningful value only when the flag
  // is set.
  if (edits.olderThanTable)
    text += QStringLiteral("\nThe table was written after this copy (%1): the copy holds older text than "
                           "the table.")
                .arg(when(edits.tableWritten));
  return text + QStringLiteral("\nRestore them?");
}

QString codePageCaption(codepage::Id id) {
  // The letter of each script's name that carries the key.
  static constexpr std::pair<codepage::Id, char> kAccessLetters[] = {
      {codepage::Id::Windows874, 'T'},  {codepage::Id::Windows1250, 'n'}, {codepage::Id::Windows1251, 'y'},
      {codepage::Id::Windows1252, 'W'}, {codepage::Id::Windows1253, 'G'}, {codepage::Id::Windows1254, 'u'},
      {codepage::Id::Windows1255, 'H'}, {codepage::Id::Windows1256, 'A'}, {codepage::Id::Windows1257, 'B'},
      {codepage::Id::Windows1258, 'V'},
  };
  // The label supplies the whole caption; only the "&" is added to it.
  QString caption = QString::fromStdString(codepage::CodePage::of(id).label());
  // The search is case-sensitive and takes the first match, so each letter must stand in its label
  // exactly as written in the table: 'B' turns "Baltic (windows-1257)" into "&Baltic
  // (windows-1257)". A page without an entry keeps its plain label and gets no access key.
  for (const auto &[page, letter] : kAccessLetters)
    if (page == id) caption.insert(caption.indexOf(QLatin1Char(letter)), QLatin1Char('&'));
  return caption;
}
