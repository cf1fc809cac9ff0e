#include "PoCatalogue.h"

#include "MemoryFile.h"

#include <gettext-po.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <memory>
#include <optional>
#include <string_view>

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

// A PO string as gettext's reader takes it back: a backslash and a quote escaped, a tab and a
// line feed as \t and \n, every other byte as it is (gettext's reader takes control characters
// as they stand, and msgfmt -c warns about their escapes \a, \b, \f, \v and \r).
void appendQuoted(std::string &out, std::string_view text) {
  out.push_back('"');
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char escape = c == '\\' ? '\\' : c == '"' ? '"' : c == '\t' ? 't' : c == '\n' ? 'n' : '\0';
    if (escape == '\0') continue;
    out.append(text.substr(from, i - from)).append({'\\', escape});
    from = i + 1;
  }
  out.append(text.substr(from)).append("\"\n");
}

// gettext's tools join a message's context and id with U+0004, and refuse a string that holds it.
void refuseContextSeparator(std::string_view text, const CatalogueMessage &message) {
  if (text.find('\x04') != std::string_view::npos)
    throw CatalogueError("entry " + std::string(message.name) +
                         ": holds the control character U+0004, which no PO catalogue can hold");
}

void appendMessage(std::string &out, const CatalogueMessage &message, PoKind kind, bool obsolete) {
  const std::string_view translation = kind == PoKind::Template ? std::string_view() : message.translation;
  refuseContextSeparator(message.name, message);
  refuseContextSeparator(message.source, message);
  refuseContextSeparator(translation, message);
  const char *const prefix = obsolete ? "#~ " : "";
  out.append("\n").append(prefix).append("msgctxt ");
  appendQuoted(out, message.name);
  out.append(prefix).append("msgid ");
  appendQuoted(out, message.source);
  out.append(prefix).append("msgstr ");
  appendQuoted(out, translation);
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

// The message's texts are views into gettext's own message, which must outlive them.
CatalogueMessage messageOf(po_message_t entry, const char *context, const char *id) {
  CatalogueMessage message;
  message.name = context ? context : "";
  message.source = id;
  message.translation = po_message_msgstr(entry);
  if (message.translation.empty())
    message.state = TranslationState::Untranslated;
  else
    message.state = po_message_is_fuzzy(entry) ? TranslationState::Fuzzy : TranslationState::Translated;
  return message;
}

} // namespace

std::string writePo(const Catalogue &catalogue, PoKind kind) {
  std::string out;
  // About the size of the table's texts, each twice, and the keywords.
  std::size_t estimate = 1024;
  for (const CatalogueMessage &message : catalogue.messages)
    estimate += 48 + message.name.size() + message.source.size() + message.translation.size();
  out.reserve(estimate + estimate / 4);
  // The header: one continued string, a line per field, as gettext writes it.
  out.append("msgid \"\"\nmsgstr \"\"\n");
  const std::string head = header(catalogue);
  for (std::size_t from = 0; from < head.size();) {
    const std::size_t end = head.find('\n', from) + 1;
    appendQuoted(out, std::string_view(head).substr(from, end - from));
    from = end;
  }
  for (const CatalogueMessage &message : catalogue.messages) appendMessage(out, message, kind, false);
  for (const CatalogueMessage &message : catalogue.obsolete) appendMessage(out, message, kind, true);
  return out;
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
    const char *context = po_message_msgctxt(entry);
    const char *id = po_message_msgid(entry);
    const bool isHeader = !context && *id == '\0';
    if (po_message_is_obsolete(entry) || isHeader) continue;
    catalogue.messages.push_back(messageOf(entry, context, id));
  }
  po_message_iterator_free(at);
  catalogue.held = std::shared_ptr<std::remove_pointer_t<po_file_t>>(file.release(), po_file_free);
  return catalogue;
}
