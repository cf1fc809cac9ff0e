#include "KeyTranslator.h"

#include "codepage.h"

#include <QKeyEvent>
#include <QString>

namespace keytranslate {
namespace {

std::optional<std::uint16_t> namedKey(int key) {
  switch (key) {
  case Qt::Key_Backspace: return VK_BACK;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter: return VK_RETURN;
  case Qt::Key_PageUp: return VK_PRIOR;
  case Qt::Key_PageDown: return VK_NEXT;
  case Qt::Key_End: return VK_END;
  case Qt::Key_Home: return VK_HOME;
  case Qt::Key_Left: return VK_LEFT;
  case Qt::Key_Up: return VK_UP;
  case Qt::Key_Right: return VK_RIGHT;
  case Qt::Key_Down: return VK_DOWN;
  case Qt::Key_Insert: return VK_INSERT;
  case Qt::Key_Delete: return VK_DELETE;
  default: return std::nullopt;
  }
}

// With Shift held, X11 reports the digit row by its shifted symbol (Shift+Ctrl+1 arrives as
// "!"), while the key table names the digit key. The symbols are those of the US layout, the
// layout whose digit row these keys are written for.
std::optional<std::uint16_t> shiftedDigit(int key) {
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  for (int digit = 0; digit < 10; ++digit)
    if (key == kShiftedDigits[digit]) return vkChar(static_cast<char>('0' + digit));
  return std::nullopt;
}

ShiftState shiftStateOf(Qt::KeyboardModifiers modifiers) {
  ShiftState shift = ssNone;
  if (modifiers & Qt::ShiftModifier) shift |= ssShift;
  if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
  if (modifiers & Qt::AltModifier) shift |= ssAlt;
  return shift;
}

bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

} // namespace

std::optional<KeyCode> keyCodeOf(const QKeyEvent &event) {
  const int key = event.key();
  ShiftState shift = shiftStateOf(event.modifiers());
  // Backtab is how Qt names Shift+Tab; some platforms leave the Shift flag off.
  if (key == Qt::Key_Backtab) shift |= ssShift;

  if (auto vk = namedKey(key)) return KeyCode{*vk, shift};
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return KeyCode{vkChar(static_cast<char>(key)), shift};
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return KeyCode{vkChar(static_cast<char>(key)), shift};
  if (shift & ssShift) {
    if (auto digit = shiftedDigit(key)) return KeyCode{*digit, shift};
  }
  return std::nullopt;
}

bool mayType(const QKeyEvent &event) {
  return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

std::string typedBytes(const QString &text) {
  std::string bytes;
  for (char32_t ch : text.toUcs4()) {
    if (isControl(ch)) continue;
    bytes.push_back(static_cast<char>(codepage::fromUnicode(ch).value_or('?')));
  }
  return bytes;
}

} // namespace keytranslate
