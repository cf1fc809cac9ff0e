#pragma once
// File names as the system keeps them: bytes, which need not be valid UTF-8 (a name written
// by a program that used another encoding). Qt turns such bytes into U+FFFD and can then no
// longer reach the file, so names that come from the system (the command line, a drop) are
// turned into a QString here, and turned back into the same bytes wherever a file is opened.
//
// Bytes that form valid UTF-8 become their characters, as in QFile::decodeName. Each byte
// that is not part of valid UTF-8 becomes the code point U+DC00 + byte: a lone low surrogate,
// which no decoded valid name holds, so the mapping goes back without loss.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QUrl;

namespace filenames {

QString fromBytes(QByteArrayView bytes);
QByteArray toBytes(const QString &name);

// The local file a URL names, with the bytes of its path kept (a file URL percent-encodes
// the bytes of the name); an empty string for a URL that names no local file.
QString localFile(const QUrl &url);

// `name` as an absolute name, with redundant "." and ".." steps removed: relative names are
// taken from the working folder, whose bytes are kept too (QFileInfo would lose them).
QString absoluteName(const QString &name);

enum class FileKind { Missing, Directory, Regular, Other };
// What `name` names, after symbolic links.
FileKind kindOf(const QString &name);

} // namespace filenames
