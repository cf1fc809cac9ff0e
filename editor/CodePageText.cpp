#include "CodePageText.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace codepagetext {
namespace {

using codepage::CodePage;
using Chars = std::u32string;

Chars canonicalDecomposition(const Chars &chars) {
  const QString text = QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
  const QList<uint> decomposed = text.normalized(QString::NormalizationForm_D).toUcs4();
  return Chars(decomposed.begin(), decomposed.end());
}

// A byte with its character in canonical decomposition: the base letter and the marks on it
// ("ê" is "e" and U+0302).
struct DecomposedByte {
  unsigned char byte;
  Chars chars;
};
using DecomposedPage = std::vector<DecomposedByte>;

// The decomposed bytes of a code page, made once for all code pages at the first need.
const DecomposedPage &decomposedPage(const CodePage &codePage) {
  static const auto pages = [] {
    std::array<DecomposedPage, codepage::kAll.size()> all;
    for (const codepage::Id id : codepage::kAll) {
      const CodePage &page = CodePage::of(id);
      DecomposedPage &bytes = all[static_cast<std::size_t>(id)];
      for (int byte = 1; byte < 256; ++byte)
        bytes.push_back({static_cast<unsigned char>(byte), canonicalDecomposition({page.toUnicode(static_cast<unsigned char>(byte))})});
    }
    return all;
  }();
  return pages[static_cast<std::size_t>(codePage.id())];
}

// The marks of `marks` that are left when those of `taken` are taken out; nothing when
// `taken` holds a mark that `marks` does not.
std::optional<Chars> marksLeft(Chars marks, std::u32string_view taken) {
  for (const char32_t mark : taken) {
    const auto found = std::find(marks.begin(), marks.end(), mark);
    if (found == marks.end()) return std::nullopt;
    marks.erase(found);
  }
  return marks;
}

// The fewest bytes that write `cluster` (a character and the combining marks after it) as a
// canonically equivalent sequence: one byte for the base letter with as many of the marks as
// the code page holds together, then one byte for each mark left. Nothing when the code page
// cannot write it so.
std::optional<std::string> decomposedBytes(const Chars &cluster, const CodePage &codePage) {
  const Chars wanted = canonicalDecomposition(cluster);
  const Chars wantedMarks(wanted.begin() + 1, wanted.end());
  std::optional<std::string> best;
  for (const DecomposedByte &start : decomposedPage(codePage)) {
    if (start.chars.front() != wanted.front()) continue;
    const auto rest = marksLeft(wantedMarks, std::u32string_view(start.chars).substr(1));
    if (!rest) continue;
    std::string bytes(1, static_cast<char>(start.byte));
    Chars written{codePage.toUnicode(start.byte)};
    for (const char32_t mark : *rest) {
      const auto byte = codePage.fromUnicode(mark);
      if (!byte) break;
      bytes.push_back(static_cast<char>(*byte));
      written.push_back(mark);
    }
    if (written.size() != rest->size() + 1) continue;
    // Marks on the same side of a letter keep their order: only an equivalent sequence will do.
    if (canonicalDecomposition(written) != wanted) continue;
    if (!best || bytes.size() < best->size()) best = std::move(bytes);
  }
  return best;
}

// Appends the bytes of `chars` when the code page holds each of them; else appends nothing.
bool appendHeld(std::string &bytes, const Chars &chars, const CodePage &codePage) {
  const std::size_t before = bytes.size();
  for (const char32_t ch : chars) {
    const auto byte = codePage.fromUnicode(ch);
    if (!byte) {
      bytes.resize(before);
      return false;
    }
    bytes.push_back(static_cast<char>(*byte));
  }
  return true;
}

} // namespace

QString toText(std::string_view bytes, const CodePage &codePage) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar *out = text.data();
  for (const char byte : bytes) *out++ = QChar(static_cast<char16_t>(codePage.toUnicode(static_cast<unsigned char>(byte))));
  return text;
}

std::string toBytes(QStringView text, const CodePage &codePage, std::size_t *replaced) {
  const QList<uint> chars = text.toUcs4();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(chars.size()));
  std::size_t questionMarks = 0;
  Chars cluster;
  for (qsizetype i = 0; i < chars.size();) {
    // A character with the combining marks that follow it.
    cluster.assign(1, chars[i]);
    for (++i; i < chars.size() && QChar::combiningClass(chars[i]) != 0; ++i) cluster.push_back(chars[i]);
    if (appendHeld(bytes, cluster, codePage)) continue;
    if (auto decomposed = decomposedBytes(cluster, codePage)) {
      bytes += *decomposed;
      continue;
    }
    for (const char32_t ch : cluster) {
      const auto byte = codePage.fromUnicode(ch);
      if (!byte) ++questionMarks;
      bytes.push_back(static_cast<char>(byte.value_or('?')));
    }
  }
  if (replaced) *replaced = questionMarks;
  return bytes;
}

} // namespace codepagetext
