#include "CodePageText.h"

#include <QByteArray>

#include <utility>

namespace codepagetext {

QString toText(std::string_view bytes, const codepage::CodePage &codePage) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar *out = text.data();
  for (const char byte : bytes) *out++ = QChar(static_cast<char16_t>(codePage.toUnicode(static_cast<unsigned char>(byte))));
  return text;
}

std::string toBytes(QStringView text, const codepage::CodePage &codePage, codepage::CodePage::Unheld unheld,
                    codepage::Substitutions *said) {
  // Most text is held as it is: one conversion of the whole, however large a paste is.
  const QByteArray whole = text.toUtf8();
  if (auto held = codePage.fromUtf8(std::string_view(whole.constData(), static_cast<std::size_t>(whole.size()))))
    return std::move(*held);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size();) {
    // A character with the combining marks that follow it: held as it is, it stays as it is;
    // else composed (text from a system that writes letters and marks apart), which the code
    // page writes as its letter, or as the letter and marks it holds the character as.
    const qsizetype start = i;
    i += QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() ? 2 : 1;
    while (i < text.size() && text[i].isMark()) ++i;
    const QStringView cluster = text.sliced(start, i - start);
    const QByteArray utf8 = cluster.toUtf8();
    if (auto held = codePage.fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))) {
      bytes += *held;
      continue;
    }
    const QByteArray composed = cluster.toString().normalized(QString::NormalizationForm_C).toUtf8();
    bytes += codePage.fromUtf8Lossy(std::string_view(composed.constData(), static_cast<std::size_t>(composed.size())),
                                    unheld, said);
  }
  return bytes;
}

} // namespace codepagetext
