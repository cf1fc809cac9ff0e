#pragma once
// The toolkit's keys, modifiers and mouse buttons in the controls' vocabulary (KeyCodes.h):
// what the editor's key table and the push button's key and mouse events receive.

#include "KeyCodes.h"

#include <Qt>
#include <cstdint>

namespace vk {

// The virtual-key code of a Qt key (Qt::Key), or 0 for a key that has none.
std::uint16_t fromQtKey(int qtKey);

// The shift state of the modifiers and mouse buttons held (ssDouble is the caller's to add).
ctl::TShiftState shiftStateOf(Qt::KeyboardModifiers modifiers,
                              Qt::MouseButtons buttons = Qt::NoButton);

} // namespace vk
