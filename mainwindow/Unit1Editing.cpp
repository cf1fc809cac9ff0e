// TForm1's editing and search commands and the check results panel's handlers. Each command
// hands over to one operation of the editor.

#include "Unit1.h"

#include "ErrorReport.h"
#include "NoticeBar.h"
#include "StatusLine.h"
#include "TSynEdit.h"
#include "codepage.h"
#include "model/CommandExecutor.h"
#include "model/SearchReplace.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QListWidget>

#include <algorithm>
#include <stdexcept>

using namespace ctl;

namespace {

// The longest number text a message's line number is read from.
constexpr int kMaxNumberText = 255;

// The editor's search options for a dialog's options: the direction, match case and whole
// word, plus replace and replace all where the Replace dialog asks for them.
enum class ReplaceUse { Ignore, Take };
SearchOptions toSearchOptions(TFindOptions options, ReplaceUse replace) {
  SearchOptions result = 0;
  if (!(options & frDown)) result |= ssoBackwards;
  if (options & frMatchCase) result |= ssoMatchCase;
  if (options & frWholeWord) result |= ssoWholeWord;
  if (replace == ReplaceUse::Take) {
    if (options & frReplace) result |= ssoReplace;
    if (options & frReplaceAll) result |= ssoReplaceAll;
  }
  return result;
}

// A search text as the lines' bytes: a character the code page lacks can be in no line ("?"
// finds what it finds), and a look-alike finds what the code page's users wrote.
std::string toLines(const QString &text, const codepage::CodePage &codePage) {
  return codePage.fromUtf8Lossy(text.toStdString(), codepage::CodePage::Unheld::BecomesQuestionMark);
}

// “ñ” (U+00F1)
QString shown(char32_t character) {
  const QString number = QString::number(static_cast<uint>(character), 16).toUpper();
  return QStringLiteral("\u201C%1\u201D (U+%2)").arg(QString::fromUcs4(&character, 1), number.rightJustified(4, QLatin1Char('0')));
}

} // namespace

void TForm1::undobuttonClick() { CommandExecutor(model()).undo(); }
void TForm1::redobuttonClick() { CommandExecutor(model()).redo(); }
void TForm1::cutClick() { CommandExecutor(model()).cutToClipboard(); }
void TForm1::copy_Click() { CommandExecutor(model()).copyToClipboard(); }
void TForm1::pasteClick() { CommandExecutor(model()).pasteFromClipboard(); }
void TForm1::selectall1Click() { model().selectAll(); }

void TForm1::findbuttonClick() { FindDialog1->Execute(); }
void TForm1::replacebuttonClick() { ReplaceDialog1->Execute(); }

// Always the Find dialog's text and options, whichever dialog searched last.
void TForm1::Findnext1Click() { FindDialog1Find(FindDialog1); }

void TForm1::FindDialog1Find(TFindDialog *Sender) {
  const int found = SearchReplace(model()).run(toLines(Sender->FindText(), model().codePage()), std::string(),
                                               toSearchOptions(Sender->Options(), ReplaceUse::Ignore));
  if (found == 0) sayNotFound(Sender->FindText());
}

void TForm1::ReplaceDialog1Replace(TReplaceDialog *Sender) {
  const codepage::CodePage &codePage = model().codePage();
  const TFindOptions options = Sender->Options();
  const int handled =
      SearchReplace(model()).run(toLines(Sender->FindText(), codePage), toLines(ReplaceDialog1->ReplaceText(), codePage),
                                 toSearchOptions(options, ReplaceUse::Take));
  if (handled == 0) sayNotFound(Sender->FindText());
  else if (options & frReplaceAll) announce(QStringLiteral("%1 replaced").arg(handled));
}

// A search that finds nothing changes nothing on the screen; a screen reader user, who would
// not hear the selection stay, is told.
void TForm1::sayNotFound(const QString &searchText) {
  if (searchText.isEmpty()) return;
  status->speak(QStringLiteral("\"%1\" not found").arg(searchText));
}

// One notice per key, commit, paste or drop, however many characters the code page lacked: it
// never takes the keys, so that typing goes on, and a screen reader hears it.
void TForm1::editorCharactersSubstituted(TextEntry entry, const codepage::Substitutions &said) {
  const QString page = QString::fromStdString(model().codePage().label());
  QStringList sentences;
  if (said.unheld > 0) {
    const QString what = said.unheld == 1 ? shown(said.firstUnheld.value_or(0xFFFD))
                                          : QStringLiteral("%1 characters (the first %2)")
                                                .arg(said.unheld)
                                                .arg(shown(said.firstUnheld.value_or(0xFFFD)));
    const QString forWhat = said.unheld == 1 ? QStringLiteral("it") : QStringLiteral("them");
    sentences << (entry == TextEntry::Typed
                      ? QStringLiteral("%1 cannot be written in %2: nothing was typed for %3.").arg(what, page, forWhat)
                      : QStringLiteral("%1 of the inserted text cannot be written in %2 and became \"?\"; Undo "
                                       "takes the insertion back.")
                            .arg(what, page));
  }
  if (said.folded > 0) {
    QStringList folds;
    for (const auto &fold : said.folds) folds << QStringLiteral("%1 as %2").arg(shown(fold.typed), shown(fold.written));
    sentences << QStringLiteral("Written as the look-alike that %1 holds: %2.").arg(page, folds.join(QStringLiteral(", ")));
  }
  notices->post(NoticeBar::Topic::Characters, sentences.join(QLatin1Char(' ')), {{QStringLiteral("Close"), nullptr}});
}

void TForm1::Kestobtn1Click() { erroroutput->hide(); }

void TForm1::errlistClick() {
  if (goToMessageLine()) editor->setFocus();
}

void TForm1::errlistBrowse() { goToMessageLine(); }

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
  if (watched == errlist && event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
    // Before the list's own handling, which would make the first message current unselected.
    guarded(this, [this] { errlistEntered(); });
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::errlistEntered() {
  if (errlist->count() == 0 || !errlist->hasFocus()) return;
  const int row = std::max(errlist->currentRow(), 0);
  if (errlist->currentRow() != row || !errlist->item(row)->isSelected()) {
    errlist->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    goToMessageLine();
  }
  // A screen reader reads the list as it takes the keys, then the message once told that it
  // has them, after the list: queued.
  QMetaObject::invokeMethod(this, &TForm1::tellCurrentMessage, Qt::QueuedConnection);
}

void TForm1::tellCurrentMessage() {
  if (!errlist->hasFocus() || errlist->currentRow() < 0) return;
  QAccessibleEvent focused(errlist, QAccessible::Focus);
  focused.setChild(errlist->currentRow());
  QAccessible::updateAccessibility(&focused);
}

bool TForm1::goToMessageLine() {
  const QListWidgetItem *selected = errlist->currentItem();
  if (!selected || !selected->isSelected()) return false; // nothing selected: nothing to go to
  const QString message = selected->text();
  const QString kept = message.mid(message.lastIndexOf(QLatin1Char(':')) + 1).left(kMaxNumberText);
  model().setCaretX(1);
  bool ok = false;
  QString digits = kept;
  while (digits.startsWith(QLatin1Char(' '))) digits.remove(0, 1);
  const qlonglong index = digits.toLongLong(&ok);
  if (!ok)
    throw std::runtime_error(
        QStringLiteral("'%1' is not a valid integer value").arg(kept).toStdString());
  const qlonglong lastLine = std::max<qlonglong>(1, static_cast<qlonglong>(model().buffer().count()));
  // Moving the caret scrolls the editor to show its line, also while the list has the focus.
  model().setCaretY(static_cast<int>(std::clamp<qlonglong>(index + 1, 1, lastLine)));
  return true;
}
