// The code pages between the bytes of the texts and Unicode, their letters, and the guess of a
// table's code page from its texts.
#include "CodePageGuess.h"
#include "codepage.h"

#include <gtest/gtest.h>

#include <set>

using codepage::CodePage;
using codepage::Id;

// Choosing a code page never changes a byte: each one is one-to-one on all 256 bytes, through
// Unicode and through UTF-8, the bytes it leaves undefined included.
TEST(Codepage, EveryByteOfEveryCodePageMapsOneToOneAndBack) {
  for (const Id id : codepage::kAll) {
    const CodePage &page = CodePage::of(id);
    SCOPED_TRACE(std::string(page.name()));
    std::set<char32_t> characters;
    for (int b = 0; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      characters.insert(page.toUnicode(byte));
      ASSERT_EQ(page.fromUnicode(page.toUnicode(byte)), byte) << b;
      const std::string one(1, static_cast<char>(byte));
      ASSERT_EQ(page.fromUtf8(page.toUtf8(one)), one) << b;
      EXPECT_EQ(page.fromUtf8Lossy(page.toUtf8(one)), one) << b;
    }
    EXPECT_EQ(characters.size(), 256u);
    for (int b = 0; b < 128; ++b) EXPECT_EQ(page.toUnicode(static_cast<unsigned char>(b)), static_cast<char32_t>(b));
  }
}

TEST(Codepage, KnownLettersOfEachCodePage) {
  struct Case {
    Id id;
    unsigned char byte;
    char32_t ch;
  } cases[] = {
      {Id::Windows874, 0xA1, U'\u0E01'},  {Id::Windows874, 0xDB, U'\u00DB'}, // undefined: its own value
      {Id::Windows1250, 0x8A, U'\u0160'}, {Id::Windows1250, 0xB9, U'\u0105'}, {Id::Windows1250, 0xF8, U'\u0159'},
      {Id::Windows1251, 0xCF, U'\u041F'}, {Id::Windows1251, 0xE8, U'\u0438'}, {Id::Windows1251, 0xBA, U'\u0454'},
      {Id::Windows1251, 0x98, U'\u0098'}, {Id::Windows1252, 0x80, U'\u20AC'}, {Id::Windows1252, 0x81, U'\u0081'},
      {Id::Windows1252, 0xE9, U'\u00E9'}, {Id::Windows1253, 0xC1, U'\u0391'}, {Id::Windows1253, 0xF9, U'\u03C9'},
      {Id::Windows1254, 0xDD, U'\u0130'}, {Id::Windows1254, 0xFD, U'\u0131'}, {Id::Windows1254, 0xD0, U'\u011E'},
      {Id::Windows1255, 0xE0, U'\u05D0'}, {Id::Windows1256, 0xC7, U'\u0627'}, {Id::Windows1257, 0xC0, U'\u0104'},
      {Id::Windows1258, 0xC3, U'\u0102'}, {Id::Windows1258, 0xEC, U'\u0301'},
  };
  for (const Case &c : cases) {
    const CodePage &page = CodePage::of(c.id);
    EXPECT_EQ(page.toUnicode(c.byte), c.ch) << page.name() << " " << int(c.byte);
  }
  EXPECT_EQ(CodePage::of(Id::Windows1251).toUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "\u041F\u0440\u0438\u0432\u0435\u0442");
}

TEST(Codepage, LowerCaseAndLettersFollowTheCodePage) {
  struct Case {
    Id id;
    unsigned char byte;
    unsigned char lower;
  } cases[] = {
      {Id::Windows1251, 0xCF, 0xEF}, // П п
      {Id::Windows1251, 0xA8, 0xB8}, // Ё ё
      {Id::Windows1253, 0xD3, 0xF3}, // Σ σ
      {Id::Windows1250, 0x8C, 0x9C}, // Ś ś
      {Id::Windows1250, 0xA5, 0xB9}, // Ą ą
      {Id::Windows1252, 0x8A, 0x9A}, // Š š
      {Id::Windows1254, 'I', 'i'},
      {Id::Windows1254, 0xDD, 'i'},  // dotted capital İ lowers to i
      {Id::Windows1254, 0xFD, 0xFD}, // dotless ı is lower case already
      {Id::Windows1257, 0xC0, 0xE0}, // Ą ą
      {Id::Windows874, 0xA1, 0xA1},  // Thai has no case
  };
  for (const Case &c : cases) {
    const CodePage &page = CodePage::of(c.id);
    EXPECT_EQ(page.toLower(c.byte), c.lower) << page.name() << " " << int(c.byte);
    EXPECT_TRUE(page.isLetterOrDigit(c.byte)) << page.name() << " " << int(c.byte);
  }
  EXPECT_FALSE(CodePage::of(Id::Windows1251).isLetterOrDigit(0xAB)); // «
  EXPECT_FALSE(CodePage::of(Id::Windows1252).isLetterOrDigit(' '));
  EXPECT_TRUE(CodePage::of(Id::Windows1258).isLetterOrDigit(0xEC)); // a combining accent inside a word
  EXPECT_TRUE(CodePage::of(Id::Windows1255).isLetterOrDigit(0xE0));
  EXPECT_TRUE(CodePage::of(Id::Windows1252).isLetterOrDigit(0xB2)); // superscript two
}

// Letters that a code page holds as a letter and its marks are written so, from UTF-8 as
// translators' files hold them (one character each).
TEST(Codepage, LettersWithMarksOfTheirOwnBecomeThoseBytes) {
  const CodePage &vietnamese = CodePage::of(Id::Windows1258);
  EXPECT_EQ(vietnamese.fromUtf8("ữ ế"), "\xFD\xDE \xEA\xEC");
  EXPECT_EQ(vietnamese.toUtf8("\xFD\xDE"), "\u01B0\u0303"); // shown as the letter and the mark
  EXPECT_EQ(CodePage::of(Id::Windows1255).fromUtf8("\uFB2A"), "\xF9\xD1"); // shin with its dot
  std::size_t bad = 99;
  EXPECT_FALSE(CodePage::of(Id::Windows1251).fromUtf8("aé", &bad).has_value()); // no é in Cyrillic
  EXPECT_EQ(bad, 1u);
  EXPECT_EQ(CodePage::of(Id::Windows1252).fromUtf8("é"), "\xE9") << "a letter of the code page stays one byte";
}

TEST(Codepage, NamesAndTheirSpellings) {
  for (const char *name : {"windows-1251", "Windows-1251", "CP1251", "cp1251", "1251"})
    EXPECT_EQ(CodePage::byName(name), Id::Windows1251) << name;
  EXPECT_EQ(CodePage::byName("windows-874"), Id::Windows874);
  for (const char *name : {"", "koi8-r", "125", "windows-1259", "utf-8", "cp 1251"})
    EXPECT_FALSE(CodePage::byName(name).has_value()) << name;
  EXPECT_EQ(CodePage::knownNames(), "windows-874, windows-1250, windows-1251, windows-1252, windows-1253, "
                                    "windows-1254, windows-1255, windows-1256, windows-1257, windows-1258");
  EXPECT_EQ(CodePage::of(Id::Windows1251).label(), "Cyrillic (windows-1251)");
  for (const Id id : codepage::kAll) EXPECT_EQ(CodePage::byName(CodePage::of(id).name()), id);
}

TEST(Codepage, Utf8ThatTheCodePageCannotTakeFailsAtItsOffset) {
  struct Case {
    const char *what;
    std::string utf8;
    std::size_t badOffset;
  };
  const Case cases[] = {
      {"character outside the code page", "ab\u0100", 2},
      {"character beyond the BMP", "a\U0001F600", 1},
      {"lone continuation byte", "a\x80", 1},
      {"truncated sequence", "ab\xC3", 2},
      {"overlong form", "\xC0\xAF", 0},
      {"encoded surrogate", "x\xED\xA0\x80", 1},
      {"invalid lead byte", "\xFF", 0},
  };
  for (const Case &c : cases) {
    std::size_t bad = 999;
    EXPECT_FALSE(CodePage::windows1252().fromUtf8(c.utf8, &bad).has_value()) << c.what;
    EXPECT_EQ(bad, c.badOffset) << c.what;
  }
}

TEST(Codepage, LossyConversionCountsTheCharactersThatBecameQuestionMarks) {
  struct Case {
    const char *what;
    std::string utf8;
    std::string bytes;
    std::size_t replaced;
  };
  const Case cases[] = {
      {"nothing to replace", "\u20AC\u00E9x", "\x80\xE9x", 0},
      {"a question mark of the text", "a?b", "a?b", 0},
      {"characters outside the code page", "\u03A9\u20AC\u65E5", "?\x80?", 2},
      {"a character beyond the BMP is one", "a\U0001F600b", "a?b", 1},
      {"malformed bytes", "a\xFF" "b\xC3", "a?b?", 2},
      {"empty", "", "", 0},
  };
  for (const Case &c : cases) {
    std::size_t replaced = 999;
    EXPECT_EQ(CodePage::windows1252().fromUtf8Lossy(c.utf8, &replaced), c.bytes) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
  }
}

// Texts of the kind a translated table holds, each in its own code page: the guess names that
// code page, and a Western text is never taken for another one.
TEST(CodepageGuess, RecognisesTheScriptOfTranslatedTexts) {
  struct Case {
    const char *language;
    Id id;
    const char *text;
  } cases[] = {
      {"Russian", Id::Windows1251,
       "Привет, путник! Добро пожаловать в нашу деревню. Найди старый меч в пещере за рекой и принеси его "
       "кузнецу. Удачи тебе в дороге, и береги себя от волков."},
      {"Ukrainian", Id::Windows1251,
       "Вітаю, мандрівнику! Ласкаво просимо до нашого села. Знайди старий меч у печері за річкою та принеси "
       "його ковалеві. Щасти тобі в дорозі, і бережи себе від вовків."},
      {"Greek", Id::Windows1253,
       "Χαίρε, ταξιδιώτη! Καλώς ήρθες στο χωριό μας. Βρες το παλιό σπαθί στη σπηλιά πέρα από το ποτάμι και "
       "φέρε το στον σιδερά. Καλή τύχη στο δρόμο σου και πρόσεχε τους λύκους."},
      {"Polish", Id::Windows1250,
       "Witaj, wędrowcze! Zapraszamy do naszej wioski. Znajdź stary miecz w jaskini za rzeką i przynieś go "
       "kowalowi. Powodzenia w drodze i strzeż się wilków, które żyją w lesie."},
      {"Czech", Id::Windows1250,
       "Vítej, poutníku! Vítáme tě v naší vesnici. Najdi starý meč v jeskyni za řekou a přines ho kováři. "
       "Hodně štěstí na cestě a dej si pozor na vlky, kteří žijí v lese."},
      {"Hungarian", Id::Windows1250,
       "Üdvözöllek, vándor! Isten hozott a falunkban. Keresd meg a régi kardot a folyón túli barlangban, és "
       "vidd el a kovácsnak. Sok szerencsét az úton, és óvakodj az erdei farkasoktól."},
      {"Turkish", Id::Windows1254,
       "Merhaba yolcu! Köyümüze hoş geldin. Nehrin ötesindeki mağarada eski kılıcı bul ve demirciye getir. "
       "Yolun açık olsun, kurtlardan sakın ve gece dışarı çıkma."},
      {"Hebrew", Id::Windows1255,
       "שלום, נוסע! ברוך הבא לכפר שלנו. מצא את החרב הישנה במערה שמעבר לנהר והבא אותה לנפח. בהצלחה בדרך, "
       "והיזהר מהזאבים שביער."},
      {"Arabic", Id::Windows1256,
       "مرحبا أيها المسافر! أهلا بك في قريتنا. ابحث عن السيف القديم في الكهف وراء النهر وأحضره إلى الحداد. "
       "حظا سعيدا في الطريق، واحذر من الذئاب في الغابة."},
      {"Thai", Id::Windows874,
       "สวัสดี นักเดินทาง! ยินดีต้อนรับสู่หมู่บ้านของเรา จงหาดาบเก่าในถ้ำหลังแม่น้ำแล้วนำไปให้ช่างตีเหล็ก "
       "ขอให้โชคดีในการเดินทาง และระวังหมาป่าในป่า"},
      {"Lithuanian", Id::Windows1257,
       "Sveikas, keliautojau! Sveiki atvykę į mūsų kaimą. Surask seną kardą oloje už upės ir atnešk jį "
       "kalviui. Sėkmės kelyje ir saugokis vilkų, gyvenančių miške."},
      {"French", Id::Windows1252,
       "Bonjour, voyageur ! Bienvenue dans notre village. Trouve la vieille épée dans la grotte derrière la "
       "rivière et rapporte-la au forgeron. Bonne chance sur la route, et méfie-toi des loups."},
      {"German", Id::Windows1252,
       "Grüß dich, Wanderer! Willkommen in unserem Dorf. Finde das alte Schwert in der Höhle hinter dem Fluss "
       "und bring es dem Schmied. Viel Glück auf dem Weg, und hüte dich vor den Wölfen im Wald."},
      {"Spanish", Id::Windows1252,
       "¡Hola, viajero! Bienvenido a nuestra aldea. Encuentra la vieja espada en la cueva detrás del río y "
       "llévasela al herrero. Buena suerte en el camino, y cuídate de los lobos del bosque."},
  };
  for (const Case &c : cases) {
    const auto bytes = CodePage::of(c.id).fromUtf8(c.text);
    ASSERT_TRUE(bytes.has_value()) << c.language;
    EXPECT_EQ(codepage::guess(*bytes), c.id) << c.language;
  }
  EXPECT_FALSE(codepage::guess("[A] plain ASCII tells nothing").has_value());
  EXPECT_FALSE(codepage::guess("").has_value());
}

TEST(CodepageGuess, TheSampleTakesLinesWithHighBytesFromTheWholeTable) {
  // A large table: a few thousand lines are read, spread from its start to its end.
  std::vector<std::string> lines;
  for (int i = 0; i < 1000000; ++i) lines.push_back("[K" + std::to_string(i) + "] \xE9");
  int read = 0;
  const std::string sample = codepage::sampleLines(lines.size(), [&](std::size_t i) -> std::string_view {
    ++read;
    return lines.at(i);
  });
  EXPECT_LE(read, 4096);
  EXPECT_EQ(sample.rfind("[K0] ", 0), 0u);
  EXPECT_NE(sample.find("[K99"), std::string::npos) << "the end of the table is not in the sample";
  // Long texts: the sample stops at its size.
  lines.assign(10000, "[K] " + std::string(200, '\xE9'));
  const std::string full = codepage::sampleLines(lines.size(), [&](std::size_t i) -> std::string_view { return lines[i]; });
  EXPECT_EQ(full.size(), codepage::kGuessSampleBytes);
  // Only lines with a byte above 127 count.
  std::vector<std::string> few = {"[A] a", "[B] \xE9", "[C] c"};
  EXPECT_EQ(codepage::sampleLines(few.size(), [&](std::size_t i) -> std::string_view { return few[i]; }), "[B] \xE9\n");
}
