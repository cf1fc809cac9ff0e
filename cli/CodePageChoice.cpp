#include "CodePageChoice.h"

#include "CliFailure.h"
#include "CodePageGuess.h"
#include "TableReader.h"

#include <algorithm>
#include <vector>

namespace {

using codepage::CodePage;
using codepage::Guess;
using codepage::Id;

std::string labelled(Id id) {
  const CodePage &page = CodePage::of(id);
  return std::string(page.name()) + " (" + std::string(page.script()) + ")";
}

std::string listed(const std::vector<Id> &ids) {
  std::string list;
  for (std::size_t i = 0; i < ids.size(); ++i) list += (i == 0 ? "" : i + 1 == ids.size() ? " and " : ", ") + labelled(ids[i]);
  return list;
}

// What the guess found, said either way, since a script cannot see which it was: the code page
// it is sure of, or the default when the texts do not tell (with the pages they would also fit).
Id said(const std::string &inputName, const Guess &guess) {
  switch (guess.certainty) {
  case Guess::Certainty::NoLetters:
    warn(inputName + ": the texts tell no code page; " + std::string(CodePage::of(codepage::kDefault).name()) +
         " is used");
    return codepage::kDefault;
  case Guess::Certainty::Sure:
    warn(inputName + ": guessed code page " + labelled(guess.page));
    return guess.page;
  case Guess::Certainty::NotSure:
    break;
  }
  std::string text = inputName + ": not sure of the code page; " + labelled(guess.page) + " is used";
  if (!guess.alsoFits.empty()) text += ", but the letters would also fit " + listed(guess.alsoFits);
  warn(text + " (--codepage names the table's code page)");
  return guess.page;
}

std::optional<Id> chosen(const Invocation &inv, const std::function<Id()> &guess) {
  switch (inv.encoding) {
  case Encoding::Raw:
    return std::nullopt;
  case Encoding::CodePage:
    return inv.codePage;
  case Encoding::GuessedCodePage:
    break;
  }
  return guess();
}

// The text without a character that a size limit cut in two at its end.
std::string_view wholeCharacters(std::string_view sample) {
  std::size_t last = sample.size();
  while (last > 0 && sample.size() - last < 4) {
    --last;
    if ((static_cast<unsigned char>(sample[last]) & 0xC0) != 0x80) break;
  }
  if (last < sample.size() && !codepage::firstUtf8Character(sample.substr(last))) return sample.substr(0, last);
  return sample;
}

// UTF-8 lines tell their code page by their characters: the code pages that hold every one of
// them (as it is or as its look-alike). When those write them as the same bytes, which of them
// is taken makes no difference; windows-1252 is taken first, then the others in the order of
// their numbers. When they write different bytes (Estonian š is one byte in windows-1252 and
// another in windows-1257), the guess of the table's bytes weighs them as it weighs a table's:
// the one it is sure of, else windows-1252 with a word of the others.
Id codePageOfUtf8(const std::string &inputName, std::string_view sample) {
  struct Writing {
    Id page;
    std::string bytes;
  };
  std::vector<Writing> writings; // one per different bytes
  std::vector<Id> order{codepage::kDefault};
  for (const Id id : codepage::kAll)
    if (id != codepage::kDefault) order.push_back(id);
  for (const Id id : order) {
    std::string bytes;
    if (!CodePage::of(id).appendFromUtf8Folding(bytes, sample, nullptr, nullptr)) continue;
    if (std::none_of(writings.begin(), writings.end(), [&](const Writing &w) { return w.bytes == bytes; }))
      writings.push_back({id, std::move(bytes)});
  }
  if (writings.empty()) {
    warn(inputName + ": no code page holds every character of the texts; " +
         std::string(CodePage::of(codepage::kDefault).name()) + " is used");
    return codepage::kDefault;
  }
  if (writings.size() == 1) return said(inputName, Guess{Guess::Certainty::Sure, writings.front().page, {}});
  std::vector<Id> others;
  for (const Writing &writing : writings) others.push_back(writing.page);
  for (const Writing &writing : writings) {
    const Guess guessed = codepage::guess(writing.bytes);
    if (!guessed.sure() || guessed.page != writing.page) continue;
    std::erase(others, writing.page);
    warn(inputName + ": guessed code page " + labelled(writing.page) + " from the letters; they would also fit " +
         listed(others) + ", as other bytes");
    return writing.page;
  }
  const Id taken = others.front();
  others.erase(others.begin());
  return said(inputName, Guess{Guess::Certainty::NotSure, taken, others});
}

} // namespace

std::optional<Id> codePageOfTable(const Invocation &inv, const TableReader &reader) {
  return chosen(inv, [&reader] {
    std::string line;
    return said(reader.fileName(), codepage::guess(codepage::sampleLines(reader.count(), [&](std::size_t i) -> std::string_view {
                                       line = reader.line(i);
                                       return line;
                                     })));
  });
}

std::optional<Id> codePageOfLines(const Invocation &inv, const std::string &inputName, std::size_t count,
                                  const std::function<std::string_view(std::size_t)> &line) {
  return chosen(inv, [&inputName, count, &line] {
    const std::string sample =
        codepage::sampleLines(count, [&line](std::size_t i) { return wholeCharacters(line(i)); });
    if (sample.empty()) return said(inputName, Guess{});
    return codePageOfUtf8(inputName, wholeCharacters(sample));
  });
}
