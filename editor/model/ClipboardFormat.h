#pragma once
// The editor's private clipboard format, registered under the name in
// kBlockTypeFormatName: one byte of selection mode, the selected text, one zero byte.
// The view uses these to build and read the clipboard data; the model itself only
// hands over text and mode (EditorHost::setClipboard).

#include "EditorTypes.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr const char *kBlockTypeFormatName = "SynEdit Control Block Type";

struct BlockTypeData {
  SelectionMode mode = SelectionMode::Normal;
  std::string text;
};

// The private format's bytes for a text and its mode.
std::string encodeBlockType(std::string_view text, SelectionMode mode);

// The text and mode of the private format's bytes; nothing when the data is too short
// (no mode byte) or the mode byte is not a known mode. The text ends at the first zero
// byte, or at the end of the data when the zero byte is missing.
std::optional<BlockTypeData> decodeBlockType(std::string_view data);
