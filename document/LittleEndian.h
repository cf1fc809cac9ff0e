#pragma once
// Numbers as the files of this program store them: little-endian, byte by byte, whatever the
// processor's own order. The one place that knows the byte order: tables, their records and the
// recovery copy all read and write their numbers through these. The loads take bytes whose
// bounds the caller has checked (ByteCursor offers the checked reads); they are inline, as
// reading a large table calls them once per entry.

#include <cstddef>
#include <cstdint>
#include <string>

namespace littleendian {

template <class Unsigned> Unsigned load(const char *bytes) {
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    value |= static_cast<Unsigned>(static_cast<Unsigned>(b[i]) << (8 * i));
  return value;
}

template <class Unsigned> void store(char *to, Unsigned value) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) to[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

template <class Unsigned> void append(std::string &out, Unsigned value) {
  char bytes[sizeof(Unsigned)];
  store(bytes, value);
  out.append(bytes, sizeof bytes);
}

inline std::uint32_t loadU32(const char *bytes) { return load<std::uint32_t>(bytes); }
inline std::uint64_t loadU64(const char *bytes) { return load<std::uint64_t>(bytes); }
inline void storeU32(char *to, std::uint32_t value) { store(to, value); }
inline void appendU32(std::string &out, std::uint32_t value) { append(out, value); }
inline void appendU64(std::string &out, std::uint64_t value) { append(out, value); }

} // namespace littleendian
