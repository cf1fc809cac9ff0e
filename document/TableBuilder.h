#pragma once
// A table built in one pass over its entries, as they come: the key section and the text data
// each fill a buffer of their own, which begin with their section's header and are written one
// after the other, so the entry count need not be known before the first entry.
//
// Lines given with addLine are checked as they pass: the table is only built while every line
// so far has passed the check, and once a line has broken a rule the remaining lines are only
// checked, so that all the messages come out of the same pass.

#include "GrowingBuffer.h"
#include "LineCheck.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TableBuilder {
public:
  // Checks the entry line and adds its entry while every line so far passed.
  void addLine(std::string_view line);
  // Adds an entry as the file holds it, unchecked: a name of at most 8 characters (TableError
  // otherwise) and its text.
  void addEntry(std::string_view name, std::string_view text);

  // Ends the lines: the check's messages in the order checkLines gives them, empty when the
  // table was built. Throws TableError when the table exceeds the format's 32-bit lengths and
  // offsets.
  std::vector<std::string> finish();

  // The file, in order (after finish, when it gave no message): what an atomic write takes.
  std::array<std::string_view, 2> parts() const { return {m_keys.view(), m_data.view()}; }
  std::uint64_t size() const { return m_keys.size() + m_data.size(); }
  // The file in one string, for those who want it whole.
  std::string image() const;

private:
  void startSections();

  GrowingBuffer m_keys, m_data;
  LineChecker m_checker;
  std::uint64_t m_entries = 0;
  std::uint64_t m_dataBytes = 0; // counted on past the format's limit, to say by how much
};

// Throws TableError when a table of `entries` entries and `textDataBytes` bytes of text
// data exceeds the format's 32-bit section lengths and offsets.
void checkTableLimits(std::uint64_t entries, std::uint64_t textDataBytes);
