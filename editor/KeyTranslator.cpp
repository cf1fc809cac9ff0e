#include "KeyTranslator.h"

#include "VirtualKey.h"
#include "codepage.h"

#include <QKeyEvent>
#include <QString>

namespace keytranslate {
namespace {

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

  if (const std::uint16_t code = vk::fromQtKey(key)) return KeyCode{code, shift};
  if (shift & ssShift) {
    if (auto digit = shiftedDigit(key)) return KeyCode{*digit, shift};
  }
  return std::nullopt;
}

bool mayType(const QKeyEvent &event) {
  return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

std::string typedBytes(const QString &text, std::size_t *replaced) {
  std::string bytes;
  std::size_t questionMarks = 0;
  for (char32_t ch : text.toUcs4()) {
    if (isControl(ch)) continue;
    const auto byte = codepage::fromUnicode(ch);
    if (!byte) ++questionMarks;
    bytes.push_back(static_cast<char>(byte.value_or('?')));
  }
  if (replaced) *replaced = questionMarks;
  return bytes;
}

} // namespace keytranslate
