#pragma once
// Keeps a recovery copy of the window's document while it holds unsaved edits, so that the
// edits outlive the process (a kill, a crash, the end of the session).
//
// When. The first edit after a copy starts a delay of five seconds; when it ends, the copy is
// brought in line with the document: written while the document is modified, removed once it
// is not (saved, or undone back to its saved state). Edits during the delay do not restart it,
// so typing that goes on is copied every five seconds and at most five seconds after its end.
// The window asks for a copy at once when the process is told to end, and forgets the copy when
// the edits are saved or given up.
//
// How. The copy takes a snapshot of the editor's lines, which costs a copy of its chunk table
// and not of the text, and the file is written from it on a thread of its own (RecoveryWriter)
// while editing goes on. One copy is written at a time. Typing on a document of a million
// lines therefore never waits for the copy (BM_RecoveryCopyWhileTyping in bench_mainwindow
// measures the longest pause).

#include "FileWatch.h"
#include "RecoverySlot.h"
#include "RecoveryWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class LineBuffer;

class RecoveryKeeper : public QObject {
  Q_OBJECT
public:
  // The table file the document belongs to (absolute; empty when unnamed) and the version of
  // it the edits were made on, as the copy should record them.
  struct Origin {
    QString fileName;
    FileStamp base;
    codepage::Id codePage;
  };

  RecoveryKeeper(const LineBuffer &lines, QString directory, std::function<Origin()> origin,
                 QObject *parent = nullptr);
  ~RecoveryKeeper() override;

  const QString &directory() const { return m_directory; }
  // The delay after an edit; five seconds unless a test or a benchmark sets another.
  void setDelay(std::chrono::milliseconds delay) { m_delay.setInterval(delay); }

  // The document's lines changed.
  void edited();

  // Brings the copy in line with the document at once and waits until it is on disk. Returns
  // the reason when that failed, else an empty text.
  std::string writeNow();
  // The edits were saved or given up, or the document replaced: the copy goes.
  void forget();
  // Takes over a copy left by an earlier run that now holds this document's edits.
  void adopt(RecoverySlot slot);

signals:
  // A copy was written or removed as asked.
  void copyUpdated();
  // A copy could not be written or removed: the reason, once until a later attempt succeeds.
  void copyFailed(const QString &reason);
  // An attempt to write or remove the copy ended, whether it succeeded or not.
  void attemptEnded();

private:
  void delayEnded();
  void writeSnapshot();
  void removeCopy();
  void jobDone(const std::string &failure, RecoveryWriter::Job::Kind kind);
  // The document as a copy would keep it now: its lines (a snapshot) and where they belong.
  RecoveryCopy copyOfNow() const;
  // The slot of this window's copy, made at the first copy; nothing (and the failure
  // reported) when it cannot be made.
  RecoverySlot *slot(std::string *failure = nullptr);

  const LineBuffer &m_lines;
  QString m_directory;
  std::function<Origin()> m_origin;
  QTimer m_delay;
  // A copy is being written; the next one waits for it, so that the writer never falls behind
  // with copies that are out of date before they are on disk.
  bool m_writing = false;
  bool m_copyAfterWrite = false;
  bool m_copyWanted = false; // a copy is on disk or on its way there
  bool m_failureReported = false;
  std::optional<RecoverySlot> m_slot;
  std::unique_ptr<RecoveryWriter> m_writer; // after m_slot: ends (and finishes its jobs) first
};
