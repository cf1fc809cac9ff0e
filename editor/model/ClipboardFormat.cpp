/*
 * Packs selected text and its mode into one byte string and unpacks it again, refusing a first
 * byte above the last accepted mode.
 */
#include "ClipboardFormat.h"

std::string encodeBlockType(std::string_view text, SelectionMode mode) {
  std::string data;
  data.reserve(text.size() + 2);
  data.push_back(static_cast<char>(mode));
  data.append(text);
  data.push_back('\0');
  return data;
}

std::optional<BlockTypeData> decodeBlockType(std::string_view data) {
  if (data.empty()) return std::nullopt;
  // Unsigned, so that bytes from 0x80 up cannot turn negative and pass the limit below.
  const auto modeByte = static_cast<unsigned char>(data[0]);
  if (modeByte > static_cast<unsigned char>(SelectionMode::Line)) return std::nullopt;
  std::string_view text = data.substr(1);
  if (const auto zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
  return BlockTypeData{static_cast<SelectionMode>(modeByte), std::string(text)};
}
