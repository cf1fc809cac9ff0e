// jmq import: the source table with the catalogue's translations, written as a table.
#include "AtomicWrite.h"
#include "CatalogueCommands.h"
#include "CatalogueTables.h"
#include "CodePageChoice.h"
#include "Commands.h"
#include "Input.h"
#include "LineCheck.h"
#include "NameIndex.h"
#include "OutputBuffer.h"
#include "PoCatalogue.h"
#include "TableReader.h"
#include "TableWriter.h"
#include "XliffCatalogue.h"

#include <unistd.h>

namespace {

// appendTextOf adds each source entry to exactly one of these, so after a finished import the
// three sum to the table's entry count.
struct Tally {
  std::size_t translated = 0, untranslated = 0, fuzzy = 0;
};

// A CatalogueError becomes a failure with exit code 1, as for a failed check, not the 2 that
// CliFailure takes by default.
Catalogue readCatalogue(const std::string &file) {
  const InputText input = readText(file);
  try {
    // readText stops right after the first zero byte, so a text that holds one was cut short there
    // and must be refused before a parser takes the part for the whole.
    if (input.text.find('\0') != std::string::npos) throw CatalogueError(input.name + ": holds a zero byte");
    return catalogueFormat(CatalogueFormat::ByName, file, input.text) == Format::Xliff
               ? readXliff(input.text, input.name)
               : readPo(input.text, input.name);
  } catch (const CatalogueError &error) {
    throw CliFailure(error.what(), ExitCode::CheckFailed);
  }
}

// Finds the catalogue's message for each source entry: the one with its name and its text, or
// else the only one with its name (its source text changed since the catalogue was made).
class MessageLookup {
public:
  // The lookup refers to the catalogue's messages and find returns pointers into them, so the
  // catalogue must outlive it. m_messages has to stay declared before the other two members, whose
  // initialisers read it.
  explicit MessageLookup(const Catalogue &catalogue)
      : m_messages(catalogue.messages), m_nameInSource(m_messages.size()),
        m_byName(m_messages.size(), [this](std::size_t i) { return m_messages[i].name; }) {}

  const CatalogueMessage *find(const Utf8Entry &entry) {
    const std::size_t first = m_byName.first(entry.name);
    if (first == NameIndex::kNone) return nullptr;
    // Marked before the texts are compared, so a name counts as in the source even when no message
    // is returned for it.
    m_nameInSource[first] = true;
    for (std::size_t i = first; i != NameIndex::kNone; i = m_byName.next(i))
      if (m_messages[i].source == entry.text) return &m_messages[i];
    // With two messages named "A", for "Open" and "Close", an entry "A" that now reads "Shut" gets
    // nullptr, since nothing tells which was meant; with "Open" alone it gets that message.
    return m_byName.next(first) == NameIndex::kNone ? &m_messages[first] : nullptr;
  }

  // The names of messages that no source entry has, in the catalogue's order, once each.
  std::vector<std::string> namesNotInSource() const {
    std::vector<std::string> names;
    // find marks only the first message of a name, so only that one is asked here. The answer is
    // complete only once find has run for every source entry.
    for (std::size_t i = 0; i < m_messages.size(); ++i)
      if (m_byName.first(m_messages[i].name) == i && !m_nameInSource[i])
        names.emplace_back(m_messages[i].name.empty() ? "(no name)" : m_messages[i].name);
    return names;
  }

private:
  const std::vector<CatalogueMessage> &m_messages;
  std::vector<bool> m_nameInSource; // by the first message of each name
  NameIndex m_byName;
};

// A refusal that names the entry: nothing is written.
[[noreturn]] void refuse(const std::string &catalogue, std::size_t entry, std::string_view name, std::size_t line,
                         const std::string &what) {
  std::string where = catalogue + ": entry " + std::to_string(entry) + " (" + std::string(name) + ")";
  // Zero stands for no line: it is passed for a source text, which does not come from the
  // catalogue.
  if (line != 0) where += ", line " + std::to_string(line);
  throw CliFailure(where + ": " + what, ExitCode::CheckFailed);
}

// When the conversion fails, `bad` is the byte offset where it stopped, and the message is made
// from there. refuse never returns, so `character` is read only when it holds one.
std::string inCodePage(std::string_view utf8, const codepage::CodePage &page, const std::string &catalogue,
                       std::size_t entry, std::string_view name, std::size_t line, const char *whose) {
  std::size_t bad = 0;
  auto bytes = page.fromUtf8(utf8, &bad);
  if (bytes) return std::move(*bytes);
  const auto character = codepage::firstUtf8Character(utf8.substr(bad));
  if (!character) refuse(catalogue, entry, name, line, std::string(whose) + " is not UTF-8");
  refuse(catalogue, entry, name, line,
         std::string(whose) + " holds \"" + std::string(utf8.substr(bad, character->length)) + "\", which " +
             std::string(page.name()) + " cannot hold; --codepage chooses the translation's code page");
}

// Appends the text that the entry takes to `out`: the translation when there is one that is not
// fuzzy, else the source's text, in the translation's code page.
void appendTextOf(std::string &out, const Utf8Entry &entry, std::string_view sourceBytes,
                  const CatalogueMessage *message, const codepage::CodePage &source, const codepage::CodePage &page,
                  const std::string &catalogue, std::size_t index, Tally &tally) {
  if (message && message->state == TranslationState::Translated) {
    ++tally.translated;
    const std::string_view text = message->translation;
    // Both refusals look at the UTF-8 text, where a byte below 0x80 is always a whole character,
    // so no part of a longer one can pass for a break or a bracket.
    if (text.find_first_of("\r\n") != std::string::npos)
      refuse(catalogue, index, entry.name, message->line, "its translation holds a line break, which an entry cannot");
    if (text.find(']') != std::string::npos)
      refuse(catalogue, index, entry.name, message->line, "its translation holds \"]\", which an entry's text cannot");
    out += inCodePage(text, page, catalogue, index, entry.name, message->line, "its translation");
    return;
  }
  // The conditional picks the counter to raise. A null message, whether the name is missing or
  // find could not choose, counts as untranslated.
  ++(message && message->state == TranslationState::Fuzzy ? tally.fuzzy : tally.untranslated);
  // With the same code page on both sides the stored bytes are copied as they are, so a round trip
  // through UTF-8 can neither alter nor refuse them.
  if (source.name() == page.name())
    out += sourceBytes;
  else
    out += inCodePage(entry.text, page, catalogue, index, entry.name, 0, "its source text");
}

// The translation's code page: --codepage auto takes the one that holds the catalogue's
// translations, as build takes the one that holds its lines.
const codepage::CodePage &translationCodePage(const Invocation &inv, const Catalogue &catalogue,
                                              const std::string &catalogueName) {
  // Stays empty when the code page is named, since only a guess reads it. Fuzzy translations are
  // left out because the table takes the source's text in their place.
  std::vector<std::string_view> translations;
  if (inv.encoding == Encoding::GuessedCodePage)
    for (const CatalogueMessage &message : catalogue.messages)
      if (message.state == TranslationState::Translated) translations.push_back(message.translation);
  return codepage::CodePage::of(codePageOfLines(inv, catalogueName, translations).value_or(codepage::kDefault));
}

std::vector<std::string> translatedLines(const Invocation &inv, const TableReader &reader, const Catalogue &catalogue,
                                         const std::string &catalogueName) {
  const codepage::CodePage &source = sourceCodePage(inv, reader);
  const codepage::CodePage &page = translationCodePage(inv, catalogue, catalogueName);
  MessageLookup lookup(catalogue);
  Tally tally;
  std::vector<std::string> lines(reader.count());
  std::string line, utf8; // entry i's line as the table holds it, and its name and text in UTF-8
  for (std::size_t i = 0; i < lines.size(); ++i) {
    line.clear();
    reader.appendLine(line, i);
    const EntryLineParts parts = splitEntryLine(line);
    utf8.clear();
    source.appendUtf8(utf8, parts.name);
    // Both parts share one buffer, and the views are made only after the second append, which may
    // move it. Name "A1" and text "Öl" give 5 bytes with nameSize 2, so the text is the last 3.
    // The views hold until the next round clears the buffer.
    const std::size_t nameSize = utf8.size();
    source.appendUtf8(utf8, parts.text);
    const Utf8Entry entry{std::string_view(utf8).substr(0, nameSize), std::string_view(utf8).substr(nameSize)};
    std::string &out = lines[i];
    out.reserve(parts.name.size() + parts.text.size() + 8);
    out.append("[").append(parts.name).append("] ");
    appendTextOf(out, entry, parts.text, lookup.find(entry), source, page, catalogueName, i, tally);
  }
  const std::vector<std::string> unknown = lookup.namesNotInSource();
  std::string summary = catalogueName + ": " + std::to_string(tally.translated) + " translated, " +
                        std::to_string(tally.untranslated) + " untranslated, " + std::to_string(tally.fuzzy) +
                        " fuzzy, " + std::to_string(unknown.size()) + " names not in the source";
  // For the names OLD and EXIT this adds ": OLD, EXIT". The summary goes to standard error, since
  // standard output may carry the table.
  for (std::size_t i = 0; i < unknown.size(); ++i) summary += (i == 0 ? ": " : ", ") + unknown[i];
  warn(summary + (unknown.empty() ? "" : " (not written)"));
  return lines;
}

} // namespace

ExitCode runImport(const Invocation &inv) {
  const TableFile source = readTable(inv.file);
  // The later steps take each entry as one line, so a table that breaks this is refused before the
  // catalogue is read.
  refuseLineBreaks(source.reader());
  warnAboutChanges(source.reader());
  const Catalogue catalogue = readCatalogue(inv.catalogue.file);
  const std::string catalogueName = inv.catalogue.file == "-" ? "standard input" : inv.catalogue.file;
  const std::vector<std::string> lines = translatedLines(inv, source.reader(), catalogue, catalogueName);
  // The finished lines are checked before a table is made of them; any message ends the command
  // with the output untouched.
  const std::vector<std::string> messages = checkLines(lines);
  if (!messages.empty()) {
    for (const std::string &message : messages) warn(inv.file + ": " + message);
    return ExitCode::CheckFailed;
  }
  const std::string image = buildTable(lines);
  if (!inv.output.empty()) {
    writeFileAtomically(inv.output, image, SpecialTarget::WriteThrough);
    return ExitCode::Success;
  }
  OutputBuffer out(STDOUT_FILENO, "standard output");
  out.text() = image;
  out.flush();
  return ExitCode::Success;
}
