#pragma once
// Reads a text table file image into entry lines "[" NAME "] " TEXT.

#include "TextTable.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An entry whose line would not come back the same if the document were saved again.
struct EntryChange {
  std::size_t entry;
  enum class Kind {
    BracketInText, // the line would be split at the text's "]" instead of after the name
    UnitAbove255,  // a unit above 255 would be saved as its low byte alone
  } kind;
};

// Where TableReader::writeLines puts lines: room for a batch of lines at a time. A line store
// of its own (the editor's) offers it, so that lines go straight into its block.
class LineRoom {
public:
  // Room for lines of these lengths, one after another: where the first one's bytes go.
  virtual char *appendLinesRoom(std::span<const std::size_t> lengths) = 0;

protected:
  ~LineRoom() = default;
};

class TableReader {
public:
  // Parses and validates the whole image; throws TableError naming `fileName`, what is
  // wrong and where (entry index or file offset) when the file is damaged.
  TableReader(std::string image, std::string fileName);

  // The same over an image that the caller owns and keeps unchanged while the reader lives
  // (a mapped file, for instance): nothing of it is copied.
  static TableReader overBorrowedImage(std::string_view image, std::string fileName);

  std::size_t count() const;
  // Entry i as its entry line; lines can be taken one at a time.
  std::string line(std::size_t i) const;
  // Appends entry i's line to `out`: the fast road for writing many lines into one buffer.
  void appendLine(std::string &out, std::size_t i) const;
  // Appends the lines of entries first to last - 1, each followed by "\n".
  void appendLines(std::string &out, std::size_t first, std::size_t last) const;
  std::vector<std::string> lines() const;
  // Writes the lines of entries first to last - 1, a batch at a time, into the room `room`
  // gives: the road for filling one block with many lines, without a string per line.
  void writeLines(LineRoom &room, std::size_t first, std::size_t last) const;
  // The bytes of all entry lines together.
  std::uint64_t lineBytes() const { return m_lineBytes; }

  // Says that the lines of entries before `first` have been taken: the reader may give the
  // memory of their key records and texts back to the system, where nothing later can need it
  // (its own image, texts stored in entry order). A load of a large table thus never holds the
  // whole file and all its lines at once. Those entries' lines cannot be read afterwards.
  void releaseEntriesBefore(std::size_t first);

  // Entries that would change if the document were saved again, in entry order.
  const std::vector<EntryChange> &changes() const;
  // Entries whose name or text holds a carriage return or line feed, in entry order: their
  // lines cannot stand as single lines of a text file.
  const std::vector<std::size_t> &entriesWithLineBreaks() const;

  const std::string &fileName() const;

private:
  void parse();
  void scanTexts();
  [[noreturn]] void fail(const std::string &what) const;
  // Throws std::out_of_range unless entries [first, last) exist and have not been released.
  void checkReadable(std::size_t first, std::size_t last, const char *what) const;

  TableReader(std::string image, std::string_view borrowed, std::string fileName);
  KeyEntry entry(std::size_t i) const;
  static std::size_t lineLength(const KeyEntry &key, std::uint32_t textLength) {
    return 1 + texttable::nameOf(key).size() + 2 + textLength;
  }
  static void writeLine(char *p, const KeyEntry &key, std::string_view textData, std::uint32_t length);
  std::string_view image() const;
  std::string_view textData() const;

  // Where the parts lie in the image, as positions rather than views, so that the reader can
  // be copied and moved. A record of the key section is read when its line is made: a large
  // table costs no second copy of its keys.
  struct Span {
    std::size_t start = 0, size = 0;
  };
  std::string m_image;
  std::string_view m_borrowed; // used in place of m_image when it is not empty
  std::string m_fileName;
  Span keytable; // the whole records of the key section
  Span m_textData;
  std::vector<std::uint32_t> m_textLengths; // characters of each entry's text, found by the scan
  std::vector<EntryChange> m_changes;
  std::vector<std::size_t> m_lineBreaks;
  bool m_textsInEntryOrder = true; // no entry's text starts before the text of the entry before it
  std::size_t m_released = 0;      // entries before this one may no longer be read
  std::uint64_t m_lineBytes = 0;   // of all entry lines together
};

// The whole file at `path`. Throws TableError("Cannot open file " + path) when it cannot be
// opened for reading, and a TableError naming the file when reading it fails part-way.
std::string readTableFile(const QString &path);

// Whether `path` names an existing file that is not a directory.
bool isExistingFile(const QString &path);
