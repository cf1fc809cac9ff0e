/*
 * Settles what a catalogue command must know before it can pair a table with a catalogue: the code
 * page of each side, the entries as UTF-8 and the catalogue's format. Both code pages come from
 * the same choice, since the source's options are put into a copy of the invocation and sent down
 * the translation's path. Entries are split line by line, so refuseLineBreaks belongs before
 * utf8Entries.
 */
#include "CatalogueTables.h"

#include "CliFailure.h"
#include "CodePageChoice.h"
#include "LineCheck.h"
#include "TableReader.h"

namespace {

// `extension` must be given in lower case, as only the name's letters are lowered: "MENU.XLF" ends
// with ".xlf". The cast is needed because std::tolower is undefined for negative values.
bool endsWith(const std::string &name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - extension.size() + i])) != extension[i])
      return false;
  return true;
}

} // namespace

const codepage::CodePage &sourceCodePage(const Invocation &inv, const TableReader &source) {
  Invocation forSource = inv;
  if (inv.catalogue.sourceCodePageNamed) {
    forSource.encoding = inv.catalogue.sourceEncoding;
    forSource.codePage = inv.catalogue.sourceCodePage;
  }
  return translationCodePage(forSource, source);
}

const codepage::CodePage &translationCodePage(const Invocation &inv, const TableReader &translation) {
  // Never empty: the argument parser refuses --raw for export and import.
  return codepage::CodePage::of(codePageOfTable(inv, translation).value_or(codepage::kDefault));
}

void refuseLineBreaks(const TableReader &reader) {
  if (reader.entriesWithLineBreaks().empty()) return;
  throw CliFailure(reader.fileName() + ": entry " + std::to_string(reader.entriesWithLineBreaks().front()) +
                   ": its name or text holds a line break; export and import take tables whose entries are one line each");
}

std::vector<Utf8Entry> utf8Entries(const TableReader &reader, const codepage::CodePage &page, TextStore &texts) {
  // A character of a code page takes at most 3 bytes in UTF-8.
  constexpr std::size_t kMostUtf8 = 3;
  const auto utf8 = [&](std::string_view bytes) {
    // The size is an upper bound given before the conversion: 10 stored bytes ask for 30. The copy
    // in `texts` matters, as `line` is overwritten for each entry.
    return texts.add(kMostUtf8 * bytes.size(), [&](std::string &block) { page.appendUtf8(block, bytes); });
  };
  std::vector<Utf8Entry> entries(reader.count());
  std::string line;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    line.clear();
    reader.appendLine(line, i);
    const EntryLineParts parts = splitEntryLine(line);
    entries[i] = {utf8(parts.name), utf8(parts.text)};
  }
  return entries;
}

Format catalogueFormat(CatalogueFormat chosen, const std::string &name, std::string_view text) {
  if (chosen == CatalogueFormat::Po) return Format::Po;
  if (chosen == CatalogueFormat::Xliff) return Format::Xliff;
  if (endsWith(name, ".xlf") || endsWith(name, ".xliff")) return Format::Xliff;
  if (endsWith(name, ".po") || endsWith(name, ".pot")) return Format::Po;
  // Skips blanks and the bytes of a byte-order mark, so a mark, a newline and "<?xml" still give
  // XLIFF. Empty or blank text finds nothing and gives PO.
  const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  return first != std::string_view::npos && text[first] == '<' ? Format::Xliff : Format::Po;
}

bool isTemplateName(const std::string &name) { return endsWith(name, ".pot"); }
