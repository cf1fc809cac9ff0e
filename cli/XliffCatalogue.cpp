#include "XliffCatalogue.h"

#include "NameIndex.h"

#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace {

const char *const kNamespace = "urn:oasis:names:tc:xliff:document:1.2";

const xmlChar *x(const char *text) { return reinterpret_cast<const xmlChar *>(text); }
const xmlChar *x(const std::string &text) { return x(text.c_str()); }

// XML 1.0 holds no control character but tab, line feed and carriage return.
void refuseControlCharacters(std::string_view text, const CatalogueMessage &message) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r') continue;
    char number[8];
    std::snprintf(number, sizeof number, "U+%04X", byte);
    throw CatalogueError("entry " + std::string(message.name) + ": holds the control character " + number +
                         ", which XLIFF cannot hold; export it as PO");
  }
}

struct FreeWriter {
  void operator()(xmlTextWriterPtr writer) const { xmlFreeTextWriter(writer); }
};
// The writer's output, appended to a string that grows as strings do: libxml2's own memory
// buffer grows by what each write needs, which moves a large catalogue again at every write.
int appendTo(void *text, const char *bytes, int length) {
  static_cast<std::string *>(text)->append(bytes, static_cast<std::size_t>(length));
  return length;
}

// Every id once: a name's first message takes the name itself, later ones a number after it
// (the first number that no earlier message's id holds). Ids are views into the messages'
// names or into `numbered`.
std::vector<std::string_view> uniqueIds(const std::vector<CatalogueMessage> &messages,
                                        std::unordered_set<std::string> &numbered) {
  const NameIndex byName(messages.size(), [&messages](std::size_t i) { return messages[i].name; });
  // An earlier message's id: a numbered one, or the name of an earlier message that took its
  // name (one that did not found its name among the numbered ones, so that is found there).
  const auto isNumbered = [&](std::string_view id) {
    return !numbered.empty() && numbered.count(std::string(id)) != 0;
  };
  const auto given = [&](std::string_view id, std::size_t i) { return isNumbered(id) || byName.first(id) < i; };
  const std::vector<bool> repeated = byName.repeated();
  std::vector<std::string_view> ids;
  ids.reserve(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const std::string_view name = messages[i].name;
    if (!repeated[i] && !isNumbered(name)) {
      ids.push_back(name);
      continue;
    }
    std::string id;
    for (int n = 2; given(id = std::string(name) + "#" + std::to_string(n), i); ++n) {
    }
    ids.push_back(*numbered.insert(std::move(id)).first);
  }
  return ids;
}

const char *stateOf(const CatalogueMessage &message) {
  switch (message.state) {
  case TranslationState::Translated:
    return "translated";
  case TranslationState::Fuzzy:
    return "needs-review-translation";
  case TranslationState::Untranslated:
    break;
  }
  return "needs-translation";
}

// libxml2's writer takes texts that end in a zero byte: a message's text is copied into one
// buffer for each call, which may thus take a single one.
class Terminated {
public:
  const xmlChar *operator()(std::string_view text) {
    m_text.assign(text);
    return x(m_text);
  }

private:
  std::string m_text;
};

void writeUnit(xmlTextWriterPtr w, const CatalogueMessage &message, std::string_view id, Terminated &z) {
  refuseControlCharacters(message.name, message);
  refuseControlCharacters(message.source, message);
  refuseControlCharacters(message.translation, message);
  xmlTextWriterStartElement(w, x("trans-unit"));
  xmlTextWriterWriteAttribute(w, x("id"), z(id));
  if (id != message.name) xmlTextWriterWriteAttribute(w, x("resname"), z(message.name));
  // Spaces at either end of a text are part of it.
  xmlTextWriterWriteAttribute(w, x("xml:space"), x("preserve"));
  xmlTextWriterWriteElement(w, x("source"), z(message.source));
  xmlTextWriterStartElement(w, x("target"));
  xmlTextWriterWriteAttribute(w, x("state"), x(stateOf(message)));
  xmlTextWriterWriteString(w, z(message.translation));
  xmlTextWriterEndElement(w);
  xmlTextWriterEndElement(w);
}

// The line that the element the reader stands on starts at.
long lineOf(xmlTextReaderPtr reader) { return xmlGetLineNo(xmlTextReaderCurrentNode(reader)); }

struct FreeReader {
  void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

// The first error that libxml2 reports, with its line.
extern "C" void onXmlError(void *first, xmlErrorPtr error) {
  auto &kept = *static_cast<std::optional<std::string> *>(first);
  if (kept || !error) return;
  std::string message = error->message ? error->message : "not well-formed";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  kept = "line " + std::to_string(error->line) + ": " + message;
}

std::string attribute(xmlTextReaderPtr reader, const char *name) {
  xmlChar *value = xmlTextReaderGetAttribute(reader, x(name));
  if (!value) return {};
  std::string text(reinterpret_cast<const char *>(value));
  xmlFree(value);
  return text;
}

// The text inside the element the reader stands on, the text of any inline elements included,
// put into `text`: what xmlTextReaderReadString gives, read on without building the element's
// tree. The reader is left on the element's end.
void readContent(xmlTextReaderPtr reader, std::string &text) {
  text.clear();
  if (xmlTextReaderIsEmptyElement(reader)) return;
  const int depth = xmlTextReaderDepth(reader);
  while (xmlTextReaderRead(reader) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    if (type == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == depth) return;
    if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA || type == XML_READER_TYPE_WHITESPACE ||
        type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE)
      text += reinterpret_cast<const char *>(xmlTextReaderConstValue(reader));
  }
}

TranslationState stateNamed(std::string_view state, std::string_view translation) {
  if (translation.empty() || state == "new" || state == "needs-translation") return TranslationState::Untranslated;
  if (state.starts_with("needs-")) return TranslationState::Fuzzy;
  return TranslationState::Translated;
}

// Reads the XLIFF document element by element into `catalogue`.
class XliffReading {
public:
  XliffReading(xmlTextReaderPtr reader, const std::string &name, Catalogue &catalogue)
      : m_reader(reader), m_name(name), m_catalogue(catalogue) {}

  void element() {
    const std::string_view local(reinterpret_cast<const char *>(xmlTextReaderConstLocalName(m_reader)));
    const int depth = xmlTextReaderDepth(m_reader);
    if (depth == 0) return root(local);
    if (local == "file" && m_catalogue.original.empty()) {
      m_catalogue.original = attribute(m_reader, "original");
      m_catalogue.sourceLanguage = attribute(m_reader, "source-language");
      m_catalogue.language = attribute(m_reader, "target-language");
    } else if (local == "trans-unit") {
      CatalogueMessage message;
      std::string name = attribute(m_reader, "resname");
      if (name.empty()) name = attribute(m_reader, "id");
      message.name = m_catalogue.texts.add(name);
      message.line = static_cast<std::size_t>(lineOf(m_reader));
      m_catalogue.messages.push_back(std::move(message));
      m_unitDepth = depth;
    } else if (m_unitDepth >= 0 && depth == m_unitDepth + 1 && local == "source") {
      readContent(m_reader, m_text);
      m_catalogue.messages.back().source = m_catalogue.texts.add(m_text);
    } else if (m_unitDepth >= 0 && depth == m_unitDepth + 1 && local == "target") {
      CatalogueMessage &message = m_catalogue.messages.back();
      const std::string state = attribute(m_reader, "state");
      readContent(m_reader, m_text);
      message.translation = m_catalogue.texts.add(m_text);
      message.state = stateNamed(state, message.translation);
    }
  }

private:
  void root(std::string_view local) {
    const char *space = reinterpret_cast<const char *>(xmlTextReaderConstNamespaceUri(m_reader));
    if (local != "xliff" || !space || std::string_view(space) != kNamespace || attribute(m_reader, "version") != "1.2")
      throw CatalogueError(m_name + ": line " + std::to_string(lineOf(m_reader)) +
                           ": not an XLIFF 1.2 document");
  }

  xmlTextReaderPtr m_reader;
  const std::string &m_name;
  Catalogue &m_catalogue;
  int m_unitDepth = -1; // of the trans-unit being read; -1 before the first
  std::string m_text;   // the text of the element being read
};

} // namespace

Catalogue readXliff(const std::string &text, const std::string &name) {
  // No network and no external entities: a catalogue is read as the text it is.
  const std::unique_ptr<xmlTextReader, FreeReader> reader(
      xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET));
  if (!reader) throw CatalogueError(name + ": cannot be read as XML");
  std::optional<std::string> firstError;
  xmlTextReaderSetStructuredErrorHandler(reader.get(), onXmlError, &firstError);
  Catalogue catalogue;
  XliffReading reading(reader.get(), name, catalogue);
  int status = 0;
  while ((status = xmlTextReaderRead(reader.get())) == 1 && !firstError)
    if (xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_ELEMENT) reading.element();
  if (status != 0 || firstError) throw CatalogueError(name + ": " + firstError.value_or("not well-formed XML"));
  return catalogue;
}

std::string writeXliff(const Catalogue &catalogue) {
  // About the size it will have (the markup of a unit, the texts, and some of them escaped), so
  // that a large catalogue is not moved again each time the string outgrows its room.
  std::size_t estimate = 1024;
  for (const CatalogueMessage &message : catalogue.messages)
    estimate += 192 + 2 * message.name.size() + message.source.size() + message.translation.size();
  std::string text;
  text.reserve(estimate + estimate / 8);
  xmlOutputBufferPtr output = xmlOutputBufferCreateIO(appendTo, nullptr, &text, nullptr);
  if (!output) throw CatalogueError("cannot write the catalogue: out of memory");
  // The writer owns the output from here on, and closes it when it is freed.
  std::unique_ptr<xmlTextWriter, FreeWriter> writer(xmlNewTextWriter(output));
  if (!writer) {
    xmlOutputBufferClose(output);
    throw CatalogueError("cannot write the catalogue: out of memory");
  }
  xmlTextWriterPtr w = writer.get();
  xmlTextWriterSetIndent(w, 1);
  xmlTextWriterSetIndentString(w, x("  "));
  xmlTextWriterStartDocument(w, "1.0", "UTF-8", nullptr);
  xmlTextWriterStartElement(w, x("xliff"));
  xmlTextWriterWriteAttribute(w, x("version"), x("1.2"));
  xmlTextWriterWriteAttribute(w, x("xmlns"), x(kNamespace));
  xmlTextWriterStartElement(w, x("file"));
  xmlTextWriterWriteAttribute(w, x("original"), x(catalogue.original));
  xmlTextWriterWriteAttribute(w, x("datatype"), x("plaintext"));
  xmlTextWriterWriteAttribute(w, x("source-language"), x(catalogue.sourceLanguage));
  if (!catalogue.language.empty()) xmlTextWriterWriteAttribute(w, x("target-language"), x(catalogue.language));
  xmlTextWriterStartElement(w, x("header"));
  xmlTextWriterStartElement(w, x("tool"));
  xmlTextWriterWriteAttribute(w, x("tool-id"), x("jmq"));
  xmlTextWriterWriteAttribute(w, x("tool-name"), x("jmq"));
  xmlTextWriterWriteAttribute(w, x("tool-version"), x(JMQ_VERSION));
  xmlTextWriterEndElement(w);
  xmlTextWriterEndElement(w);
  xmlTextWriterStartElement(w, x("body"));
  std::unordered_set<std::string> numbered;
  const std::vector<std::string_view> ids = uniqueIds(catalogue.messages, numbered);
  Terminated z;
  for (std::size_t i = 0; i < ids.size(); ++i) writeUnit(w, catalogue.messages[i], ids[i], z);
  if (xmlTextWriterEndDocument(w) < 0) throw CatalogueError("cannot write the catalogue: out of memory");
  writer.reset(); // flushes the rest into `text`
  return text;
}
