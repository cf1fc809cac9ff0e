#pragma once
// The window names files with QStrings; the document core takes the bytes the system uses.

#include "TableFile.h"
#include "TableWriter.h"

#include <QFile>
#include <QString>

#include <string>

inline std::string localPath(const QString &name) { return QFile::encodeName(name).toStdString(); }

inline bool isExistingFile(const QString &name) { return isExistingFile(localPath(name)); }

inline QString forcedJmqName(const QString &name) { return QFile::decodeName(forcedJmqName(localPath(name)).c_str()); }
