/*
 * Opens a table and turns the reader's TableError into CliFailure on both the mapped and the
 * whole-file path.
 */
#include "TableInput.h"

#include "CliFailure.h"
#include "InputText.h"

TableReader readWholeTable(const std::string &file) {
  std::string image = readInput(file);
  try {
    return TableReader(std::move(image), inputName(file));
  } catch (const TableError &error) {
    throw CliFailure(error.what());
  }
}

TableInput::TableInput(const std::string &file) {
  if (file != "-") {
    m_mapping = std::make_unique<MappedFile>(file);
    if (m_mapping->mapped()) {
      reportFileChangesWhileMapped(file);
      try {
        m_reader.emplace(TableReader::overBorrowedImage(m_mapping->bytes(), file));
      } catch (const TableError &error) {
        throw CliFailure(error.what());
      }
      return;
    }
  }
  // Reached for "-" and for a file that could not be mapped; the reader then owns the bytes
  // itself.
  m_reader.emplace(readWholeTable(file));
}
