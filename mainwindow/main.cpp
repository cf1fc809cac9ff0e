// The program body: the application, its one window, the file named on the command line, the
// event loop. Errors met on the way are reported and the program goes on; it ends with 0.

#include "ApplicationIcon.h"
#include "ErrorReport.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  // The title of every message box. Only the application name is set: a display name would
  // be appended to the main window's caption.
  QApplication::setApplicationName(QStringLiteral("jmq editor"));
  QApplication::setWindowIcon(applicationIcon());
  // Desktop shells match the window to its desktop entry, jmq-editor.desktop, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("jmq-editor"));

  TForm1 form;
  // The file named on the command line is loaded before the window is first shown, so an
  // error box about it comes first.
  guarded(nullptr, [&] { form.FormCreate(QApplication::arguments()); });
  form.show();
  QApplication::exec();
  return 0;
}
