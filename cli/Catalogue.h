#pragma once
// A table as a translation catalogue: one message per entry, keyed by the entry's name, with the
// source table's text and the translation's. Catalogues hold UTF-8; the tables hold their texts
// in code pages, converted on the way in and out.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

enum class TranslationState { Untranslated, Translated, Fuzzy };

struct CatalogueMessage {
  std::string name;        // the entry's name
  std::string source;      // the source table's text
  std::string translation; // empty when there is none
  TranslationState state = TranslationState::Untranslated;
  std::size_t line = 0; // where it stands in a catalogue that was read; 0 when it was not
};

struct Catalogue {
  std::string original; // the source table's file name
  std::string sourceLanguage, language;
  // One message for each entry of the source, in its order; entries that repeat both the name and
  // the text of an earlier entry share its message.
  std::vector<CatalogueMessage> messages;
  // Names that only the translation has (written as obsolete messages, never read back).
  std::vector<CatalogueMessage> obsolete;
};

// A catalogue that cannot be read, or cannot be written in the format asked for. what() names the
// catalogue and, where it can, the line.
class CatalogueError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
