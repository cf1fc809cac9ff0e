/*
 * Copying writes the same bytes to the clipboard in two forms, and pasting takes the private form
 * first, falling back to plain text only when that form is absent. Both paste routes end with "\n"
 * line breaks, but only the private one yields a selection mode.
 */
#include "ClipboardMime.h"

#include "CodePageText.h"
#include "model/ClipboardFormat.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <stdexcept>

namespace clipboardmime {
namespace {

// Goes left to right once and never rescans what it inserted, so "a\nb" becomes "a\r\nb" and
// stops. `from` must not be empty, or `pos` would never advance.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

QString privateFormat() { return QString::fromLatin1(kBlockTypeFormatName); }

} // namespace

std::unique_ptr<QMimeData> toMimeData(const std::string &bytes, SelectionMode mode, const codepage::CodePage &codePage) {
  auto data = std::make_unique<QMimeData>();
  data->setText(codepagetext::toText(bytes, codePage));
  const std::string block = encodeBlockType(replaceAll(bytes, "\n", "\r\n"), mode);
  data->setData(privateFormat(), QByteArray(block.data(), static_cast<qsizetype>(block.size())));
  return data;
}

std::optional<ClipboardText> fromMimeData(const QMimeData *data, const codepage::CodePage &codePage,
                                          codepage::Substitutions *said) {
  if (!data) return std::nullopt;
  if (data->hasFormat(privateFormat())) {
    const QByteArray raw = data->data(privateFormat());
    auto block = decodeBlockType(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
    if (!block) throw std::runtime_error("Clipboard paste operation failed.");
    return ClipboardText{replaceAll(block->text, "\r\n", "\n"), block->mode};
  }
  if (!data->hasText()) return std::nullopt;
  // `said` is filled only on this route; a private block leaves it untouched.
  const std::string bytes =
      codepagetext::toBytes(data->text(), codePage, codepage::CodePage::Unheld::BecomesQuestionMark, said);
  // Empty plain text counts as nothing to paste, whereas an empty private block is still returned
  // with its mode.
  if (bytes.empty()) return std::nullopt;
  return ClipboardText{replaceAll(bytes, "\r\n", "\n"), std::nullopt};
}

} // namespace clipboardmime
