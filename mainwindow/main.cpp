// The program body: the application, its one window, the file named on the command line (and
// the unsaved edits an earlier run left), the event loop. Errors met on the way are reported and
// the program goes on; it ends with 0.

#include "ErrorReport.h"
#include "ExitSignals.h"
#include "Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  // The title of every message box. Only the application name is set: a display name would
  // be appended to the main window's caption.
  QApplication::setApplicationName(QStringLiteral("jmq editor"));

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
  guarded(nullptr, [&] { form.FormCreate(QApplication::arguments()); });
  form.show();
  QApplication::exec();
  return 0;
}
