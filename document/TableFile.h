#pragma once
// The one way into and out of a table file, for the window and for jmq alike. File names are
// the bytes the system uses; every failure is a FileError that carries the system's reason.

#include "TableReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// A file that cannot be opened, read or written. what() is the window's report: "Cannot open
// file NAME", "Cannot read file NAME" or "Cannot create file NAME", then the reason on a line of
// its own. jmq words it its own way from the parts.
class FileError : public TableError {
public:
  enum class Action { Open, Read, Create };
  // The reason is the system's description of `error` (an errno value).
  FileError(Action action, std::string path, int error);
  // The same, and on a line after the reason what the failure left where.
  FileError(Action action, std::string path, int error, const std::string &leftBehind);
  // A reason that no errno value describes.
  FileError(Action action, std::string path, std::string reason);
  // A named pipe, a device or a socket where only a regular file will do.
  static FileError notARegularFile(Action action, std::string path);

  Action action() const { return m_action; }
  const std::string &path() const { return m_path; }
  const std::string &reason() const { return m_reason; }
  // The errno value behind the reason, or 0 when there is none.
  int error() const { return m_error; }

private:
  Action m_action;
  std::string m_path, m_reason;
  int m_error = 0;
};

// Which files an input may be.
enum class InputKinds {
  RegularFilesOnly, // the window: a named pipe or a device is refused without waiting on it
  Any,              // jmq: pipes, named pipes and devices are read as streams
};

// An input opened once: a named file or standard input. Whether its bytes are mapped or read as
// a stream is decided from this one descriptor, so that nothing is lost to a second open.
class InputFile {
public:
  // Throws FileError(Open) when the file cannot be opened, is a folder or, with
  // RegularFilesOnly, is not a regular file.
  static InputFile open(const std::string &path, InputKinds kinds);
  // Standard input, called "standard input" in messages; read from where it stands.
  static InputFile standardInput();

  InputFile(InputFile &&other) noexcept;
  InputFile &operator=(InputFile &&other) = delete;
  ~InputFile();

  // The name for messages.
  const std::string &name() const { return m_name; }
  // Whether the input is a regular file, of a known size.
  bool regular() const { return m_regular; }
  // Bytes of the file from the read position to its end, when it is regular.
  std::uint64_t size() const { return m_size; }

  // Reads up to `count` bytes from a stream (or a regular file, from the read position on);
  // fewer only at the end. Throws FileError(Read) with the system's reason.
  std::size_t read(char *to, std::size_t count);
  // Reads exactly `count` bytes of a regular file at `offset` from the read position. Throws
  // FileError(Read) when the file ends first: it changed after it was opened.
  void readAt(std::uint64_t offset, char *to, std::size_t count) const;

private:
  InputFile(int fd, bool owned, std::string name);
  void lookAtDescriptor(InputKinds kinds);
  friend class TableFile;

  int m_fd;
  bool m_owned;
  std::string m_name;
  bool m_regular = false;
  std::uint64_t m_size = 0;
  off_t m_start = 0; // the read position when the file was opened
};

// How a regular file's bytes are held while the table is read.
enum class Reading {
  Copy, // read into memory: the window, which holds the table while it processes events
  Map,  // mapped: jmq, which reads large tables straight from the page cache
};

// A table read from an input: only its two headers and the sections they state, never anything
// after them. The sections are checked against the size of a regular file before anything is
// allocated; a stream is read no further than the table reaches.
class TableFile {
public:
  // Throws FileError when reading fails and TableError when the table is damaged (with
  // TextScanning::WithTheLines, also its reader's writeLines).
  TableFile(InputFile input, Reading reading, TextScanning scanning = TextScanning::AtOnce);
  // Moving keeps the reader's bytes where they are: a mapping or the reader's own image.
  TableFile(TableFile &&) = default;
  ~TableFile();

  const TableReader &reader() const { return *m_reader; }
  // The reader may give the memory of entries already taken back (releaseEntriesBefore).
  TableReader &reader() { return *m_reader; }
  // Whether the reader borrows a mapping of the file: a file that shrinks while it is mapped
  // makes the system raise SIGBUS when the lost pages are read.
  bool mapped() const { return m_mapping != nullptr; }

private:
  bool readMapped(const TableLayout &layout, TextScanning scanning);
  void readCopy(const TableLayout &layout, TextScanning scanning);
  void readStream(TextScanning scanning);

  struct Unmap {
    std::size_t size;
    void operator()(void *data) const;
  };
  InputFile m_input;
  std::unique_ptr<void, Unmap> m_mapping; // declared before the reader, which borrows its bytes
  std::optional<TableReader> m_reader;
};

// Whether `path` names an existing file that is not a folder.
bool isExistingFile(const std::string &path);

// What a write does when its target exists and is not a regular file (a named pipe, a device).
enum class SpecialTarget {
  Refuse,       // the window: only regular files are saved into, and a save never blocks
  WriteThrough, // jmq: `-o /dev/stdout` or a named pipe gets the bytes where it stands
};

// Replaces the regular file at `path` (or creates it) with `image`, so that it holds the whole
// old text or the whole new one at every moment, and stays the file it was. The bytes go to a
// temporary in the same folder (see SaveTemporary.h), which is flushed to the disk; then
// - usually, the temporary is given the old file's owner, group and mode and renamed over it;
// - when another name leads to the file (a hard link), or the temporary cannot be given the old
//   owner or group (only root may give a file away), the bytes are copied into the file itself,
//   which keeps its inode, owner, group, mode and names; the temporary goes once the file is
//   flushed.
// A symbolic link stays a link: the file it names is written. Afterwards the temporaries that
// killed saves of the same file left behind are removed.
// Any failure throws FileError(Create) with the system's reason. Until the first byte of the
// file itself changes, it leaves the old file byte for byte and removes the temporary; a failure
// of the copy into the file leaves the temporary with the whole new text and says so.
void writeFileAtomically(const std::string &path, std::string_view image, SpecialTarget special);

// Who may read a file that a write creates (a replaced file keeps its own permissions).
enum class NewFileAccess {
  Usual,     // as the user's file-creation mask allows, as for any document
  OwnerOnly, // private copies of the user's text
};

// The same for contents made in parts, so that a large file need not be built whole first:
// `contents` calls `write` with each part in order. An exception from `contents` aborts the
// replace like a failed write.
using WritePart = std::function<void(std::string_view part)>;
void writeFileAtomically(const std::string &path, const std::function<void(const WritePart &write)> &contents,
                         SpecialTarget special, NewFileAccess access = NewFileAccess::Usual);

// Removes the temporaries that saves killed on the way left in `folder`: every file whose name
// has the temporaries' form, or only those of the file `targetName` in that folder, and only
// when no running process holds it. Nothing else is touched: other names, symbolic links (not
// followed), folders, files that cannot be opened. Failures are passed over. The window calls
// the first for its recovery folder at start; a save calls the second once it is done.
void removeLeftTemporaries(const std::string &folder);
void removeLeftTemporaries(const std::string &folder, std::string_view targetName);
