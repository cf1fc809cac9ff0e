/*
 * Feeds hand-built drag and drop events to a window and checks which file names the attached
 * receiver collects and hands to its handler. The fixture prepares a temporary folder, and its
 * handler appends to `calls`, so a test can compare that record with `receiver.names()` and with
 * what the window saw. An event reaches the receiver only while it is active, so a test has to
 * call `setActive(true)` before it drops anything it expects to be collected.
 */
#include "RQV_dragdrop.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// A window that records the drag events it sees itself, and whether they arrived accepted.
class RecordingWindow : public QWidget {
public:
  std::vector<std::pair<QEvent::Type, bool>> seen;

protected:
  // Neither override accepts or ignores the event, so the recorded flag is the state it arrived
  // with.
  void dragEnterEvent(QDragEnterEvent *e) override { seen.emplace_back(e->type(), e->isAccepted()); }
  void dropEvent(QDropEvent *e) override { seen.emplace_back(e->type(), e->isAccepted()); }
};

// `numitems` counts what was dropped and `list` holds the existing files among it, so they can
// differ: a folder plus b.txt gives 2 and one name.
struct Call {
  int numitems;
  QStringList list;
};

class DragdropTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in `SetUp` keeps the test body from running on a half-built folder.
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    for (const char *name : {"a.jmq", "b.txt", "c.jmq"}) touch(path(name));
    receiver.onfilesdropped = [this](int numitems, const QStringList &list) {
      calls.push_back({numitems, list});
    };
  }

  QString path(const QString &name) const { return dir.path() + "/" + name; }

  // ASSERT macros return from the function they stand in, so a failure here ends `touch` and not
  // its caller. The file is closed when `f` goes out of scope.
  static void touch(const QString &name) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
  }

  // What a drag from the desktop delivers to the window: enter, then the drop. Qt hands the drop
  // only to a window that accepted the enter, as the desktop does. Returns whether it accepted.
  bool drag(const QMimeData &data) {
    // Both events keep a pointer to `data`, so the caller's object has to live until this method
    // returns.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &dropped);
    return enter.isAccepted();
  }

  bool drop(const QList<QUrl> &urls) {
    QMimeData data;
    data.setUrls(urls);
    return drag(data);
  }

  QUrl file(const QString &name) const { return QUrl::fromLocalFile(path(name)); }

  QTemporaryDir dir;
  RecordingWindow window;
  // Declared after `window`, so it is built on a finished window and destroyed before it.
  TRQV_dragdrop receiver{&window};
  std::vector<Call> calls;
};

TEST_F(DragdropTest, ActiveRegistersTheOwnerOnEveryAssignment) {
  EXPECT_FALSE(receiver.active());
  EXPECT_FALSE(window.acceptDrops());
  receiver.setActive(true);
  EXPECT_TRUE(window.acceptDrops());
  window.setAcceptDrops(false); // someone else unregistered the window
  // The value is already true here, so a setter that returned early on an unchanged value would
  // leave the window unregistered.
  receiver.setActive(true);
  EXPECT_TRUE(window.acceptDrops());
  receiver.setActive(false);
  EXPECT_FALSE(window.acceptDrops());
}

TEST_F(DragdropTest, KeepsExistingFilesInDropOrderAndCountsEveryItem) {
  receiver.setActive(true);
  struct Case {
    const char *what;
    QList<QUrl> urls;
    // No value means that the handler must not be called at all, which differs from a call with an
    // empty list.
    std::optional<Call> expected;
  };
  const std::vector<Case> cases = {
      {"one file", {file("a.jmq")}, Call{1, {path("a.jmq")}}},
      {"folder alone", {file("folder")}, std::nullopt},
      {"folder then file", {file("folder"), file("b.txt")}, Call{2, {path("b.txt")}}},
      {"three files", {file("c.jmq"), file("a.jmq"), file("b.txt")},
       Call{3, {path("c.jmq"), path("a.jmq"), path("b.txt")}}},
      {"missing and existing", {file("gone.jmq"), file("a.jmq")}, Call{2, {path("a.jmq")}}},
      {"only missing", {file("gone.jmq")}, std::nullopt},
      {"remote and local", {QUrl("https://example.org/x.jmq"), file("a.jmq")},
       Call{2, {path("a.jmq")}}},
  };
  for (const Case &c : cases) {
    // Only the record is cleared. The receiver keeps its names from the case before, so "folder
    // alone" also shows that a drop discards them.
    calls.clear();
    drop(c.urls);
    if (!c.expected) {
      EXPECT_TRUE(calls.empty()) << c.what;
      EXPECT_TRUE(receiver.names().isEmpty()) << c.what;
      continue;
    }
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].numitems, c.expected->numitems) << c.what;
    EXPECT_EQ(calls[0].list, c.expected->list) << c.what;
    EXPECT_EQ(receiver.names(), c.expected->list) << c.what;
  }
}

TEST_F(DragdropTest, EachDropStartsWithAnEmptyList) {
  receiver.setActive(true);
  drop({file("a.jmq"), file("b.txt")});
  ASSERT_EQ(receiver.names().size(), 2);
  // A folder yields no names, so the handler stays silent and the one recorded call is still that
  // of the first drop.
  drop({file("folder")});
  EXPECT_TRUE(receiver.names().isEmpty());
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DragdropTest, TakesLongNamesWhole) {
  // The part below the temporary folder has 200 + 1 + 120 + 4 = 325 characters, while each single
  // component stays under the usual limit of 255.
  const QString deep = path(QString(200, 'd'));
  ASSERT_TRUE(QDir().mkdir(deep));
  const QString name = deep + "/" + QString(120, 'f') + ".jmq";
  touch(name);
  ASSERT_GT(name.size(), 300);
  receiver.setActive(true);
  drop({QUrl::fromLocalFile(name)});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].list, QStringList{name});
}

TEST_F(DragdropTest, WindowStillSeesEveryEvent) {
  receiver.setActive(true);
  EXPECT_TRUE(drop({file("a.jmq")}));
  ASSERT_EQ(window.seen.size(), 2u);
  // The window does not accept anything itself, so true means that the receiver had accepted the
  // event before the window saw it.
  EXPECT_EQ(window.seen[0], std::make_pair(QEvent::DragEnter, true));
  EXPECT_EQ(window.seen[1], std::make_pair(QEvent::Drop, true));
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(DragdropTest, UnregisteredWindowGetsNoDrops) {
  receiver.setActive(true);
  receiver.setActive(false);
  EXPECT_FALSE(drop({file("a.jmq")}));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(window.seen.empty());
}

TEST_F(DragdropTest, DragWithoutUrlsIsRefused) {
  receiver.setActive(true);
  QMimeData text;
  text.setText("not files");
  EXPECT_FALSE(drag(text));
  EXPECT_TRUE(calls.empty());
}

TEST_F(DragdropTest, NoHandlerStillCollectsTheNames) {
  receiver.setActive(true);
  // With no handler set, the receiver has to skip the call and still fill its list.
  receiver.onfilesdropped = nullptr;
  drop({file("a.jmq")});
  EXPECT_EQ(receiver.names(), QStringList{path("a.jmq")});
}

TEST(Dragdrop, OwnerThatOutlivesTheReceiverNoLongerFeedsIt) {
  QWidget window;
  auto *receiver = new TRQV_dragdrop(&window);
  receiver->setActive(true);
  // A plain QWidget accepts no drags by itself, so an accepted enter after this would mean that
  // the window is still tied to the deleted receiver.
  delete receiver;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QDir::tempPath())});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_FALSE(enter.isAccepted());
}

} // namespace
