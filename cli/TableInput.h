#pragma once
// A table named on the command line, read and checked for damage: through a read-only
// mapping where the file allows one, else read whole ("-" is standard input).

#include "MappedFile.h"
#include "TableReader.h"

#include <memory>
#include <optional>
#include <string>

class TableInput {
public:
  // Throws CliFailure naming the file when it cannot be read or is damaged.
  explicit TableInput(const std::string &file);

  const TableReader &reader() const { return *m_reader; }

private:
  std::unique_ptr<MappedFile> m_mapping; // declared first: outlives the reader that borrows its bytes
  std::optional<TableReader> m_reader;
};

// A table read whole into memory, with the same errors.
TableReader readWholeTable(const std::string &file);
