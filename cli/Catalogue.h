#pragma once
// A table as a translation catalogue: one message per entry, keyed by the entry's name, with the
// source table's text and the translation's. Catalogues hold UTF-8; the tables hold their texts
// in code pages, converted on the way in and out.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TranslationState { Untranslated, Translated, Fuzzy };

// Texts kept side by side in large blocks, each added one staying where it is: a catalogue of a
// million messages then costs a few allocations rather than one per text.
class TextStore {
public:
  TextStore() = default;
  TextStore(TextStore &&) = default;
  TextStore &operator=(TextStore &&) = default;
  // A copy would hold other blocks than the views taken of this one.
  TextStore(const TextStore &) = delete;
  TextStore &operator=(const TextStore &) = delete;

  std::string_view add(std::string_view text) {
    return add(text.size(), [text](std::string &block) { block.append(text); });
  }
  // Adds what `append(block)` appends to the end of a block, which must be at most `most` bytes.
  template <class Append> std::string_view add(std::size_t most, Append append) {
    std::string &block = blockFor(most);
    const char *const data = block.data();
    const std::size_t at = block.size();
    append(block);
    if (block.data() != data) throw std::logic_error("TextStore: more added than was said");
    return std::string_view(block).substr(at);
  }

private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::string &blockFor(std::size_t size) {
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < size) {
      m_blocks.emplace_back();
      m_blocks.back().reserve(std::max(kBlock, size));
    }
    return m_blocks.back();
  }
  // Each filled up to the capacity it was given, never beyond, so that its bytes never move (a
  // block is far larger than a string holds in itself, so moving the string keeps them too).
  std::vector<std::string> m_blocks;
};

// The texts are views: into the tables that the catalogue was made of, or into what the
// catalogue that was read holds (its `held` and `texts`).
struct CatalogueMessage {
  std::string_view name;        // the entry's name
  std::string_view source;      // the source table's text
  std::string_view translation; // empty when there is none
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
  // What the texts of a catalogue that was read point into: the reader's own document, and
  // copies of the texts it could not give as they stand.
  std::shared_ptr<const void> held;
  TextStore texts;
};

// A catalogue that cannot be read, or cannot be written in the format asked for. what() names the
// catalogue and, where it can, the line.
class CatalogueError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
