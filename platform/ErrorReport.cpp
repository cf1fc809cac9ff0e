/*
 * Shows an error message in a modal box, and the caller waits in the box's own event loop until it
 * is dismissed.
 */
#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

QString withFullStop(const QString &message) {
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void showErrorReport(const QString &message, QWidget *parent) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                  withFullStop(message), QMessageBox::Ok, parent);
  box.exec();
}
