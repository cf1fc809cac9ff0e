#include "PoCatalogue.h"

#include "MemoryFile.h"

#include <gettext-po.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <memory>
#include <optional>

namespace {

// gettext's library reports trouble through a handler that must not return from a fatal error;
// the first report is kept, and a fatal one jumps back to the call that was made. Only one
// catalogue is read or written at a time.
struct Trouble {
  std::optional<std::string> first;
  std::jmp_buf fatal;
};
Trouble *g_trouble = nullptr;

std::string described(const char *filename, std::size_t line, const char *text) {
  std::string message(text ? text : "unreadable");
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
  if (filename && line != static_cast<std::size_t>(-1)) return "line " + std::to_string(line) + ": " + message;
  return message;
}

extern "C" void onTrouble(int severity, po_message_t, const char *filename, std::size_t line, std::size_t,
                          int, const char *text) {
  if (severity == PO_SEVERITY_WARNING) return;
  if (!g_trouble->first) g_trouble->first = described(filename, line, text);
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(g_trouble->fatal, 1);
}

extern "C" void onTroubleWithTwo(int severity, po_message_t message, const char *filename, std::size_t line,
                                 std::size_t column, int multiline, const char *text, po_message_t,
                                 const char *, std::size_t, std::size_t, int, const char *) {
  onTrouble(severity, message, filename, line, column, multiline, text);
}

constexpr po_xerror_handler kHandler = {onTrouble, onTroubleWithTwo};

struct FreeFile {
  void operator()(po_file_t file) const { po_file_free(file); }
};
using PoFile = std::unique_ptr<std::remove_pointer_t<po_file_t>, FreeFile>;

// The fields that gettext's tools look for. Who translated it and when is for the translator's
// tool to fill in: a catalogue made from tables leaves them empty, so that the same tables always
// give the same catalogue.
std::string header(const Catalogue &catalogue) {
  return "Project-Id-Version: " + catalogue.original +
         "\n"
         "PO-Revision-Date: \n"
         "Last-Translator: \n"
         "Language-Team: \n"
         "Language: " +
         catalogue.language +
         "\n"
         "MIME-Version: 1.0\n"
         "Content-Type: text/plain; charset=UTF-8\n"
         "Content-Transfer-Encoding: 8bit\n"
         "X-Generator: jmq " JMQ_VERSION "\n";
}

void insert(po_message_iterator_t at, const CatalogueMessage &message, PoKind kind, bool obsolete) {
  po_message_t entry = po_message_create();
  po_message_set_msgctxt(entry, message.name.c_str());
  po_message_set_msgid(entry, message.source.c_str());
  po_message_set_msgstr(entry, kind == PoKind::Template ? "" : message.translation.c_str());
  if (obsolete) po_message_set_obsolete(entry, 1);
  po_message_insert(at, entry);
}

void fill(po_file_t file, const Catalogue &catalogue, PoKind kind) {
  po_message_iterator_t at = po_message_iterator(file, nullptr);
  po_message_t head = po_message_create();
  po_message_set_msgid(head, "");
  po_message_set_msgstr(head, header(catalogue).c_str());
  po_message_insert(at, head);
  for (const CatalogueMessage &message : catalogue.messages) insert(at, message, kind, false);
  for (const CatalogueMessage &message : catalogue.obsolete) insert(at, message, kind, true);
  po_message_iterator_free(at);
}

bool isUtf8(const std::string &charset) {
  std::string lower;
  for (const char c : charset) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == "utf-8" || lower == "utf8" || lower == "ascii" || lower == "us-ascii" || lower == "charset";
}

// The charset that the header's Content-Type states, or nothing without one.
std::optional<std::string> charsetOf(po_file_t file) {
  const char *head = po_file_domain_header(file, nullptr);
  if (!head) return std::nullopt;
  char *type = po_header_field(head, "Content-Type");
  if (!type) return std::nullopt;
  std::string value(type);
  std::free(type);
  const std::size_t at = value.find("charset=");
  if (at == std::string::npos) return std::nullopt;
  value.erase(0, at + 8);
  value.erase(std::min(value.size(), value.find_first_of("; \t")));
  return value;
}

CatalogueMessage messageOf(po_message_t entry) {
  CatalogueMessage message;
  const char *context = po_message_msgctxt(entry);
  message.name = context ? context : "";
  message.source = po_message_msgid(entry);
  message.translation = po_message_msgstr(entry);
  if (message.translation.empty())
    message.state = TranslationState::Untranslated;
  else
    message.state = po_message_is_fuzzy(entry) ? TranslationState::Fuzzy : TranslationState::Translated;
  return message;
}

} // namespace

std::string writePo(const Catalogue &catalogue, PoKind kind) {
  PoFile file(po_file_create());
  fill(file.get(), catalogue, kind);
  MemoryFile out;
  Trouble trouble;
  g_trouble = &trouble;
  if (setjmp(trouble.fatal) == 0) po_file_write(file.get(), out.path().c_str(), &kHandler);
  g_trouble = nullptr;
  if (trouble.first) throw CatalogueError("cannot write the catalogue: " + *trouble.first);
  return out.contents();
}

Catalogue readPo(const std::string &text, const std::string &name) {
  const MemoryFile in(text);
  Trouble trouble;
  g_trouble = &trouble;
  PoFile file;
  if (setjmp(trouble.fatal) == 0) file.reset(po_file_read(in.path().c_str(), &kHandler));
  g_trouble = nullptr;
  if (trouble.first || !file) throw CatalogueError(name + ": " + trouble.first.value_or("unreadable"));
  if (const auto charset = charsetOf(file.get()); charset && !isUtf8(*charset))
    throw CatalogueError(name + ": the catalogue is in " + *charset +
                         "; only UTF-8 catalogues are read (msgconv --to-code=UTF-8 converts it)");
  Catalogue catalogue;
  po_message_iterator_t at = po_message_iterator(file.get(), nullptr);
  while (po_message_t entry = po_next_message(at)) {
    const bool isHeader = !po_message_msgctxt(entry) && *po_message_msgid(entry) == '\0';
    if (po_message_is_obsolete(entry) || isHeader) continue;
    catalogue.messages.push_back(messageOf(entry));
  }
  po_message_iterator_free(at);
  return catalogue;
}
