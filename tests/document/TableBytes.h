#pragma once
// Hand-made table bytes for the tests: each piece is written out the way the file lays it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tablebytes {

inline std::string u32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

inline std::string header(std::string_view tag, std::uint32_t length) { return std::string(tag) + u32(length); }

// A key record; `field` is the 8-byte name field as it stands (padded with zero bytes).
inline std::string key(std::uint32_t offset, std::string_view field) {
  std::string name(field);
  name.resize(8, '\0');
  return u32(offset) + name;
}

// 16-bit little-endian units, written as given (a terminating zero unit is not added).
inline std::string units(std::initializer_list<std::uint16_t> values) {
  std::string s;
  for (std::uint16_t v : values) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  }
  return s;
}

// A text of 8-bit characters with its terminating unit.
inline std::string text(std::string_view chars) {
  std::string s;
  for (char c : chars) {
    s.push_back(c);
    s.push_back('\0');
  }
  return s + std::string(2, '\0');
}

// A whole file from its key records and text data.
inline std::string file(const std::string &keys, const std::string &data) {
  return header("TKEY", static_cast<std::uint32_t>(keys.size())) + keys +
         header("TDAT", static_cast<std::uint32_t>(data.size())) + data;
}

} // namespace tablebytes
