#include "WindowTexts.h"

#include <QStringList>
#include <QtGlobal>

namespace {

const char *const kMaker = "the jmq editor developers";
const char *const kWebPage = "https://jmq-editor.example.org";
const char *const kMail = "bugs@jmq-editor.example.org";
const char *const kToolkitPage = "https://www.qt.io";

std::string toolkitVersion() { return std::string("Qt version ") + qVersion(); }

} // namespace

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
  return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
}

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
      "<p>The red toolbar button checks every line and lists the broken ones at the bottom "
      "of the window; click a message to go to its line. Save runs the same check and "
      "writes nothing while a line is broken.</p>"
      "<h3>Keys</h3>"
      "<table>"
      "<tr><td>Ctrl+N / Ctrl+O / Ctrl+S</td><td>new, open, save</td></tr>"
      "<tr><td>Ctrl+Alt+X</td><td>exit</td></tr>"
      "<tr><td>Ctrl+Z / Ctrl+Y</td><td>undo, redo</td></tr>"
      "<tr><td>Ctrl+X / Ctrl+C / Ctrl+V / Ctrl+A</td><td>cut, copy, paste, select all</td></tr>"
      "<tr><td>Ctrl+F / F3</td><td>find, find next</td></tr>"
      "<tr><td>Shift+Ctrl+Y</td><td>delete to the end of the line</td></tr>"
      "<tr><td>Shift+Ctrl+0&#8230;9 / Ctrl+0&#8230;9</td><td>set / go to a bookmark</td></tr>"
      "<tr><td>Shift+Ctrl+N / C / L</td><td>normal, column, line selection</td></tr>"
      "<tr><td>F1</td><td>about</td></tr>"
      "</table>");
}
