// TForm1 and the code page its text is shown in: the Code page menu, and the notice that says
// which code page a table's letters were guessed to be in.

#include "Unit1.h"

#include "DocumentSession.h"
#include "NoticeBar.h"
#include "StatusLine.h"
#include "TSynEdit.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

void TForm1::CodePageItemClick(codepage::Id id) {
  notices->dismiss(NoticeBar::Topic::CodePage);
  m_session->chooseCodePage(id);
}

void TForm1::showCodePage(codepage::Id id) {
  editor->setCodePage(id);
  for (QAction *item : CodePageMenu->actions()) item->setChecked(item->data().toInt() == static_cast<int>(id));
}

void TForm1::sayCodePageGuessed(codepage::Id id) {
  const QString label = QString::fromStdString(codepage::CodePage::of(id).label());
  // The notice speaks: the line only shows it.
  status->showQuietly(QStringLiteral("%1 is shown in %2").arg(QFileInfo(currentfile()).fileName(), label));
  notices->post(NoticeBar::Topic::CodePage,
                QStringLiteral("%1 is shown in %2, the code page its letters are in. The Code page menu "
                               "shows it in another one.")
                    .arg(currentfile(), label),
                {{QStringLiteral("Close"), nullptr}});
}
