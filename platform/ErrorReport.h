#pragma once
// The application's report of an error that escapes an event handler: a message box with the
// error's message, the application's title as caption (its application name, "jmq editor"; the
// display name stays unset so that Qt does not append it to the main window's caption), the
// error icon and one OK button. The application then goes on. `guarded` is the one place where
// handlers' exceptions stop, so nothing unwinds through Qt's frames.

#include <QString>
#include <exception>

class QWidget;

// The message as shown: a full stop is added when its last character sorts after ".".
QString withFullStop(const QString &message);

void showErrorReport(const QString &message, QWidget *parent = nullptr);

template <class F> void guarded(QWidget *parent, F &&f) {
  try {
    f();
  } catch (const std::exception &e) {
    showErrorReport(QString::fromUtf8(e.what()), parent);
  } catch (...) {
    showErrorReport(QStringLiteral("Unknown error"), parent);
  }
}
