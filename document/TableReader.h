#pragma once
// Reads a text table file image into entry lines "[" NAME "] " TEXT.

#include "LineCheck.h"
#include "OffsetIndex.h"
#include "TextTable.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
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

// Where TableReader::writeLines puts lines: a block that they are written into one after
// another, a batch at a time. A line store of its own (the editor's) offers it, so that lines
// go straight into its block.
class LineRoom {
public:
  // Room for at least `bytes` bytes after the lines taken so far: where the next line's bytes
  // go. Asked again before lines are taken, it may move; what was written there is not kept.
  virtual char *room(std::size_t bytes) = 0;
  // Takes lines of these lengths, written one after another from where the last room() pointed,
  // inside the room it gave.
  virtual void take(std::span<const std::size_t> lengths) = 0;

protected:
  ~LineRoom() = default;
};

// What would change about the entry's line in a table written again, in the same words for
// the window's warning and for jmq's: "its text holds ...".
std::string describeChange(const EntryChange &change);

// When a reader finds and checks the entries' texts.
enum class TextScanning {
  // All of them when the reader is made: a damaged file is refused before anything is read
  // from it (jmq, whose output may already be on its way when a later entry turned out bad).
  AtOnce,
  // Each one as its line is written by writeLines: the text data is read once, not once to
  // check it and again to make the lines (the window's load, which throws all lines away when
  // a later entry is damaged). Until every entry is scanned, only writeLines and
  // releaseEntriesBefore may be called.
  WithTheLines,
};

// An allocator whose vectors leave new elements of plain types as they are, rather than
// setting them to zero: for arrays that are written in full right after they grow.
template <class T> struct DefaultInitAllocator : std::allocator<T> {
  template <class U> struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <class U> DefaultInitAllocator(const DefaultInitAllocator<U> &) noexcept {}
  template <class U> void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void *>(p)) U;
  }
  template <class U, class... Args> void construct(U *p, Args &&...args) {
    ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
  }
};

class TableReader {
public:
  // Parses the image and validates its texts as `scanning` says; throws TableError naming
  // `fileName`, what is wrong and where (entry index or file offset) when the file is damaged.
  TableReader(std::string image, std::string fileName, TextScanning scanning = TextScanning::AtOnce);

  // The same over an image that the caller owns and keeps unchanged while the reader lives
  // (a mapped file, for instance): nothing of it is copied.
  static TableReader overBorrowedImage(std::string_view image, std::string fileName,
                                       TextScanning scanning = TextScanning::AtOnce);
  // The same over memory that the caller lends the reader for its whole life (a file read into
  // memory of its own): nothing of it is copied, and the pages of entries already taken may be
  // given back to the system, as for an image the reader owns (releaseEntriesBefore).
  static TableReader overLentMemory(std::span<char> image, std::string fileName,
                                    TextScanning scanning = TextScanning::AtOnce);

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
  // gives: the road for filling one block with many lines, without a string per line. The
  // texts of entries not scanned yet are scanned as their lines are written, from the same
  // reads; throws TableError as the constructor does when one of them is damaged.
  void writeLines(LineRoom &room, std::size_t first, std::size_t last);
  // The bytes of all entry lines together, once every entry is scanned.
  std::uint64_t lineBytes() const;
  // Room to reserve for all entry lines before they are written: lineBytes() once every entry
  // is scanned; before that, the most that lines can take when no two entries share text
  // (entries that do can need more, which the room must then grow for).
  std::uint64_t expectedLineBytes() const;

  // Says that the lines of entries before `first` have been taken: the reader may give the
  // memory of their key records and texts back to the system, where nothing later can need it
  // (its own image or lent memory, texts stored in entry order). A load of a large table thus never holds the
  // whole file and all its lines at once. Those entries' lines cannot be read afterwards.
  void releaseEntriesBefore(std::size_t first);

  // Entry i's name as its key record holds it: the line's NAME, unless its text holds a "]".
  std::string_view name(std::size_t i) const;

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

  class LineBatch;

  void parse();
  void surveyKeys();
  void scanTextsUpTo(std::size_t end);
  // Scans the texts of the entries from the first one not scanned yet to `end`; and writes
  // their lines into `room` as it goes, from the same reads of the texts, when kWriteLines.
  template <bool kWriteLines> void scanTexts(std::size_t end, LineRoom *room);
  // The one loop that writes the lines of scanned entries [first, last), wherever `lines` puts
  // them (TableReaderLines.cpp).
  template <class Lines> std::size_t writeScannedLines(Lines &lines, std::size_t first, std::size_t last) const;
  TextFacts scanTextAt(std::size_t entry, std::string_view data, std::uint32_t offset, char *copyShortTo,
                       bool &copied) const;
  [[noreturn, gnu::cold]] void failEntry(std::size_t entry, const char *what) const;
  void noteChanges(std::size_t entry, bool nameBreak, const TextFacts &text);
  [[gnu::cold]] void noteMarkedEntry(std::size_t entry, TextFacts text, bool nameBreak);
  [[noreturn]] void fail(const std::string &what) const;
  // Throws std::out_of_range unless entries [first, last) exist and have not been released.
  void checkRange(std::size_t first, std::size_t last, const char *what) const;
  // The same, and throws std::logic_error unless their texts have been scanned.
  void checkReadable(std::size_t first, std::size_t last, const char *what) const;
  void checkScanned(std::size_t last, const char *what) const;

  // Whether the pages of a borrowed image may be given back.
  enum class BorrowedPages { Kept, Releasable };
  TableReader(std::string image, std::string_view borrowed, BorrowedPages pages, std::string fileName);
  KeyEntry entry(std::size_t i) const;
  static std::size_t lineLength(const KeyEntry &key, std::uint32_t textLength) {
    return 1 + texttable::nameOf(key).size() + 2 + textLength;
  }
  static char *writeName(char *p, std::size_t room, const KeyEntry &key, std::size_t nameSize);
  static void writeLine(char *p, std::size_t room, const KeyEntry &key, std::string_view textData,
                        std::uint32_t length);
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
  BorrowedPages m_borrowedPages = BorrowedPages::Kept;
  std::string m_fileName;
  Span keytable; // the whole records of the key section
  Span m_textData;
  bool m_textsInEntryOrder = true; // no entry's text starts before the text of the entry before it
  bool m_namesMayBreakLines = true; // a name may hold a CR or LF
  std::size_t m_released = 0;      // entries before this one may no longer be read
  // What the scan of the texts found so far, entry by entry: entries before m_texts.size() are
  // scanned, and the changes, line breaks and sums below are theirs.
  std::vector<TextFacts, DefaultInitAllocator<TextFacts>> m_texts;
  std::vector<EntryChange> m_changes;
  std::vector<std::size_t> m_lineBreaks;
  std::uint64_t m_lineBytes = 0;       // of their lines together
  std::uint64_t m_savedSize = 0;       // of their texts in a table written again
  std::uint32_t m_lastOffset = 0;      // of the last entry scanned, while texts are in entry order
  OffsetIndex m_seen;                  // the first entry with each text offset, when they are not
  std::exception_ptr m_damage;         // what the scan found wrong, once it has
};
