#pragma once
// The 16-bit virtual-key codes that the controls' key handling speaks (the editor's key table,
// the push button's key events), mapped from Qt's keys.

#include <cstdint>

namespace vk {

constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Space = 32;

// The virtual-key code of a Qt key (Qt::Key), or 0 for a key that has none.
std::uint16_t fromQtKey(int qtKey);

} // namespace vk
