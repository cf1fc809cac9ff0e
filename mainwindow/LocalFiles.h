#pragma once
// The window names files with QStrings; the document core takes the bytes the system uses.
// A name's stray bytes (not UTF-8) travel inside the QString and come back unchanged.

#include "FileNames.h"
#include "TableFile.h"
#include "TableWriter.h"

#include <QString>

#include <string>

inline std::string localPath(const QString &name) { return filenames::toBytes(name).toStdString(); }

inline bool isExistingFile(const QString &name) { return isExistingFile(localPath(name)); }

inline QString forcedJmqName(const QString &name) {
  return filenames::fromBytes(forcedJmqName(localPath(name)));
}
