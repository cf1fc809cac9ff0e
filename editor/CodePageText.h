#pragma once
// The lines' bytes as the toolkit's text and back, in the code page the lines are written in.
// Every road out of the editor (copying, the input method's view of the text, assistive
// technology) and every road in (typing, input-method commits, paste, drop, assistive
// technology's edits) goes through here, so that all of them agree on the characters.

#include "codepage.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

namespace codepagetext {

// The bytes as text, one UTF-16 unit per byte (every code page's characters lie in the Basic
// Multilingual Plane): an offset in the text is an offset in the bytes.
QString toText(std::string_view bytes, const codepage::CodePage &codePage);

// Text that a person typed, committed, pasted or dropped, as bytes of the code page. A
// character the code page holds becomes its byte. A character it holds only as a letter with
// combining marks becomes those bytes: windows-1258 writes Vietnamese tones as marks of their
// own, so "ế" becomes "ê" and the combining acute accent, and "ệ" becomes "ê" and the dot
// below. A run of a letter and marks that together make a character the code page holds
// becomes that byte. Anything else becomes "?"; `replaced`, when given, receives how many
// characters did (a "?" of the text itself is not counted).
std::string toBytes(QStringView text, const codepage::CodePage &codePage, std::size_t *replaced = nullptr);

} // namespace codepagetext
