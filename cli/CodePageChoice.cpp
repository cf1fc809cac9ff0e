#include "CodePageChoice.h"

#include "CliFailure.h"
#include "CodePageGuess.h"
#include "TableReader.h"

namespace {

using codepage::CodePage;
using codepage::Id;

// The code page that a guess found, or the default when the texts told nothing; said either
// way, since a script cannot see which it was.
Id said(const std::string &inputName, std::optional<Id> guessed) {
  if (!guessed) {
    warn(inputName + ": the texts tell no code page; " + std::string(CodePage::of(codepage::kDefault).name()) +
         " is used");
    return codepage::kDefault;
  }
  const CodePage &page = CodePage::of(*guessed);
  warn(inputName + ": guessed code page " + std::string(page.name()) + " (" + std::string(page.script()) + ")");
  return *guessed;
}

std::optional<Id> chosen(const Invocation &inv, const std::string &inputName,
                         const std::function<std::optional<Id>()> &guess) {
  switch (inv.encoding) {
  case Encoding::Raw:
    return std::nullopt;
  case Encoding::CodePage:
    return inv.codePage;
  case Encoding::GuessedCodePage:
    break;
  }
  return said(inputName, guess());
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

// UTF-8 lines tell their code page by the characters they hold: the first code page that holds
// every character of the sample, windows-1252 first, then in the order of their numbers (so that
// Central European letters, which windows-1257 holds some of too, go to windows-1250).
std::optional<Id> codePageHolding(std::string_view sample) {
  if (sample.empty()) return std::nullopt;
  const auto holds = [sample](Id id) { return CodePage::of(id).fromUtf8(sample).has_value(); };
  if (holds(codepage::kDefault)) return codepage::kDefault;
  for (const Id id : codepage::kAll)
    if (id != codepage::kDefault && holds(id)) return id;
  return std::nullopt;
}

} // namespace

std::optional<Id> codePageOfTable(const Invocation &inv, const TableReader &reader) {
  return chosen(inv, reader.fileName(), [&reader] {
    std::string line;
    return codepage::guess(codepage::sampleLines(reader.count(), [&](std::size_t i) -> std::string_view {
      line = reader.line(i);
      return line;
    }));
  });
}

std::optional<Id> codePageOfLines(const Invocation &inv, const std::string &inputName, std::size_t count,
                                  const std::function<std::string_view(std::size_t)> &line) {
  return chosen(inv, inputName, [count, &line] {
    const std::string sample =
        codepage::sampleLines(count, [&line](std::size_t i) { return wholeCharacters(line(i)); });
    return codePageHolding(wholeCharacters(sample));
  });
}
