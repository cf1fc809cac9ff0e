// How often the guess of a table's code page is right, not sure or wrong, beside what each of
// the two charset detectors alone would have answered, on tables made of real translated
// sentences: for each language, tables of 5, 50 and 3,000 entries drawn at random from a file
// of sentences in that language (one UTF-8 sentence a line). scripts/guess-survey draws the
// sentences from the system's translation catalogues and runs this.
//
//   guess_survey FOLDER LANGUAGE:CODEPAGE ...    (e.g. /tmp/sentences de:1252 ru:1251)

#include "CodePageDetectors.h"
#include "CodePageGuess.h"
#include "CodePageReading.h"
#include "codepage.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace codepage;

namespace {

struct Tally {
  int tables = 0, right = 0, alike = 0, notSure = 0, wrong = 0, uchardetRight = 0, icuRight = 0;
};

int percent(int part, int whole) { return whole == 0 ? 0 : (part * 100 + whole / 2) / whole; }

std::vector<std::string> sentencesIn(const std::string &file, const CodePage &page) {
  std::ifstream in(file);
  std::vector<std::string> sentences;
  for (std::string line; std::getline(in, line);)
    if (auto bytes = page.fromUtf8(line)) sentences.push_back(*bytes);
  return sentences;
}

void survey(const std::vector<std::string> &sentences, const CodePage &page, std::size_t entries, int tables,
            Tally &tally) {
  std::mt19937 random(static_cast<unsigned>(entries));
  for (int t = 0; t < tables; ++t) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < entries; ++i)
      lines.push_back("[K" + std::to_string(i) + "] " + sentences[random() % sentences.size()]);
    const std::string sample = sampleLines(lines.size(), [&](std::size_t i) -> std::string_view { return lines[i]; });
    const Guess guessed = guess(sample);
    if (guessed.certainty == Guess::Certainty::NoLetters) continue;
    ++tally.tables;
    if (!guessed.sure()) ++tally.notSure;
    else if (guessed.page == page.id()) ++tally.right;
    else if (readAlike(CodePage::of(guessed.page), page, sample)) ++tally.alike;
    else ++tally.wrong;
    if (askUchardet(sample).page == page.id()) ++tally.uchardetRight;
    const auto icu = askIcu(sample);
    if (!icu.empty() && icu.front().page == page.id()) ++tally.icuRight;
  }
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: guess_survey FOLDER LANGUAGE:CODEPAGE ...\n");
    return 2;
  }
  std::printf("%-4s %-13s %6s | %-44s | uchardet alone | ICU alone\n", "", "code page", "tables",
              "the guess: right / reads alike / not sure / WRONG");
  int wrong = 0;
  for (int a = 2; a < argc; ++a) {
    const std::string arg = argv[a];
    const std::string language = arg.substr(0, arg.find(':'));
    const auto id = CodePage::byName(arg.substr(arg.find(':') + 1));
    if (!id) return 2;
    const CodePage &page = CodePage::of(*id);
    const auto sentences = sentencesIn(std::string(argv[1]) + "/" + language + ".txt", page);
    if (sentences.empty()) continue;
    for (const std::size_t entries : {5u, 50u, 3000u}) {
      Tally tally;
      survey(sentences, page, entries, entries == 3000 ? 30 : 300, tally);
      wrong += tally.wrong;
      std::printf("%-4s %-13s %6zu | %3d%% / %3d%% / %3d%% / %3d%%%-18s | %3d%%           | %3d%%\n", language.c_str(),
                  std::string(page.name()).c_str(), entries, percent(tally.right, tally.tables),
                  percent(tally.alike, tally.tables), percent(tally.notSure, tally.tables),
                  percent(tally.wrong, tally.tables), "", percent(tally.uchardetRight, tally.tables),
                  percent(tally.icuRight, tally.tables));
    }
  }
  std::printf("tables guessed wrong: %d\n", wrong);
  return 0;
}
