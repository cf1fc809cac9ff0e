// File names that keep their bytes through a QString, also when the bytes are not UTF-8.
#include "FileNames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

// The utf8 flag picks the second half of the check. Valid names must decode to the very string
// QString::fromUtf8 gives, so they look the same everywhere in Qt. For the others Qt's own
// encoding must miss the bytes, which shows that only toBytes can bring them back. The bytes F0 90
// 82 80 are U+10080, held in UTF-16 as D800 DC80, so a low surrogate must be judged together with
// the high one before it.
TEST(FileNames, ValidUtf8DecodesAsQtDoesAndInvalidBytesComeBackUnchanged) {
  struct Case {
    const char *what;
    QByteArray bytes;
    bool utf8;
  } cases[] = {
      {"ASCII", "dir/table.jmq", true},
      {"two- and three-byte characters", "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC.jmq", true},
      {"four-byte character", "\xF0\x9F\x98\x80", true},
      {"the replacement character itself", "\xEF\xBF\xBD", true},
      {"a surrogate pair whose low half looks like an escaped byte", "\xF0\x90\x82\x80", true},
      {"the same, then a Latin-1 byte", "\xF0\x90\x82\x80\xE9", false},
      {"a Latin-1 byte", "caf\xE9.jmq", false},
      {"a sequence cut short at the end", "a\xC3", false},
      {"a lead byte before ASCII", "\xE2\x82x", false},
      {"a stray continuation byte", "\x80x", false},
      {"an overlong form", "\xC0\xAF", false},
      {"an encoded surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"bytes that never occur", "\xFE\xFF", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = filenames::fromBytes(c.bytes);
    EXPECT_EQ(filenames::toBytes(name), c.bytes);
    EXPECT_EQ(QFile::encodeName(name) == c.bytes, c.utf8) << "Qt's own encoding reaches the same bytes";
    if (c.utf8) {
      EXPECT_EQ(name, QString::fromUtf8(c.bytes));
    } else {
      // U+FFFD would stand for whichever byte was lost, so a name holding it could not be turned
      // back.
      EXPECT_FALSE(name.contains(QChar(0xFFFD)));
    }
  }
}

TEST(FileNames, AnyBytesGoThereAndBack) {
  // The fixed seed gives the same names on each run, so a failure can be repeated.
  QRandomGenerator random(20261215);
  for (int round = 0; round < 2000; ++round) {
    QByteArray bytes;
    // The upper bound is exclusive: names are 1 to 11 bytes long. The bytes start at 1 as well,
    // since a file name cannot hold a zero byte.
    const int length = random.bounded(1, 12);
    for (int i = 0; i < length; ++i) {
      // Mostly bytes from the high half, where UTF-8's rules are.
      bytes += static_cast<char>(random.bounded(4) == 0 ? random.bounded(1, 0x80) : random.bounded(0x80, 0x100));
    }
    ASSERT_EQ(filenames::toBytes(filenames::fromBytes(bytes)), bytes) << bytes.toHex().toStdString();
  }
}

TEST(FileNames, UrlsAndFilesReachTheFileByItsBytes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xE9.jmq";
  // The unnamed stream closes at the end of this statement, so the file is on disk before the
  // checks below look for it.
  std::ofstream(bytes.constData(), std::ios::binary) << "TKEY";
  const QString name = filenames::fromBytes(bytes);

  // The slash is left out of the encoding to keep the path's separators, while the stray byte
  // travels as %E9.
  EXPECT_EQ(filenames::localFile(QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))), name);
  EXPECT_EQ(filenames::localFile(QUrl::fromLocalFile("/tmp/a b.jmq")), "/tmp/a b.jmq");
  EXPECT_EQ(filenames::localFile(QUrl("https://example.org/a.jmq")), QString());

  // Made absolute from the working folder without losing the stray byte.
  const QString folder = QDir::currentPath();
  // The working folder belongs to the whole process, so it is put back below. The check in between
  // is an EXPECT, which lets the test go on to that step when it fails.
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  // No folder "sub" exists here, so the ".." has to be resolved in the text of the name, not by
  // asking the file system.
  EXPECT_EQ(filenames::toBytes(filenames::absoluteName(filenames::fromBytes("./sub/../caf\xE9.jmq"))), bytes);
  ASSERT_TRUE(QDir::setCurrent(folder));
  EXPECT_EQ(filenames::absoluteName(name), name);
  EXPECT_EQ(filenames::absoluteName("/a/./b/../c.jmq"), "/a/c.jmq");

  EXPECT_EQ(filenames::kindOf(name), filenames::FileKind::Regular);
  EXPECT_EQ(filenames::kindOf(dir.path()), filenames::FileKind::Directory);
  EXPECT_EQ(filenames::kindOf(name + "x"), filenames::FileKind::Missing);
  EXPECT_EQ(filenames::kindOf(QString()), filenames::FileKind::Missing);
  EXPECT_EQ(filenames::kindOf("/dev/null"), filenames::FileKind::Other);
  ::unlink(bytes.constData()); // QTemporaryDir cannot remove what QDir does not list
}

} // namespace
