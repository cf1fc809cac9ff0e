// jmq export: the source table's entries as a catalogue, with the translation's texts.
#include "AtomicWrite.h"
#include "CatalogueCommands.h"
#include "CatalogueTables.h"
#include "Commands.h"
#include "Input.h"
#include "NameIndex.h"
#include "OutputBuffer.h"
#include "PoCatalogue.h"
#include "TableReader.h"
#include "XliffCatalogue.h"

#include <optional>
#include <unistd.h>

namespace {

// The file name without its folders: what a catalogue calls its original.
std::string baseName(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Pairs each source entry with the translation's entry of the same name: the first entry of a
// name with the first, the second with the second, and so on, so that a table whose names repeat
// comes back whole. What no source entry took is left over.
class TranslationLookup {
public:
  explicit TranslationLookup(std::vector<Utf8Entry> entries)
      : m_entries(std::move(entries)), m_taken(m_entries.size()),
        m_byName(m_entries.size(), [this](std::size_t i) { return m_entries[i].name; }) {}

  const Utf8Entry *take(std::string_view name) {
    const std::size_t index = m_byName.takeFirst(name);
    if (index == NameIndex::kNone) return nullptr;
    m_taken[index] = true;
    return &m_entries[index];
  }

  std::vector<CatalogueMessage> leftOver() const {
    std::vector<CatalogueMessage> left;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
      if (!m_taken[i]) left.push_back({m_entries[i].name, m_entries[i].text, m_entries[i].text, TranslationState::Translated});
    return left;
  }

private:
  std::vector<Utf8Entry> m_entries;
  std::vector<bool> m_taken;
  NameIndex m_byName;
};

// One message per entry; an entry with the name and text of an earlier one shares its message,
// as a catalogue holds each name and source text once.
void addMessages(Catalogue &catalogue, const std::vector<Utf8Entry> &source, TranslationLookup *translation) {
  const NameIndex byName(source.size(), [&source](std::size_t i) { return source[i].name; });
  // The message of each entry, for the entries after it that share it.
  std::vector<std::size_t> messageOf(source.size());
  // Only an entry that an earlier one of its name stands before is looked up.
  const std::vector<bool> repeated = byName.repeated();
  catalogue.messages.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const Utf8Entry &entry = source[i];
    const Utf8Entry *translated = translation ? translation->take(entry.name) : nullptr;
    std::size_t earlier = repeated[i] ? byName.first(entry.name) : i;
    while (earlier < i && source[earlier].text != entry.text) earlier = byName.next(earlier);
    if (earlier < i) {
      messageOf[i] = messageOf[earlier];
      if (translated && translated->text != catalogue.messages[messageOf[i]].translation)
        warn("entry " + std::to_string(i) + " (" + std::string(entry.name) +
             "): the catalogue holds one translation for its name and text, that of the entry before it");
      continue;
    }
    messageOf[i] = catalogue.messages.size();
    CatalogueMessage message{entry.name, entry.text, {}, TranslationState::Untranslated};
    if (translated) message.translation = translated->text;
    if (translated) message.state = TranslationState::Translated;
    catalogue.messages.push_back(std::move(message));
  }
}

Catalogue catalogueOf(const Invocation &inv) {
  const TableFile source = readTable(inv.file);
  refuseLineBreaks(source.reader());
  warnAboutChanges(source.reader());
  Catalogue catalogue;
  catalogue.original = baseName(source.reader().fileName());
  catalogue.language = inv.catalogue.language;
  catalogue.sourceLanguage = inv.catalogue.sourceLanguage;
  const std::vector<Utf8Entry> entries =
      utf8Entries(source.reader(), sourceCodePage(inv, source.reader()), catalogue.texts);
  if (inv.catalogue.translation.empty()) {
    addMessages(catalogue, entries, nullptr);
    return catalogue;
  }
  const TableFile table = readTable(inv.catalogue.translation);
  refuseLineBreaks(table.reader());
  warnAboutChanges(table.reader());
  TranslationLookup translation(utf8Entries(table.reader(), translationCodePage(inv, table.reader()), catalogue.texts));
  addMessages(catalogue, entries, &translation);
  catalogue.obsolete = translation.leftOver();
  return catalogue;
}

std::string written(const Catalogue &catalogue, Format format, PoKind kind) {
  try {
    return format == Format::Xliff ? writeXliff(catalogue) : writePo(catalogue, kind);
  } catch (const CatalogueError &error) {
    throw CliFailure(error.what());
  }
}

} // namespace

ExitCode runExport(const Invocation &inv) {
  const Format format = catalogueFormat(inv.catalogue.format, inv.output);
  const bool isTemplate = format == Format::Po && isTemplateName(inv.output);
  if (isTemplate && !inv.catalogue.translation.empty())
    throw CliFailure("export: a template (.pot) holds no translations; leave out --translation or write a .po");
  const std::string text = written(catalogueOf(inv), format, isTemplate ? PoKind::Template : PoKind::Catalogue);
  if (!inv.output.empty()) {
    writeFileAtomically(inv.output, text, SpecialTarget::WriteThrough);
    return ExitCode::Success;
  }
  OutputBuffer out(STDOUT_FILENO, "standard output");
  out.text() = text;
  out.flush();
  return ExitCode::Success;
}
