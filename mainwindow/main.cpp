// The program body: the application, its one window, the file named on the command line (and
// the unsaved edits an earlier run left), the event loop. Errors met on the way are reported and
// the program goes on; it ends with 0.

#include "ApplicationIcon.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "ExitSignals.h"
#include "Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Prints a text on standard output; 1 when it did not arrive there.
int print(const QString &text) {
  std::fputs(text.toLocal8Bit().constData(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fputs("jmq-editor: standard output: write error\n", stderr);
  return 1;
}

} // namespace

int main(int argc, char **argv) {
  const QStringList arguments = commandline::arguments(argc, argv);
  switch (commandline::requestOf(arguments)) {
  case commandline::Request::Version: return print(commandline::versionText());
  case commandline::Request::Help: return print(commandline::usageText());
  case commandline::Request::Editor: break;
  }

  // Qt takes its own options (-platform, -reverse, -style, ...) out of the arguments it is
  // given; the parameters are the user's file names, so Qt sees only the program's name.
  int qtArgc = 1;
  char *qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  // The title of every message box. Only the application name is set: a display name would
  // be appended to the main window's caption.
  QApplication::setApplicationName(QStringLiteral("jmq editor"));
  QApplication::setWindowIcon(applicationIcon());
  // Desktop shells match the window to its desktop entry, jmq-editor.desktop, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("jmq-editor"));

  TForm1 form;
  // Told to end from outside (SIGTERM, a closed terminal, Ctrl+C): the unsaved edits go into
  // the recovery copy at once and the process ends, asking nothing. The next start offers them.
  const ExitSignals exitSignals([&form](int) {
    const std::string failure = form.keepEditsForExit();
    if (!failure.empty()) std::fprintf(stderr, "jmq-editor: the unsaved edits could not be kept: %s\n", failure.c_str());
    std::_Exit(0);
  });
  // The file named on the command line is loaded before the window is first shown, so an
  // error box about it comes first.
  guarded(nullptr, [&] { form.FormCreate(arguments); });
  form.show();
  QApplication::exec();
  return 0;
}
