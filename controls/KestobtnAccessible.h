#pragma once
// What assistive technology learns of TKestobtn: a push button (a toggle button with
// `Checkbox`) named by its caption unless it has an accessible name of its own, disabled by its
// own `Enabled`, and pressed through its press action as if Space were pressed on it.

#include <QAccessibleWidget>

class TKestobtn;

// Installs the factory for TKestobtn's interface; once per process, later calls do nothing.
void installKestobtnAccessibleFactory();

class KestobtnAccessible : public QAccessibleWidget {
public:
  explicit KestobtnAccessible(TKestobtn *button);

  QString text(QAccessible::Text type) const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString &actionName) override;

private:
  TKestobtn *button() const;
};
