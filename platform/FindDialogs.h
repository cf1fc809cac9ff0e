#pragma once
// The modeless Find and Replace dialogs. Their options are a bit set (ctl::TFindOptions) in the
// order of the common dialogs' find options; after each button press the options hold the state
// of the boxes and the direction, and which button was pressed.

#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ctl {

enum TFindOption : std::uint32_t {
  frDown = 1u << 0,
  frFindNext = 1u << 1,
  frHideMatchCase = 1u << 2,
  frHideWholeWord = 1u << 3,
  frHideUpDown = 1u << 4,
  frMatchCase = 1u << 5,
  frDisableMatchCase = 1u << 6,
  frDisableUpDown = 1u << 7,
  frDisableWholeWord = 1u << 8,
  frReplace = 1u << 9,
  frReplaceAll = 1u << 10,
  frWholeWord = 1u << 11,
  frShowHelp = 1u << 12,
};
using TFindOptions = std::uint32_t;

} // namespace ctl

class TFindDialog : public QDialog {
  Q_OBJECT
public:
  explicit TFindDialog(QWidget *parent = nullptr);

  // Longest text either field takes.
  static constexpr int kMaxText = 255;

  QString FindText() const;
  void setFindText(const QString &text);
  ctl::TFindOptions Options() const { return m_options; }
  void setOptions(ctl::TFindOptions options);

  // Shows the dialog, or brings it to the front when it is already open.
  void Execute();

  // Raised by the Find Next button.
  std::function<void()> OnFind;

  QPushButton *findNextButton() const { return m_findNext; }

protected:
  enum class Kind { Find, Replace };
  TFindDialog(Kind kind, QWidget *parent);

  // Reads the boxes and the direction into the options and marks `pressed` as the button.
  void takeButton(ctl::TFindOption pressed);
  // The Replace or Replace All button was pressed (the options already say which).
  virtual void replacePressed() {}

  QLineEdit *m_findText = nullptr;
  QLineEdit *m_replaceText = nullptr;    // only in the Replace dialog
  QPushButton *m_replace = nullptr;      // only in the Replace dialog
  QPushButton *m_replaceAll = nullptr;   // only in the Replace dialog

private:
  void build(Kind kind);
  void showOptions();

  ctl::TFindOptions m_options = ctl::frDown;
  QCheckBox *m_wholeWord = nullptr;
  QCheckBox *m_matchCase = nullptr;
  QRadioButton *m_up = nullptr;   // only in the Find dialog
  QRadioButton *m_down = nullptr; // only in the Find dialog
  QPushButton *m_findNext = nullptr;
};

class TReplaceDialog : public TFindDialog {
  Q_OBJECT
public:
  explicit TReplaceDialog(QWidget *parent = nullptr);

  QString ReplaceText() const;
  void setReplaceText(const QString &text);

  // Raised by the Replace and Replace All buttons.
  std::function<void()> OnReplace;

  QPushButton *replaceButton() const { return m_replace; }
  QPushButton *replaceAllButton() const { return m_replaceAll; }

protected:
  void replacePressed() override;
};
