#pragma once
// The fixed texts of the main window: its title, the editor's opening text, the About box and
// the short help shown by Help > Contents.

#include "Prompts.h"
#include "codepage.h"

#include <QDateTime>
#include <QString>
#include <string>
#include <vector>

// Whether the document holds edits that are not in its file.
enum class Unsaved { No, Yes };

// The window's title: the current table's file name (with "*" before it while there are
// unsaved edits) and the program's name, so that two windows on two tables can be told apart;
// the program's name alone when no file is current.
QString mainWindowTitle(const QString &currentFile, Unsaved unsaved);

// The twelve lines the editor holds before any table is opened. They are no valid table:
// saving them fails the line check.
std::vector<std::string> openingText();

// The About box's text, one line per line of the box, ending in two line breaks.
QString aboutText();

// The help window's text (rich text): what an entry line is, the rules a line must meet, the keys.
QString helpText();

// A code page as the Code page menu and the notice of an unsure guess offer it: "&Baltic
// (windows-1257)". Each code page keeps one access letter of its own in both places, none of
// them a letter of the menu bar (File, Edit, Code page; the F1 menu's 1) or of the file notice
// (Reload, Keep mine), so that Alt and the letter chooses it from the notice.
QString codePageCaption(codepage::Id id);

// The question before unsaved edits are given up (Exit, closing the window, New, Open, a drop):
// it names the table whose edits they are, or says they are an unnamed document's.
QString saveChangesQuestion(const QString &document);

// "5 minutes ago" and the like: how long before `now` the time `then` was.
QString howLongAgo(const QDateTime &then, const QDateTime &now);

// The question about unsaved edits left by an earlier run: whose they are, when they were kept
// and how long ago, and what restoring them means when the table is gone or newer than the copy.
QString restoreQuestion(const prompts::LeftEdits &edits, const QDateTime &now = QDateTime::currentDateTime());
