#pragma once
// Reads a text table file image into entry lines "[" NAME "] " TEXT.

#include "LineCheck.h"
#include "TextTable.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ByteCursor;

// Where a table's sections lie in its file, as its two headers state them.
struct TableLayout {
  static constexpr std::uint64_t kKeyStart = texttable::kHeaderSize;
  std::uint64_t keyLength = 0;  // bytes of the key section
  std::uint64_t dataLength = 0; // bytes of the text data
  std::uint64_t dataStart() const { return kKeyStart + keyLength + texttable::kHeaderSize; }
  // The first byte after the text data. The format ignores anything from here on.
  std::uint64_t end() const { return dataStart() + dataLength; }
};

// Reads the two section headers through `cursor`, which stands at the table's first byte, and
// checks that the sections they state lie inside the file; tags are not examined. Throws
// TableError naming `fileName`, what is wrong and where, before anything is sized from a length.
TableLayout locateSections(ByteCursor &cursor, const std::string &fileName);

// An entry whose line would not come back the same if the document were saved again.
struct EntryChange {
  std::size_t entry;
  enum class Kind {
    BracketInText, // the line would be split at the text's "]" instead of after the name
    UnitAbove255,  // a unit above 255 would be saved as its low byte alone
    CutAtUnit,     // the text ends at `unit`, whose low byte alone is zero: it and what follows are lost
  } kind;
  std::uint16_t unit = 0; // for CutAtUnit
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

// What would change about the entry's line in a table written again, in the same words for
// the window's warning and for jmq's: "its text holds ...".
std::string describeChange(const EntryChange &change);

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
  // Appends lines as appendLines does, from entry `first` on, until `out` holds at least
  // `enough` bytes or the entries run out; returns the entry after the last one appended.
  // Output of any size can so be written in pieces of about that size.
  std::size_t appendLinesUntil(std::string &out, std::size_t first, std::size_t enough) const;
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

  // What the line check needs of entry i's line, found without making the line.
  LineShape lineShape(std::size_t i) const;

  // Entries that would change if the document were saved again, in entry order.
  const std::vector<EntryChange> &changes() const;
  // Entries whose name or text holds a carriage return or line feed, in entry order: their
  // lines cannot stand as single lines of a text file.
  const std::vector<std::size_t> &entriesWithLineBreaks() const;

  const std::string &fileName() const;

private:
  // What the scan found of an entry's text: all that its line, its check and the warnings
  // about it need. Entries that share a text share one scan of it.
  struct TextFacts {
    std::uint32_t length;      // characters
    std::uint32_t lastBracket; // the index of the last "]" among them, or none (all bits set)
    std::uint16_t endUnit;     // the unit that ended it (see textunits::TextScan)
    bool unitAbove255;
    bool lineBreak;
  };

  void parse();
  void scanTexts();
  TextFacts scanTextAt(std::size_t entry, std::uint32_t offset) const;
  [[noreturn, gnu::cold]] void failEntry(std::size_t entry, const char *what) const;
  void noteChanges(std::size_t entry, const KeyEntry &key, const TextFacts &text);
  [[noreturn]] void fail(const std::string &what) const;
  // Throws std::out_of_range unless entries [first, last) exist and have not been released.
  void checkReadable(std::size_t first, std::size_t last, const char *what) const;

  TableReader(std::string image, std::string_view borrowed, std::string fileName);
  KeyEntry entry(std::size_t i) const;
  static std::size_t lineLength(const KeyEntry &key, std::uint32_t textLength) {
    return 1 + texttable::nameOf(key).size() + 2 + textLength;
  }
  template <class More>
  std::size_t appendLinesWhile(std::string &out, std::size_t first, std::size_t last, More more) const;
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
  std::vector<TextFacts> m_texts; // of each entry
  std::vector<EntryChange> m_changes;
  std::vector<std::size_t> m_lineBreaks;
  bool m_textsInEntryOrder = true; // no entry's text starts before the text of the entry before it
  std::size_t m_released = 0;      // entries before this one may no longer be read
  std::uint64_t m_lineBytes = 0;   // of all entry lines together
};
