#pragma once
// Turns the toolkit's key events into what the editor's key table and its typing understand:
// a Windows-numbered virtual-key code with a shift state, or the typed characters as bytes of
// the code page.

#include "codepage.h"
#include "model/Keystrokes.h"

#include <optional>
#include <string>

class QKeyEvent;
class QString;

namespace keytranslate {

struct KeyCode {
  std::uint16_t key = 0;
  ctl::TShiftState shift = ctl::ssNone;
};

// The virtual-key code and shift state of a key press, or nothing for keys that have no code
// (punctuation, keys Qt does not name, ...).
std::optional<KeyCode> keyCodeOf(const QKeyEvent &event);

// Whether a key press with these modifiers may type its text. Ctrl and Alt combinations are
// commands (or nothing), never text.
bool mayType(const QKeyEvent &event);

// Typed text as bytes of the code page (codepagetext::toBytes): a character that the code page
// cannot hold is written as its look-alike or left out, never as "?"; control characters, which
// no key should type into a line, are left out too. `said` receives what the code page lacked.
std::string typedBytes(const QString &text, const codepage::CodePage &codePage, codepage::Substitutions *said = nullptr);

} // namespace keytranslate
