#pragma once
// The clipboard data of the editor: plain text for every other program, and the private
// format "SynEdit Control Block Type" that carries the selection mode between editors.
// Text inside the editor is code-page bytes with lines separated by "\n"; plain text on the
// clipboard is Unicode with "\n" line breaks, read and written in the code page of the editor's
// text; the private format holds the code-page bytes with "\r\n" line breaks.

#include "codepage.h"
#include "model/EditorHost.h"

#include <memory>
#include <optional>
#include <string>

class QMimeData;

namespace clipboardmime {

// The MIME data for a copied text in its selection mode.
std::unique_ptr<QMimeData> toMimeData(const std::string &bytes, SelectionMode mode, const codepage::CodePage &codePage);

// The editor's text on the clipboard: the private format when it is there, else the plain text
// (a character the code page cannot hold becomes "?"; "\r\n" and "\n" are both line breaks),
// else nothing. Throws std::runtime_error("Clipboard paste operation failed.") when the private
// format is there but cannot be read. `said`, when given, receives what became of the
// characters of the plain text that the code page lacks.
std::optional<ClipboardText> fromMimeData(const QMimeData *data, const codepage::CodePage &codePage,
                                          codepage::Substitutions *said = nullptr);

} // namespace clipboardmime
