#pragma once
// The recovery copy of a document with unsaved edits, as a file: the document's lines, the
// name of its table file, the version of that file the edits were made on, and the code page
// the lines were shown in.
//
// Layout, numbers little-endian:
//   "JMQ RECOVERY 2\n"                 15 bytes
//   u32 name length, name              the table file's absolute name as the system's bytes; empty when unnamed
//   u8 exists, u64 device, u64 inode,  the table file's version (FileStamp) when it was
//   u64 size, u64 modification time    loaded or saved
//   u8 length, code page name          "windows-1251"
//   u64 line count
//   per line: u32 length, bytes        code-page bytes, any byte but none of them a line break
//                                      by construction of the editor (kept as they are anyway)
// A copy is written to a temporary file in the same folder, flushed to the disk and renamed over
// the old one, so a reader finds a whole old copy or a whole new one, never a part. Copies of
// the first layout ("JMQ RECOVERY 1\n", without the code page) are still read, as windows-1252.

#include "FileWatch.h"
#include "codepage.h"
#include "model/LineStore.h"

#include <QString>

struct RecoveryCopy {
  QString fileName; // absolute; empty for an unnamed document
  FileStamp base;   // the version of the file the edits were made on
  LineSnapshot lines; // the document's lines, unchanging while the editor goes on
  codepage::Id codePage = codepage::kDefault; // the code page the lines were shown in
};

// Writes the copy at `path` as described above. Throws std::runtime_error naming the path and
// the system's reason; the old copy at `path` then stays as it was.
void writeRecoveryFile(const QString &path, const RecoveryCopy &copy);

// Reads a whole copy. Throws std::runtime_error naming the path and what is wrong (and where)
// when it cannot be read or is not a whole copy.
RecoveryCopy readRecoveryFile(const QString &path);

// The copy's header without its lines (`lines` stays empty): enough to choose among copies.
RecoveryCopy readRecoveryHeader(const QString &path);
