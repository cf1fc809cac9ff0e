#pragma once
// The code pages that the user chose for tables, remembered by the tables' absolute names in a
// small file of the editor's state folder (beside the recovery copies), so that a table opens
// in the code page chosen for it, before any guess. Every editor running reads and writes the
// same file; it is read at each look-up and replaced whole at each change.
//
// Layout: a first line "JMQ CODE PAGES 1", then one line per table, the most recently chosen
// last: the code page's name, a space, and the table's name as the system's bytes,
// percent-encoded but for "/". At most kRemembered tables are kept: a new choice beyond that
// forgets the oldest. Lines that cannot be read are left out.

#include "codepage.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

class CodePageMemory {
public:
  static constexpr std::size_t kRemembered = 500;

  // Remembers in `file` (stateFile() for the editor's own).
  explicit CodePageMemory(QString file) : m_file(std::move(file)) {}
  static QString stateFile();

  // The code page chosen for the table `absoluteName`, if any.
  std::optional<codepage::Id> pageOf(const QString &absoluteName) const;
  // Remembers `page` for the table; the reason when the file could not be written, else an
  // empty text.
  std::string remember(const QString &absoluteName, codepage::Id page) const;

private:
  QString m_file;
};
