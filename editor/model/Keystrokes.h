#pragma once
// The editor's key table: which key with which shift state runs which command.
// Keys are 16-bit virtual-key codes of the Windows numbering (letters and digits are
// their upper-case ASCII codes); the view maps its toolkit's keys to these codes.

#include "EditorTypes.h"

#include <cstdint>
#include <optional>
#include <span>

inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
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

// The code of a digit or letter key: '0'..'9' and 'A'..'Z' are their own codes.
constexpr std::uint16_t vkChar(char c) { return static_cast<std::uint16_t>(c); }

// Modifier keys held with a key, a bit set (`ShiftState`).
enum ShiftFlag : std::uint8_t {
  ssNone = 0,
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
};
using ShiftState = std::uint8_t;

// One row of the key table.
struct Keystroke {
  std::uint16_t key;
  ShiftState shift;
  EditorCommand command;
};

// The whole key table: 79 rows, no key with the same shift state twice.
std::span<const Keystroke> keystrokeTable();

// The command bound to a key with exactly this shift state, or nothing when no row holds it.
std::optional<EditorCommand> findKeystroke(std::uint16_t key, ShiftState shift);
