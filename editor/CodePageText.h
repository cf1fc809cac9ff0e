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

// How text came in: typed (a key, an input method's commit) or inserted (paste, drop).
enum class TextEntry { Typed, Inserted };

namespace codepagetext {

// The bytes as text, one UTF-16 unit per byte (every code page's characters lie in the Basic
// Multilingual Plane): an offset in the text is an offset in the bytes.
QString toText(std::string_view bytes, const codepage::CodePage &codePage);

// Text that a person typed, committed, pasted or dropped, as bytes of the code page. A
// character the code page holds becomes its byte. A character it holds only as a letter with
// combining marks becomes those bytes: windows-1258 writes Vietnamese tones as marks of their
// own, so "ế" becomes "ê" and the combining acute accent, and "ệ" becomes "ê" and the dot
// below. A run of a letter and marks that together make a character the code page holds
// becomes that byte. A character the code page lacks is written as the look-alike its users
// write (LookAlikes.h), when there is one; anything else becomes "?" or is left out, as
// `unheld` says. `said`, when given, receives what became of them (a "?" of the text itself is
// not counted).
std::string toBytes(QStringView text, const codepage::CodePage &codePage,
                    codepage::CodePage::Unheld unheld = codepage::CodePage::Unheld::BecomesQuestionMark,
                    codepage::Substitutions *said = nullptr);

} // namespace codepagetext
