// The program body: the application, its one window, the file named on the command line (and
// the unsaved edits an earlier run left), the event loop. Errors met on the way are reported and
// the program goes on.
//
// How it ends, and its exit code:
//   0  closed; or told to end (SIGTERM, SIGHUP, SIGINT) with any unsaved edits kept in the
//      recovery copy;
//   1  the display went away (the X server ended, a remote display was lost), with any unsaved
//      edits kept in the recovery copy;
//   2  ended from outside (a signal, the display) and the unsaved edits could not be kept.

#include "ApplicationIcon.h"
#include "CommandLine.h"
#include "ErrorReport.h"
#include "ExitSignals.h"
#include "Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

enum ExitCode { kEnded = 0, kDisplayLost = 1, kEditsNotKept = 2 };

// The window whose edits an end from outside keeps; null once the program ends its own way.
TForm1 *g_window = nullptr;

// Writes the recovery copy of an end from outside and ends the process at once with `code`, or
// with kEditsNotKept when the copy could not be written.
[[noreturn]] void endFromOutside(const char *what, ExitCode code) {
  const std::string failure = g_window->keepEditsForExit();
  if (!failure.empty()) {
    std::fprintf(stderr, "jmq-editor: %s; the unsaved edits could not be kept: %s\n", what, failure.c_str());
    std::_Exit(kEditsNotKept);
  }
  std::_Exit(code);
}

// The toolkit ends the process with exit(1) from inside the event loop when the connection to
// the display breaks; the window is still whole then, and its edits are kept first.
extern "C" void onExitFromInside() {
  if (g_window) endFromOutside("the display went away", kDisplayLost);
}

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
  g_window = &form;
  // After the application's own exit handlers were registered, so that this one runs first.
  std::atexit(onExitFromInside);
  // Told to end from outside (SIGTERM, a closed terminal, Ctrl+C): the unsaved edits go into
  // the recovery copy at once and the process ends, asking nothing. The next start offers them.
  const ExitSignals exitSignals([](int) { endFromOutside("told to end", kEnded); });
  // The file named on the command line is loaded before the window is first shown, so an
  // error box about it comes first.
  guarded(nullptr, [&] { form.FormCreate(arguments); });
  form.show();
  QApplication::exec();
  g_window = nullptr;
  return kEnded;
}
