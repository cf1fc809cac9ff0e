/*
 * Turns argv into strings and decides from parameter 1 alone whether a text or the editor is
 * wanted. requestOf counts on the program's name standing at index 0, as arguments() leaves it.
 */
#include "CommandLine.h"

#include "FileNames.h"
#include "LocalFiles.h"

namespace commandline {

QStringList arguments(int argc, const char *const *argv) {
  QStringList result;
  for (int i = 0; i < argc; ++i) result << filenames::fromBytes(argv[i]);
  return result;
}

Request requestOf(const QStringList &arguments) {
  if (arguments.size() < 2) return Request::Editor;
  const QString &first = arguments.at(1);
  // The match is exact: "--help=x" or "--Version" starts the editor.
  if (first != QLatin1String("--version") && first != QLatin1String("--help")) return Request::Editor;
  // Asked after the match, so the disk is consulted just for the two option names.
  if (isExistingFile(first)) return Request::Editor;
  return first == QLatin1String("--version") ? Request::Version : Request::Help;
}

// JMQ_VERSION has to be a string literal, since it is joined to its neighbours at compile time.
QString versionText() { return QStringLiteral("jmq-editor " JMQ_VERSION "\n"); }

QString usageText() {
  return QStringLiteral(
      "Usage: jmq-editor [FILE]\n"
      "       jmq-editor --help | --version\n"
      "\n"
      "Edits a Velkmar text table (.jmq): each entry is a line \"[NAME] text\".\n"
      "FILE, when it names an existing file, is opened at start; without it the editor\n"
      "starts with its opening text. Further parameters are ignored.\n"
      "\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n"
      "\n"
      "A file named --help or --version is opened rather than taken as the option.\n");
}

} // namespace commandline
