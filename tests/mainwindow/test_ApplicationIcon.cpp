// The program's icon: every size of the installed icon theme, built into the program.

#include "ApplicationIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>

TEST(ApplicationIcon, HoldsTheInstalledPictureAtEverySize) {
  const QIcon icon = applicationIcon();
  QList<QSize> sizes = icon.availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  const QList<QSize> expected = {{16, 16}, {22, 22}, {24, 24}, {32, 32},
                                 {48, 48}, {64, 64}, {128, 128}, {256, 256}};
  ASSERT_EQ(sizes, expected);

  for (const QSize size : expected) {
    SCOPED_TRACE(size.width());
    const QString installed = QStringLiteral(JMQ_ICON_DIR "/%1x%1/apps/jmq-editor.png").arg(size.width());
    const QImage file(installed);
    ASSERT_FALSE(file.isNull()) << installed.toStdString();
    // A pixmap holds premultiplied alpha: compare both in that form.
    const auto format = QImage::Format_ARGB32_Premultiplied;
    EXPECT_TRUE(icon.pixmap(size).toImage().convertToFormat(format) == file.convertToFormat(format));
  }
}
