#pragma once
// The keyboard and mouse vocabulary that the controls' key and mouse handling speaks: 16-bit
// virtual-key codes of the Windows numbering, the shift state held with a key or a click, and
// the mouse buttons. The editor's key table and the push button's key events use these same
// names; platform/VirtualKey.h maps the toolkit's keys onto them. No toolkit here: the editor
// model uses this header too.
//
// Namespace ctl holds the whole vocabulary of the controls: these keys and shift states, the
// editor's commands and options (EditorTypes.h) and the find dialogs' options (FindDialogs.h).
// Their names come with prefixes of their own (VK_, ss, ec, eo, sso, fr) and read best bare, so
// source files take them with `using namespace ctl;` and headers spell ctl:: out: a short name
// that keeps them off the global namespace without crowding a signature.

#include <cstdint>

namespace ctl {

// Virtual-key codes. Letters and digits are their upper-case ASCII codes (vkChar); the
// function keys F1 to F24 follow each other from VK_F1.
inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_SHIFT = 0x10;
inline constexpr std::uint16_t VK_CONTROL = 0x11;
inline constexpr std::uint16_t VK_MENU = 0x12; // Alt
inline constexpr std::uint16_t VK_PAUSE = 0x13;
inline constexpr std::uint16_t VK_CAPITAL = 0x14; // Caps Lock
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_PRIOR = 0x21; // PgUp
inline constexpr std::uint16_t VK_NEXT = 0x22;  // PgDn
inline constexpr std::uint16_t VK_END = 0x23;
inline constexpr std::uint16_t VK_HOME = 0x24;
inline constexpr std::uint16_t VK_LEFT = 0x25;
inline constexpr std::uint16_t VK_UP = 0x26;
inline constexpr std::uint16_t VK_RIGHT = 0x27;
inline constexpr std::uint16_t VK_DOWN = 0x28;
inline constexpr std::uint16_t VK_INSERT = 0x2D;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
inline constexpr std::uint16_t VK_APPS = 0x5D; // the context-menu key
inline constexpr std::uint16_t VK_F1 = 0x70;

// The code of a digit or letter key: '0'..'9' and 'A'..'Z' are their own codes.
constexpr std::uint16_t vkChar(char c) { return static_cast<std::uint16_t>(c); }

// What is held with a key or a mouse press, a bit set (`TShiftState`). The key table of the
// editor binds only the first three; the mouse bits and ssDouble come with mouse events.
enum TShiftFlag : std::uint8_t {
  ssNone = 0,
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6, // the second press of a double click
};
using TShiftState = std::uint8_t;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

} // namespace ctl
