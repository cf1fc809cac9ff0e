// jmq export and import: tables as PO and XLIFF catalogues, read back by gettext's own library
// and by Python's XML parser, changed by gettext's tools, and imported into tables byte for byte.
#include "CliRun.h"

#include <QProcess>

#include <gettext-po.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A program that is not jmq: gettext's tools and Python, the catalogue's independent readers.
Result tool(const QString &program, const QStringList &args) {
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// One message of a PO file as gettext's library reads it.
struct PoMessage {
  std::string context, id, str;
  bool fuzzy = false, obsolete = false;
  bool operator==(const PoMessage &) const = default;
};
std::ostream &operator<<(std::ostream &out, const PoMessage &m) {
  return out << "{" << m.context << "|" << m.id << "|" << m.str << (m.fuzzy ? "|fuzzy" : "")
             << (m.obsolete ? "|obsolete" : "") << "}";
}

// gettext's library reports what it cannot read through a handler that must not return from a
// fatal error.
std::jmp_buf g_unreadable;
bool g_poTrouble = false;
void onPoTrouble(int severity, po_message_t, const char *, std::size_t, std::size_t, int, const char *) {
  if (severity == PO_SEVERITY_WARNING) return;
  g_poTrouble = true;
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(g_unreadable, 1);
}
void onPoTroubleWithTwo(int severity, po_message_t m, const char *f, std::size_t l, std::size_t c, int ml,
                        const char *t, po_message_t, const char *, std::size_t, std::size_t, int, const char *) {
  onPoTrouble(severity, m, f, l, c, ml, t);
}
constexpr po_xerror_handler kPoHandler = {onPoTrouble, onPoTroubleWithTwo};

// The messages of a PO file, the header left out; empty when gettext's library cannot read it.
std::vector<PoMessage> poMessages(const QString &path) {
  g_poTrouble = false;
  std::unique_ptr<std::remove_pointer_t<po_file_t>, void (*)(po_file_t)> file(nullptr, po_file_free);
  if (setjmp(g_unreadable) == 0) file.reset(po_file_read(path.toLocal8Bit().constData(), &kPoHandler));
  std::vector<PoMessage> messages;
  if (!file || g_poTrouble) return messages;
  po_message_iterator_t it = po_message_iterator(file.get(), nullptr);
  while (po_message_t m = po_next_message(it)) {
    if (!po_message_msgctxt(m) && *po_message_msgid(m) == '\0') continue;
    messages.push_back({po_message_msgctxt(m) ? po_message_msgctxt(m) : "", po_message_msgid(m),
                        po_message_msgstr(m), po_message_is_fuzzy(m) != 0, po_message_is_obsolete(m) != 0});
  }
  po_message_iterator_free(it);
  return messages;
}

// An XLIFF file as Python's XML parser reads it: the file's attributes, then a line per unit.
constexpr const char *kXliffReader = R"(
import sys, xml.etree.ElementTree as ET
ns = {'x': 'urn:oasis:names:tc:xliff:document:1.2'}
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == '{urn:oasis:names:tc:xliff:document:1.2}xliff' and root.get('version') == '1.2'
f = root.find('x:file', ns)
print(f.get('original'), f.get('source-language'), f.get('target-language'), f.get('datatype'))
for u in f.iterfind('x:body/x:trans-unit', ns):
    t = u.find('x:target', ns)
    print('|'.join([u.get('id'), u.get('resname') or '', u.find('x:source', ns).text or '', t.text or '', t.get('state')]))
)";

class Catalogues : public Cli {
protected:
  // A table of the UTF-8 entry lines in the code page, made by jmq build.
  void table(const char *name, const std::string &lines, const char *page = "windows-1252") {
    const Result r = jmq({"build", "--codepage", page, "-o", path(name), "-"}, lines);
    ASSERT_EQ(r.code, 0) << r.err;
  }

  Result exportTo(const char *catalogue, QStringList options) {
    return jmq(options << "-o" << path(catalogue) << path("source.jmq") << "--language" << "de");
  }

  Result importFrom(const char *catalogue, QStringList options = {}) {
    options.prepend("import");
    return jmq(options << path("source.jmq") << path(catalogue) << "-o" << path("out.jmq"));
  }

  std::string dump(const char *name, const char *page = "windows-1252") {
    return jmq({"dump", "--codepage", page, path(name)}).out;
  }

  std::string xliff(const char *name) {
    const Result r = tool("python3", {"-c", kXliffReader, path(name)});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  }

  void msgfmtAccepts(const char *name) {
    const Result r = tool("msgfmt", {"-c", "-o", "/dev/null", path(name)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "msgfmt -c warns about " << name;
  }
};

const char *const kSource = "[TITLE] The \"Old\" Road\n"
                            "[TAB] a\tb \\n c \n"
                            "[LONG] " "A long text that gettext's writer wraps over several lines of the catalogue, "
                            "since it is far longer than eighty characters\n"
                            "[ONLY] only in the source\n"
                            "[END] Fin\n";

} // namespace

TEST_F(Catalogues, PoExportHoldsEveryEntryInOrderAsGettextReadsIt) {
  table("source.jmq", kSource);
  table("de.jmq", "[END] Ende\n[TITLE] Die \"alte\" Straße\n[TAB] x\ty\n[LONG] Lang\n[GONE] weg\n");
  const Result r = exportTo("de.po", {"export", "--translation", path("de.jmq")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string long_ = "A long text that gettext's writer wraps over several lines of the catalogue, since it "
                            "is far longer than eighty characters";
  const std::vector<PoMessage> expected = {
      {"TITLE", "The \"Old\" Road", "Die \"alte\" Straße"}, {"TAB", "a\tb \\n c ", "x\ty"},
      {"LONG", long_, "Lang"},       {"ONLY", "only in the source", ""},
      {"END", "Fin", "Ende"},        {"GONE", "weg", "weg", false, true}};
  EXPECT_EQ(poMessages(path("de.po")), expected);
  msgfmtAccepts("de.po");
  const std::string po = get("de.po");
  for (const char *field : {"\"Content-Type: text/plain; charset=UTF-8\\n\"", "\"Language: de\\n\"",
                            "\"X-Generator: jmq 1.0.0\\n\"", "#~ msgctxt \"GONE\""})
    EXPECT_NE(po.find(field), std::string::npos) << field;

  // A template: the same messages with every translation empty; standard output without -o.
  ASSERT_EQ(exportTo("source.pot", {"export"}).code, 0);
  msgfmtAccepts("source.pot");
  for (const PoMessage &m : poMessages(path("source.pot"))) EXPECT_EQ(m.str, "") << m;
  EXPECT_EQ(poMessages(path("source.pot")).size(), 5u);
  const Result out = jmq({"export", path("source.jmq")});
  EXPECT_EQ(out.code, 0);
  EXPECT_NE(out.out.find("msgctxt \"ONLY\"\nmsgid \"only in the source\"\nmsgstr \"\"\n"), std::string::npos);
}

TEST_F(Catalogues, XliffExportIsReadByAnIndependentParser) {
  table("source.jmq", kSource + std::string("[TWICE] one\n[TWICE] two\n[TWICE] one\n[AMP] <a & b> 'q'\n"));
  table("de.jmq", "[TITLE] Titel\n[TWICE] eins\n[TWICE] zwei\n[TWICE] eins\n");
  const Result r = exportTo("de.xlf", {"export", "--translation", path("de.jmq")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(xliff("de.xlf"), "source.jmq en de plaintext\n"
                             "TITLE||The \"Old\" Road|Titel|translated\n"
                             "TAB||a\tb \\n c ||needs-translation\n"
                             "LONG||A long text that gettext's writer wraps over several lines of the catalogue, "
                             "since it is far longer than eighty characters||needs-translation\n"
                             "ONLY||only in the source||needs-translation\n"
                             "END||Fin||needs-translation\n"
                             "TWICE||one|eins|translated\n"
                             "TWICE#2|TWICE|two|zwei|translated\n"
                             "AMP||<a & b> 'q'||needs-translation\n");
  // --format chooses XLIFF on standard output.
  const Result out = jmq({"export", "--format", "xliff", path("source.jmq")});
  EXPECT_EQ(out.code, 0);
  EXPECT_NE(out.out.find("<trans-unit id=\"TWICE#2\" resname=\"TWICE\""), std::string::npos) << out.out;

  // Ids stay unique where a name is what a repeated name's number would make.
  table("source.jmq", "[T#2] pre\n[T] one\n[T] two\n[T] three\n[T#3] x\n");
  ASSERT_EQ(exportTo("ids.xlf", {"export"}).code, 0);
  EXPECT_EQ(xliff("ids.xlf"), "source.jmq en de plaintext\n"
                              "T#2||pre||needs-translation\n"
                              "T||one||needs-translation\n"
                              "T#3|T|two||needs-translation\n"
                              "T#4|T|three||needs-translation\n"
                              "T#3#2|T#3|x||needs-translation\n");
}

// Every byte that an entry's text can hold (all but a line break and "]"), in the strings of a
// PO catalogue: gettext's reader gives back each text as it was, msgfmt -c takes the catalogue,
// and an import gives back the table. So do quotes, backslashes, tabs and texts far longer than
// the lines gettext's own writer wraps.
TEST_F(Catalogues, PoStringsHoldEveryByteAsGettextReadsThem) {
  std::string lines;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '\n' || byte == '\r' || byte == ']' || byte == '\x04') continue;
    char name[8];
    std::snprintf(name, sizeof name, "B%02X", byte);
    lines += "[" + std::string(name) + "] " + static_cast<char>(byte) + "a" + static_cast<char>(byte) + " \"" +
             static_cast<char>(byte) + "\"\n";
  }
  lines += "[QUOTES] \"\" \\\" \\n \\t \t\t end\\\n";
  lines += "[LONG] " + std::string(200, 'x') + " \"q\" " + std::string(100, '\\') + " \t " + std::string(100, 'y') + "\n";
  ASSERT_EQ(jmq({"build", "--raw", "-o", path("source.jmq"), "-"}, lines).code, 0);

  std::vector<PoMessage> expected;
  const std::string dumped = dump("source.jmq");
  for (std::size_t from = 0; from < dumped.size();) {
    const std::size_t end = dumped.find('\n', from);
    const std::string line = dumped.substr(from, end - from);
    const std::size_t close = line.find("] ");
    expected.push_back({line.substr(1, close - 1), line.substr(close + 2), line.substr(close + 2)});
    from = end + 1;
  }
  ASSERT_EQ(expected.size(), 255u - 4u + 2u);
  const Result r = exportTo("all.po", {"export", "--translation", path("source.jmq")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(poMessages(path("all.po")), expected);
  msgfmtAccepts("all.po");
  const Result back = importFrom("all.po");
  ASSERT_EQ(back.code, 0) << back.err;
  EXPECT_EQ(get("out.jmq"), get("source.jmq"));
}

// Export with a translation, then import, gives the translation back byte for byte: in PO and
// XLIFF, with the translation in another code page than its source and in the same one, and with
// names that repeat.
TEST_F(Catalogues, ExportThenImportGivesTheTranslationBackByteForByte) {
  struct Case {
    const char *catalogue, *sourcePage, *page, *translation;
  };
  const Case cases[] = {
      {"ru.po", "windows-1252", "windows-1251", "[TITLE] Старая дорога\n[TAB] x\ty \n[LONG] Длинный\n"
                                                "[ONLY] только\n[END] Конец\n"},
      {"ru.xlf", "windows-1252", "windows-1251", "[TITLE] Старая дорога\n[TAB]  x\ty\n[LONG] Длинный\n"
                                                 "[ONLY] только\n[END] Конец\n"},
      {"pl.po", "windows-1250", "windows-1250", "[TITLE] Stara droga ąę\n[TAB] \"q\"\\n\n[LONG] Długi\n"
                                                "[ONLY] tylko\n[END] Koniec\n"},
      {"pl.xlf", "windows-1250", "windows-1250", "[TITLE] Stara <droga> &amp;\n[TAB] ż\n[LONG] Długi\n"
                                                 "[ONLY] tylko\n[END] Kon\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.catalogue);
    table("source.jmq", kSource, c.sourcePage);
    table("t.jmq", c.translation, c.page);
    const QStringList pages = {"--codepage", c.page, "--source-codepage", c.sourcePage};
    ASSERT_EQ(exportTo(c.catalogue, QStringList{"export", "--translation", path("t.jmq")} + pages).code, 0);
    const Result r = importFrom(c.catalogue, pages);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(get("out.jmq"), get("t.jmq"));
    EXPECT_EQ(r.err, "jmq: " + path(c.catalogue).toStdString() +
                         ": 5 translated, 0 untranslated, 0 fuzzy, 0 names not in the source\n");
  }
  // --codepage auto takes a code page that holds the translations (the last case's tables); two
  // letters are too few to be sure that it is not windows-1257, which holds them too.
  const Result guessed = importFrom("pl.xlf", {"--codepage", "auto"});
  EXPECT_EQ(guessed.code, 0);
  EXPECT_NE(guessed.err.find("not sure of the code page; windows-1250 (Central European) is used"), std::string::npos)
      << guessed.err;
  EXPECT_EQ(get("out.jmq"), get("t.jmq"));

  table("source.jmq", "[A] one\n[A] two\n[A] one\n[B] x\n");
  table("t.jmq", "[A] eins\n[A] zwei\n[A] eins\n[B] y\n");
  for (const char *catalogue : {"dup.po", "dup.xlf"}) {
    ASSERT_EQ(exportTo(catalogue, {"export", "--translation", path("t.jmq")}).code, 0);
    ASSERT_EQ(importFrom(catalogue).code, 0);
    EXPECT_EQ(get("out.jmq"), get("t.jmq")) << catalogue;
  }
}

// What translators' tools do to a catalogue: msgmerge marks a message whose source text changed
// fuzzy, msgattrib marks messages fuzzy, msgcat rewraps; the import takes what is not fuzzy.
TEST_F(Catalogues, ImportTakesCataloguesThatGettextsToolsChanged) {
  table("old.jmq", "[TITLE] The Road\n[END] Fin\n[KEEP] same\n");
  table("de.jmq", "[TITLE] Die Straße\n[END] Ende\n[KEEP] gleich\n");
  ASSERT_EQ(jmq({"export", path("old.jmq"), "--translation", path("de.jmq"), "-o", path("de.po")}).code, 0);
  table("source.jmq", "[TITLE] The Old Road\n[NEW] new entry\n[END] Fin\n[KEEP] same\n");
  ASSERT_EQ(jmq({"export", path("source.jmq"), "-o", path("source.pot")}).code, 0);
  ASSERT_EQ(tool("msgmerge", {"-q", "-o", path("merged.po"), path("de.po"), path("source.pot")}).code, 0);
  Result r = importFrom("merged.po");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(dump("out.jmq"), "[TITLE] The Old Road\n[NEW] new entry\n[END] Ende\n[KEEP] gleich\n");
  EXPECT_NE(r.err.find(": 2 translated, 1 untranslated, 1 fuzzy, 0 names not in the source\n"), std::string::npos)
      << r.err;

  ASSERT_EQ(tool("msgcat", {"--width=20", "-o", path("narrow.po"), path("merged.po")}).code, 0);
  ASSERT_NE(get("narrow.po").find("msgstr \"\"\n\""), std::string::npos) << "msgcat continues strings";
  ASSERT_EQ(importFrom("narrow.po").code, 0);
  EXPECT_EQ(dump("out.jmq"), "[TITLE] The Old Road\n[NEW] new entry\n[END] Ende\n[KEEP] gleich\n");

  ASSERT_EQ(tool("msgattrib", {"--set-fuzzy", "-o", path("fuzzy.po"), path("merged.po")}).code, 0);
  r = importFrom("fuzzy.po");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(dump("out.jmq"), dump("source.jmq"));
  EXPECT_NE(r.err.find(": 0 translated, 1 untranslated, 3 fuzzy,"), std::string::npos) << r.err;
}

TEST_F(Catalogues, ImportReadsCataloguesWrittenByHand) {
  table("source.jmq", "[TITLE] The Road\n[TAB] tab\n[END] Fin\n[SAME] one\n");
  put("hand.po", "# a translator's comment\n"
                 "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                 "#: somewhere:12\n#, fuzzy\nmsgctxt \"END\"\nmsgid \"Fin\"\nmsgstr \"Ende?\"\n\n"
                 "msgctxt \"TITLE\"\nmsgid \"The Road\"\nmsgstr \"\"\n\"Die \\\"\"\n\"Straße\\\"\"\n\n"
                 "msgctxt \"TAB\"\nmsgid \"tab\"\nmsgstr \"a\\tb\\\\n\"\n\n"
                 "msgctxt \"EXTRA\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                 "msgid \"no context\"\nmsgstr \"kein\"\n\n"
                 "#~ msgctxt \"SAME\"\n#~ msgid \"one\"\n#~ msgstr \"eins\"\n");
  Result r = importFrom("hand.po");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(dump("out.jmq"), "[TITLE] Die \"Straße\"\n[TAB] a\tb\\n\n[END] Fin\n[SAME] one\n");
  EXPECT_EQ(r.err, "jmq: " + path("hand.po").toStdString() +
                       ": 2 translated, 1 untranslated, 1 fuzzy, 2 names not in the source: EXTRA, (no name) (not written)\n");

  put("hand.xlf", "<?xml version='1.0'?>\n"
                  "<xliff version='1.2' xmlns='urn:oasis:names:tc:xliff:document:1.2'><file original='x' "
                  "source-language='en' datatype='plaintext'><body>\n"
                  "<trans-unit id='1' resname='TITLE'><source>The Road</source>"
                  "<target state='final'>Die <g id='b'>Straße</g> &amp; &#x20AC;<![CDATA[ <&>]]></target></trans-unit>\n"
                  "<trans-unit id='TAB'><source>tab</source><target state='needs-review-translation'>T</target>"
                  "</trans-unit>\n"
                  "<trans-unit id='END'><source>Fin</source><target state='new'>Ende</target></trans-unit>\n"
                  "<trans-unit id='SAME'><source>one</source><target>eins</target></trans-unit>\n"
                  "<trans-unit id='OTHER'><source>x</source><target>y</target></trans-unit>\n"
                  "</body></file></xliff>\n");
  r = importFrom("hand.xlf");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(dump("out.jmq"), "[TITLE] Die Straße & € <&>\n[TAB] tab\n[END] Fin\n[SAME] eins\n");
  EXPECT_NE(r.err.find(": 2 translated, 1 untranslated, 1 fuzzy, 1 names not in the source: OTHER (not written)"),
            std::string::npos)
      << r.err;
}

// Every refusal stops the import with exit status 1, names the entry or the line, and writes
// nothing: an older table of that name stays as it was.
TEST_F(Catalogues, ImportRefusesAndWritesNothing) {
  table("source.jmq", "[TITLE] The Road\n[END] Fin\n");
  const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  const std::string xliffHead = "<?xml version='1.0'?>\n<xliff version='1.2' "
                                "xmlns='urn:oasis:names:tc:xliff:document:1.2'><file original='x'><body>\n";
  struct Case {
    const char *name;
    std::string catalogue;
    const char *message;
  };
  const Case cases[] = {
      {"cyrillic.po", header + "msgctxt \"END\"\nmsgid \"Fin\"\nmsgstr \"Конец\"\n",
       "cyrillic.po: entry 1 (END): its translation holds \"К\", which windows-1252 cannot hold"},
      {"break.po", header + "msgctxt \"TITLE\"\nmsgid \"The Road\"\nmsgstr \"Die\\nStraße\"\n",
       "break.po: entry 0 (TITLE): its translation holds a line break"},
      {"bracket.xlf", xliffHead + "<trans-unit id='END'><source>Fin</source><target>En]de</target></trans-unit>\n"
                                  "</body></file></xliff>\n",
       "bracket.xlf: entry 1 (END), line 3: its translation holds \"]\""},
      {"cr.xlf", xliffHead + "<trans-unit id='END'><source>Fin</source><target>a&#13;b</target></trans-unit>\n"
                             "</body></file></xliff>\n",
       "cr.xlf: entry 1 (END), line 3: its translation holds a line break"},
      // gettext counts the line after a string that the line end cut short, as msgfmt says it.
      {"syntax.po", header + "msgctxt \"END\"\nmsgid \"Fin\"\nmsgstr \"Ende\n", "syntax.po: line 8: end-of-line within string"},
      {"latin1.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       "latin1.po: the catalogue is in ISO-8859-1; only UTF-8 catalogues are read"},
      {"broken.xlf", xliffHead + "<trans-unit id='END'><source>Fin</source><target>Ende</trget>\n",
       "broken.xlf: line 3: Opening and ending tag mismatch"},
      {"v2.xlf", "<?xml version='1.0'?>\n\n<xliff version='2.0' xmlns='urn:oasis:names:tc:xliff:document:2.0'/>\n",
       "v2.xlf: line 3: not an XLIFF 1.2 document"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    put(c.name, c.catalogue);
    put("out.jmq", "older");
    const Result r = importFrom(c.name);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(get("out.jmq"), "older");
  }
  // The source's own text must fit the translation's code page when it is not translated.
  table("source.jmq", "[TITLE] Дорога\n[END] Fin\n", "windows-1251");
  put("empty.po", header);
  const Result r = importFrom("empty.po", {"--codepage", "windows-1252", "--source-codepage", "windows-1251"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("entry 0 (TITLE): its source text holds \"Д\", which windows-1252 cannot hold"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(get("out.jmq"), "older");
}

TEST_F(Catalogues, ExportRefusesWhatNoCatalogueCanHold) {
  table("source.jmq", "[A] a\x01z\n");
  Result r = jmq({"export", "--format", "xliff", path("source.jmq")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("entry A: holds the control character U+0001, which XLIFF cannot hold"), std::string::npos)
      << r.err;
  ASSERT_EQ(exportTo("a.po", {"export"}).code, 0) << "PO holds it";
  msgfmtAccepts("a.po");
  // gettext's tools join a message's context and id with U+0004, and refuse a string holding it.
  for (const char *line : {"[A] a\x04z\n", "[A\x04] az\n"}) {
    table("source.jmq", line);
    r = jmq({"export", path("source.jmq")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("holds the control character U+0004, which no PO catalogue can hold"), std::string::npos)
        << r.err;
  }

  const QStringList usageErrors[] = {
      {"export", "--raw", "x.jmq"},
      {"import", "x.jmq"},
      {"import", "a", "b", "c"},
      {"export", "--format", "json", "x.jmq"},
      {"import", "--translation", "t.jmq", "a", "b"},
  };
  for (const QStringList &args : usageErrors) EXPECT_EQ(jmq(args).code, 2) << args.join(' ').toStdString();
  r = jmq({"export", "--translation", path("source.jmq"), "-o", path("t.pot"), path("source.jmq")});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("a template (.pot) holds no translations"), std::string::npos);
}
