// The guess of a table's code page, on tables made of translated texts of 30 languages
// (sentences.txt): right on every table of 50 entries or more, right or "not sure" on small
// ones, and the cases where the detectors alone go wrong.
#include "CodePageGuess.h"
#include "LookAlikes.h"
#include "codepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>

using codepage::CodePage;
using codepage::Guess;
using codepage::Id;

namespace {

struct Language {
  std::string code;
  Id page;
  std::vector<std::string> texts; // UTF-8
};

std::vector<Language> readLanguages() {
  std::ifstream in(JMQ_SENTENCES);
  if (!in) throw std::runtime_error("cannot read " JMQ_SENTENCES);
  std::vector<Language> languages;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) {
      const std::size_t space = line.find(' ', 3);
      languages.push_back({line.substr(3, space - 3), CodePage::byName(line.substr(space + 1)).value(), {}});
    } else if (!line.empty() && line[0] != '#') {
      languages.back().texts.push_back(line);
    }
  }
  return languages;
}

const std::vector<Language> &languages() {
  static const std::vector<Language> all = readLanguages();
  return all;
}

// Text in the code page, its look-alikes written as the page's users write them.
std::string bytesIn(Id page, const std::string &utf8) {
  std::string bytes;
  std::size_t bad = 0;
  if (!CodePage::of(page).appendFromUtf8Folding(bytes, utf8, &bad, nullptr))
    throw std::runtime_error("not in " + std::string(CodePage::of(page).name()) + ": " + utf8);
  return bytes;
}

// A table of `entries` entries whose texts run through the language's texts from `first` on.
std::vector<std::string> tableOf(const Language &language, std::size_t entries, std::size_t first = 0) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::string &text = language.texts[(first + i) % language.texts.size()];
    lines.push_back("[T" + std::to_string(i) + "] " + bytesIn(language.page, text));
  }
  return lines;
}

Guess guessOf(const std::vector<std::string> &lines) {
  return codepage::guess(codepage::sampleLines(lines.size(), [&](std::size_t i) -> std::string_view { return lines[i]; }));
}

std::string said(const Guess &guess) {
  switch (guess.certainty) {
  case Guess::Certainty::NoLetters: return "no letters";
  case Guess::Certainty::Sure: return std::string(CodePage::of(guess.page).name());
  case Guess::Certainty::NotSure: break;
  }
  std::string text = "not sure; also fits";
  for (const Id id : guess.alsoFits) text += " " + std::string(CodePage::of(id).name());
  return text;
}

bool offers(const Guess &guess, Id id) {
  return std::find(guess.alsoFits.begin(), guess.alsoFits.end(), id) != guess.alsoFits.end();
}

} // namespace

TEST(CodepageGuess, TheTextsOfThirtyLanguagesAreRead) {
  ASSERT_EQ(languages().size(), 30u);
  for (const Language &language : languages()) EXPECT_GE(language.texts.size(), 15u) << language.code;
}

TEST(CodepageGuess, TablesOfFiftyEntriesOrMoreAreGuessedRight) {
  for (const Language &language : languages()) {
    for (const std::size_t entries : {50u, 3000u}) {
      const Guess guess = guessOf(tableOf(language, entries));
      EXPECT_TRUE(guess.sure() && guess.page == language.page)
          << language.code << ", " << entries << " entries: " << said(guess);
    }
  }
}

// Every run of five texts of each language: the guess is right or says that it is not sure,
// and then offers the right code page (or shows the table in it already). Five texts of ASCII
// alone tell nothing.
TEST(CodepageGuess, TablesOfFiveEntriesAreGuessedRightOrNotSure) {
  for (const Language &language : languages()) {
    for (std::size_t first = 0; first < language.texts.size(); ++first) {
      const Guess guess = guessOf(tableOf(language, 5, first));
      const bool right = guess.sure() && guess.page == language.page;
      const bool notSure = guess.certainty == Guess::Certainty::NotSure &&
                           (language.page == codepage::kDefault || offers(guess, language.page));
      const bool noLetters = guess.certainty == Guess::Certainty::NoLetters;
      EXPECT_TRUE(right || notSure || noLetters) << language.code << " from text " << first << ": " << said(guess);
    }
  }
}

TEST(CodepageGuess, TheCasesThatTheDetectorsAloneGetWrong) {
  const auto table = [](Id page, std::vector<std::string> texts) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < texts.size(); ++i) lines.push_back("[T" + std::to_string(i) + "] " + bytesIn(page, texts[i]));
    return lines;
  };
  struct Case {
    const char *what;
    std::vector<std::string> lines;
    Guess::Certainty certainty;
    std::optional<Id> page; // Sure: the guess; NotSure: a code page it must offer
  };
  const Case cases[] = {
      // Its letters ä, ö, ü, õ are the same bytes in windows-1252, š and ž are ð and þ there.
      {"five Estonian entries",
       table(Id::Windows1257, {"Kas soovid tõesti mängust väljuda?", "Kaupmees ostab ainult šokolaadi.",
                               "Uks on lukus.", "Žürii hindab sinu mängu.", "Mäng on salvestatud."}),
       Guess::Certainty::NotSure, Id::Windows1257},
      {"Italian: \"è\" is \"č\" in windows-1250",
       table(Id::Windows1252, {"La partita è stata salvata.", "Vuoi uscire?", "Perché no?"}),
       Guess::Certainty::NotSure, Id::Windows1250},
      // "¿Año" would be "żAńo" in windows-1250, which no text holds.
      {"Spanish in a few words", table(Id::Windows1252, {"¿Año nuevo?", "Sí"}), Guess::Certainty::NotSure, {}},
      // ISO-8859-16 to the detector, which no table is written in.
      {"Romanian with ş and ţ",
       table(Id::Windows1250, {"Salvează jocul înainte de ieşire", "Setările nu au fost păstrate", "Ieşire",
                               "Destinaţie necunoscută", "Ţinta a fost atinsă", "Găseşte sabia veche"}),
       Guess::Certainty::Sure, Id::Windows1250},
      {"Romanian typed with ș and ț, written with ş and ţ",
       table(Id::Windows1250, {"Salvează jocul înainte de ieșire", "Setările nu au fost păstrate", "Ieșire",
                               "Destinație necunoscută", "Ținta a fost atinsă", "Găsește sabia veche"}),
       Guess::Certainty::Sure, Id::Windows1250},
      // Its points, Greek capitals in windows-1253, fall between the letters.
      {"two lines of pointed Hebrew",
       table(Id::Windows1255, {"בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם וְאֵת הָאָרֶץ",
                               "שָׁלוֹם לְךָ, הַנּוֹסֵעַ! בָּרוּךְ הַבָּא לַכְּפָר שֶׁלָּנוּ"}),
       Guess::Certainty::NotSure, Id::Windows1255},
      {"ASCII alone", {"[A] plain text", "[B] more of it"}, Guess::Certainty::NoLetters, {}},
  };
  for (const Case &c : cases) {
    const Guess guess = guessOf(c.lines);
    EXPECT_EQ(guess.certainty, c.certainty) << c.what << ": " << said(guess);
    if (c.certainty == Guess::Certainty::Sure) {
      EXPECT_EQ(guess.page, c.page) << c.what << ": " << said(guess);
    }
    if (c.certainty == Guess::Certainty::NotSure) {
      EXPECT_EQ(guess.page, codepage::kDefault) << c.what;
      if (c.page) {
        EXPECT_TRUE(offers(guess, *c.page)) << c.what << ": " << said(guess);
      }
    }
  }
}

// "รถ ลบ หก" are bytes that happen to be valid UTF-8 too: a detector that meets them first
// takes the whole table for UTF-8, whatever follows.
TEST(CodepageGuess, AThaiTableWhoseFirstWordsAreValidUtf8IsThai) {
  const Language &thai = *std::find_if(languages().begin(), languages().end(), [](const Language &l) { return l.code == "th"; });
  for (const std::size_t entries : {5u, 3000u}) {
    std::vector<std::string> lines = tableOf(thai, entries);
    lines.front() = "[CAR] " + bytesIn(Id::Windows874, "รถ ลบ หก สด ยก");
    ASSERT_TRUE(codepage::firstUtf8Character(lines.front().substr(6)).has_value()) << "not valid UTF-8";
    const Guess guess = guessOf(lines);
    EXPECT_TRUE(guess.sure() && guess.page == Id::Windows874) << entries << " entries: " << said(guess);
  }
}

TEST(CodepageGuess, TheSampleTakesTheTextsOfLinesWithHighBytesFromTheWholeTable) {
  // A large table: a few thousand lines are read, spread from its start to its end.
  std::vector<std::string> lines;
  for (int i = 0; i < 1000000; ++i) lines.push_back("[K" + std::to_string(i) + "] \xE9" + std::to_string(i));
  int read = 0;
  const std::string sample = codepage::sampleLines(lines.size(), [&](std::size_t i) -> std::string_view {
    ++read;
    return lines.at(i);
  });
  EXPECT_LE(read, 4096);
  EXPECT_EQ(sample.rfind("\xE9" "0\n", 0), 0u) << "the texts alone, without their names";
  EXPECT_NE(sample.find("\xE9" "99"), std::string::npos) << "the end of the table is not in the sample";
  // Long texts: the sample stops at its size.
  lines.assign(10000, "[K] " + std::string(200, '\xE9'));
  const std::string full = codepage::sampleLines(lines.size(), [&](std::size_t i) -> std::string_view { return lines[i]; });
  EXPECT_EQ(full.size(), codepage::kGuessSampleBytes);
  // Only lines with a byte above 127 count, and a name's letters are not its text's.
  std::vector<std::string> few = {"[A] a", "[B] \xE9", "[\xE9] c"};
  EXPECT_EQ(codepage::sampleLines(few.size(), [&](std::size_t i) -> std::string_view { return few[i]; }), "\xE9\n");
}
