#include "ApplicationIcon.h"

#include <QDir>

QIcon applicationIcon() {
  // The resource holds the installed icon theme's folders: hicolor/<size>/apps/jmq-editor.png.
  const QDir theme(QStringLiteral(":/icons/hicolor"));
  QIcon icon;
  for (const QString &size : theme.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    icon.addFile(theme.filePath(size + QStringLiteral("/apps/jmq-editor.png")));
  return icon;
}
