#pragma once
// A table's entries as names and texts, and the pairing of two tables' entries by name: what
// jmq diff and jmq merge compare. Names may repeat in a table; an entry is then known by its
// name and by which of the entries of that name it is, so that the second [A] of one table is
// paired with the second [A] of the other.

#include "Arguments.h"
#include "GrowingBuffer.h"
#include "TableWriter.h"
#include "codepage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Whether an entry whose name or text holds a line break is refused.
enum class LineBreaks { Refused, Allowed };

class TableEntries {
public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The table in `file` ("-" for standard input), its code page chosen as `inv` says (a guess is
  // said on standard error). A file without any bytes (git's /dev/null for a side that has no
  // file, or its empty base when both sides added one) is a table without entries. Entries
  // whose texts a table written again would not keep are warned about. Throws as readTable
  // does, and CliFailure for an entry with a line break when they are refused.
  static TableEntries read(const std::string &file, const Invocation &inv, LineBreaks lineBreaks);

  std::span<const TableEntry> entries() const { return m_entries; }
  std::size_t size() const { return m_entries.size(); }
  const TableEntry &operator[](std::size_t i) const { return m_entries[i]; }
  const std::string &fileName() const { return m_fileName; }
  // The code page its texts are shown in, or none for the bytes as stored.
  std::optional<codepage::Id> codePage() const { return m_codePage; }

  // Entry i as an entry line in UTF-8 (or as stored bytes), appended to `out`.
  void appendLine(std::string &out, std::size_t i) const;

  // For each entry, the index of the entry of `other` with the same name and occurrence, or kNone.
  std::vector<std::uint32_t> partnersIn(const TableEntries &other) const;

private:
  // An entry's name as a number (names hold at most 8 characters and no zero character), for
  // sorting and pairing.
  struct Slot {
    std::uint64_t name;
    std::uint32_t entry;
  };
  void sortSlots();

  std::string m_fileName;
  std::optional<codepage::Id> m_codePage;
  GrowingBuffer m_bytes; // the entries' lines, which m_entries point into
  std::vector<TableEntry> m_entries;
  std::vector<Slot> m_slots; // by name, then by entry index
};
