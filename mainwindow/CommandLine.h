#pragma once
// What jmq-editor's command line asks for before any window exists: the version, the usage,
// or the editor with its parameters.

#include <QString>
#include <QStringList>

namespace commandline {

// The program's name and its parameters, each as a file name that keeps its bytes (see
// FileNames.h): a parameter is a file to open, whatever its encoding.
QStringList arguments(int argc, const char *const *argv);

enum class Request { Editor, Version, Help };

// "--version" or "--help" as parameter 1 asks for that text, unless a file of that name
// exists: then it is the file to open, like any other parameter 1.
Request requestOf(const QStringList &arguments);

QString versionText();
QString usageText();

} // namespace commandline
