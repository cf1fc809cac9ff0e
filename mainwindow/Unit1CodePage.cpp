// TForm1 and the code page its text is shown in: the Code page menu, and what the window says
// after a table opened: the status line names the table and its code page every time, and a
// notice says how the code page was found. When the letters do not tell, the notice offers the
// code pages they would also fit, one key (Alt and the code page's letter: Alt+B for Baltic) or
// click each; a choice is remembered for the table.

#include "Unit1.h"

#include "DocumentSession.h"
#include "ErrorReport.h"
#include "NoticeBar.h"
#include "StatusLine.h"
#include "TSynEdit.h"
#include "WindowTexts.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

// Code pages a notice offers, at most.
constexpr std::size_t kOffered = 4;

QString labelOf(codepage::Id id) { return QString::fromStdString(codepage::CodePage::of(id).label()); }
QString nameOf(codepage::Id id) { return QString::fromUtf8(codepage::CodePage::of(id).name()); }

} // namespace

void TForm1::CodePageItemClick(codepage::Id id) { chooseCodePage(id); }

void TForm1::chooseCodePage(codepage::Id id) {
  notices->dismiss(NoticeBar::Topic::CodePage);
  const std::string failure = m_session->chooseCodePage(id);
  const QString table = QFileInfo(currentfile()).fileName();
  if (table.isEmpty()) {
    announce(QStringLiteral("Shown in %1").arg(labelOf(id)));
    return;
  }
  QString said = QStringLiteral("%1 is shown in %2").arg(table, labelOf(id));
  if (failure.empty()) said += QStringLiteral(", and will open in it again");
  else said += QStringLiteral("; the choice could not be remembered: %1").arg(QString::fromStdString(failure));
  announce(said);
}

void TForm1::showCodePage(codepage::Id id) {
  editor->setCodePage(id);
  for (QAction *item : CodePageMenu->actions()) item->setChecked(item->data().toInt() == static_cast<int>(id));
}

void TForm1::sayCodePageFound(const DocumentSession::CodePageFound &found) {
  using How = DocumentSession::CodePageFound::How;
  const QString opened = (m_openSaid == OpenSaid::Reloaded ? QStringLiteral("Reloaded ") : QStringLiteral("Opened ")) +
                         QFileInfo(currentfile()).fileName();
  const QString label = labelOf(found.page);
  const auto shownIn = [&](const char *why) {
    notices->post(NoticeBar::Topic::CodePage,
                  QStringLiteral("%1 is shown in %2, %3. The Code page menu shows it in another one.")
                      .arg(currentfile(), label, QLatin1String(why)),
                  {{QStringLiteral("Close"), nullptr}});
  };
  switch (found.how) {
  case How::Remembered:
    status->showQuietly(QStringLiteral("%1 in %2, the code page chosen for it").arg(opened, nameOf(found.page)));
    shownIn("the code page remembered for it");
    return;
  case How::Guessed:
    status->showQuietly(QStringLiteral("%1 in %2, guessed from its letters").arg(opened, nameOf(found.page)));
    shownIn("the code page its letters are in");
    return;
  case How::NoLetters:
    announce(QStringLiteral("%1 in %2: its texts hold no letters beyond ASCII").arg(opened, nameOf(found.page)));
    return;
  case How::NotSure:
    break;
  }
  status->showQuietly(QStringLiteral("%1 in %2: not sure of its code page").arg(opened, nameOf(found.page)));
  std::vector<NoticeBar::Choice> choices;
  QStringList offered;
  for (std::size_t i = 0; i < std::min(found.alsoFits.size(), kOffered); ++i) {
    const codepage::Id id = found.alsoFits[i];
    choices.push_back({codePageCaption(id),
                       [this, id] { guarded(this, [&] { chooseCodePage(id); }); }});
    offered << nameOf(id);
  }
  choices.push_back({QStringLiteral("Close"), nullptr});
  const QString also = offered.isEmpty() ? QString()
                                         : QStringLiteral(" Its letters would also fit %1; the one you choose is "
                                                          "remembered for it.")
                                               .arg(offered.join(QStringLiteral(", ")));
  notices->post(NoticeBar::Topic::CodePage,
                QStringLiteral("Not sure which code page %1 is in: it is shown in %2.%3").arg(currentfile(), label, also),
                std::move(choices));
}
