#include "codepage.h"

#include <array>

namespace codepage {
namespace {

// Bytes 0x80 to 0x9F; every other byte is the Unicode character of the same value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void putUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Each byte's UTF-8 form, built once: converting a large table is a copy per byte.
struct Utf8Table {
  std::array<char, 256 * 3> bytes{};
  std::array<unsigned char, 256> length{};
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      std::string s;
      putUtf8(s, toUnicode(static_cast<unsigned char>(b)));
      length[b] = static_cast<unsigned char>(s.size());
      for (std::size_t i = 0; i < s.size(); ++i) bytes[b * 3 + i] = s[i];
    }
  }
};

const Utf8Table &utf8Table() {
  static const Utf8Table table;
  return table;
}

} // namespace

char32_t toUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

std::optional<unsigned char> fromUnicode(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

void appendUtf8(std::string &out, std::string_view bytes) {
  const Utf8Table &t = utf8Table();
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      out.append(&t.bytes[b * 3], t.length[b]);
    }
  }
}

std::string toUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  appendUtf8(out, bytes);
  return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8, std::size_t *badOffset) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  auto fail = [&](std::size_t at) -> std::optional<std::string> {
    if (badOffset) *badOffset = at;
    return std::nullopt;
  };
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    int extra = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      c = lead & 0x07;
    } else {
      return fail(i);
    }
    if (utf8.size() - i <= static_cast<std::size_t>(extra)) return fail(i);
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) return fail(i);
      c = (c << 6) | (cont & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return fail(i);
    const auto byte = fromUnicode(c);
    if (!byte) return fail(i);
    out.push_back(static_cast<char>(*byte));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string fromUtf8Lossy(std::string_view utf8, std::size_t *replaced) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t questionMarks = 0;
  while (!utf8.empty()) {
    std::size_t bad = 0;
    if (auto done = fromUtf8(utf8, &bad)) {
      out += *done;
      break;
    }
    out += *fromUtf8(utf8.substr(0, bad));
    out.push_back('?');
    ++questionMarks;
    // Skip the lead byte and any continuation bytes of the character that could not be taken.
    std::size_t next = bad + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    utf8.remove_prefix(next);
  }
  if (replaced) *replaced = questionMarks;
  return out;
}

unsigned char toLower(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 32);
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<unsigned char>(byte + 32);
  switch (byte) {
  case 0x8A: return 0x9A; // Š
  case 0x8C: return 0x9C; // Œ
  case 0x8E: return 0x9E; // Ž
  case 0x9F: return 0xFF; // Ÿ
  default: return byte;
  }
}

bool isLetterOrDigit(unsigned char byte) {
  if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
    return true;
  switch (byte) {
  case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
  case 0xAA: case 0xB5: case 0xBA:
  case 0xB2: case 0xB3: case 0xB9: // superscript digits
    return true;
  default:
    break;
  }
  return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
}

} // namespace codepage
