#pragma once
// The one way into a table file, for the window and for jmq alike (AtomicWrite.h is the way
// out). File names are the bytes the system uses; every failure is a FileError that carries the
// system's reason.

#include "FileError.h"
#include "TableReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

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
  Copy, // read into memory of its own: the window, which holds the table while it processes events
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
  bool mapped() const { return m_mappedFile; }

private:
  bool readMapped(const TableLayout &layout, TextScanning scanning);
  void readCopy(const TableLayout &layout, TextScanning scanning);
  void readStream(TextScanning scanning);

  struct Unmap {
    std::size_t size;
    void operator()(void *data) const;
  };
  InputFile m_input;
  // The mapping of the file, or the memory it was read into: declared before the reader, which
  // borrows its bytes.
  std::unique_ptr<void, Unmap> m_memory;
  bool m_mappedFile = false;
  std::optional<TableReader> m_reader;
};

// Whether `path` names an existing file that is not a folder.
bool isExistingFile(const std::string &path);
