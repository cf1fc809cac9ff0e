#include "KeyTranslator.h"

#include "CodePageText.h"
#include "VirtualKey.h"

#include <QKeyEvent>
#include <QString>

using namespace ctl;

namespace keytranslate {
namespace {

// The digit keys of the key table (the bookmark keys) are keys of the digit row, whatever the
// layout types on them: French types digits only with Shift, German types "(" on Shift+8.
// X11 and Wayland give every key event the key's place as its scan code, the XKB keycode
// (the kernel's key code + 8): 10 to 18 are the keys 1 to 9, 19 the key 0.
std::optional<std::uint16_t> digitRowKey(quint32 scanCode) {
  constexpr quint32 kKey1 = 10;
  constexpr quint32 kKey0 = 19;
  if (scanCode < kKey1 || scanCode > kKey0) return std::nullopt;
  if (scanCode == kKey0) return vkChar('0');
  return vkChar(static_cast<char>('1' + (scanCode - kKey1)));
}

// An event that does not tell the key's place (scan code 0) can only be read by its symbol:
// with Shift held, the digit row's shifted symbols of the US layout stand for their digits.
std::optional<std::uint16_t> shiftedUsDigit(int key) {
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  for (int digit = 0; digit < 10; ++digit)
    if (key == kShiftedDigits[digit]) return vkChar(static_cast<char>('0' + digit));
  return std::nullopt;
}

bool isControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F); }

} // namespace

std::optional<KeyCode> keyCodeOf(const QKeyEvent &event) {
  const int key = event.key();
  TShiftState shift = vk::shiftStateOf(event.modifiers());
  // Backtab is how Qt names Shift+Tab; some platforms leave the Shift flag off.
  if (key == Qt::Key_Backtab) shift |= ssShift;

  const std::uint16_t code = vk::fromQtKey(key);
  // Only a digit or a symbol the key table does not name can come from the digit row; keys
  // with a code of their own (letters, Tab, arrows) keep it, whatever their scan code says.
  const bool digitOrSymbol = code == 0 || (code >= vkChar('0') && code <= vkChar('9'));
  if (digitOrSymbol) {
    if (const auto digit = digitRowKey(event.nativeScanCode())) return KeyCode{*digit, shift};
  }
  if (code) return KeyCode{code, shift};
  if (event.nativeScanCode() == 0 && (shift & ssShift)) {
    if (auto digit = shiftedUsDigit(key)) return KeyCode{*digit, shift};
  }
  return std::nullopt;
}

bool mayType(const QKeyEvent &event) {
  return !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

std::string typedBytes(const QString &text, const codepage::CodePage &codePage, codepage::Substitutions *said) {
  QString typed = text;
  typed.removeIf([](QChar ch) { return isControl(ch.unicode()); });
  return codepagetext::toBytes(typed, codePage, codepage::CodePage::Unheld::IsLeftOut, said);
}

} // namespace keytranslate
