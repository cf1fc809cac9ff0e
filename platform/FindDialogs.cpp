/*
 * Builds the Find and Replace dialogs from one shared layout and passes button presses to
 * callbacks. A press first stores the state of the controls in the options and then runs the
 * callback, so the callback can read the options to learn what to do. Replace presses go through a
 * virtual method that the Replace dialog overrides. The direction buttons and the replace widgets
 * exist in one kind of dialog only, so shared code tests for them first.
 */
#include "FindDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ctl;

TFindDialog::TFindDialog(QWidget *parent) : TFindDialog(Kind::Find, parent) {}

TFindDialog::TFindDialog(Kind kind, QWidget *parent) : QDialog(parent) {
  setModal(false);
  build(kind);
  showOptions();
}

void TFindDialog::build(Kind kind) {
  setWindowTitle(kind == Kind::Find ? tr("Find") : tr("Replace"));
  auto *fields = new QGridLayout;
  // A text field in a row of the grid, behind its label.
  const auto addField = [&](int row, const QString &label) {
    auto *field = new QLineEdit(this);
    field->setMaxLength(kMaxText);
    auto *fieldLabel = new QLabel(label, this);
    fieldLabel->setBuddy(field);
    fields->addWidget(fieldLabel, row, 0);
    fields->addWidget(field, row, 1);
    return field;
  };
  m_findText = addField(0, tr("Fi&nd what:"));
  if (kind == Kind::Replace) m_replaceText = addField(1, tr("Re&place with:"));

  m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
  m_matchCase = new QCheckBox(tr("Match &case"), this);
  auto *boxes = new QVBoxLayout;
  boxes->addWidget(m_wholeWord);
  boxes->addWidget(m_matchCase);
  auto *lower = new QHBoxLayout;
  lower->addLayout(boxes);
  if (kind == Kind::Find) {
    auto *direction = new QGroupBox(tr("Direction"), this);
    // Sharing the group box as parent makes the two radio buttons exclude each other.
    m_up = new QRadioButton(tr("&Up"), direction);
    m_down = new QRadioButton(tr("&Down"), direction);
    auto *dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(m_up);
    dirLayout->addWidget(m_down);
    lower->addWidget(direction);
  }

  auto *left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(lower);
  left->addStretch();

  auto *buttons = new QVBoxLayout;
  m_findNext = new QPushButton(tr("&Find Next"), this);
  m_findNext->setDefault(true);
  buttons->addWidget(m_findNext);
  connect(m_findNext, &QPushButton::clicked, this, [this] {
    // The options must be stored before the callback runs, or it would see those of the previous
    // press.
    takeButton(frFindNext);
    if (OnFind) OnFind();
  });
  if (kind == Kind::Replace) {
    m_replace = new QPushButton(tr("&Replace"), this);
    m_replaceAll = new QPushButton(tr("Replace &All"), this);
    buttons->addWidget(m_replace);
    buttons->addWidget(m_replaceAll);
    connect(m_replace, &QPushButton::clicked, this, [this] {
      takeButton(frReplace);
      replacePressed();
    });
    connect(m_replaceAll, &QPushButton::clicked, this, [this] {
      takeButton(frReplaceAll);
      replacePressed();
    });
  }
  auto *cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(cancel);
  buttons->addStretch();
  // Rejecting only hides the dialog: no callback runs, the options stay as they were, and the
  // boxes keep their state for the next showing.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addLayout(buttons);
}

QString TFindDialog::FindText() const { return m_findText->text(); }

void TFindDialog::setFindText(const QString &text) { m_findText->setText(text.left(kMaxText)); }

void TFindDialog::setOptions(TFindOptions options) {
  m_options = options;
  showOptions();
}

void TFindDialog::showOptions() {
  m_wholeWord->setChecked(m_options & frWholeWord);
  m_matchCase->setChecked(m_options & frMatchCase);
  if (m_up) {
    // Qt ignores unchecking the checked button of an exclusive pair, so the call that checks the
    // other one makes the switch.
    m_up->setChecked(!(m_options & frDown));
    m_down->setChecked(m_options & frDown);
  }
}

// Clears the previous button and box bits, then sets the current ones; other bits pass through.
// Without direction buttons frDown is kept: 0x3 (frDown, frFindNext) with Match case ticked and
// Replace pressed gives 0x221.
void TFindDialog::takeButton(TFindOption pressed) {
  TFindOptions o = m_options & ~(frFindNext | frReplace | frReplaceAll | frWholeWord | frMatchCase);
  if (m_up) {
    o &= ~frDown;
    if (m_down->isChecked()) o |= frDown;
  }
  if (m_wholeWord->isChecked()) o |= frWholeWord;
  if (m_matchCase->isChecked()) o |= frMatchCase;
  m_options = o | pressed;
}

void TFindDialog::Execute() {
  show();
  raise();
  activateWindow();
  m_findText->setFocus();
}

TReplaceDialog::TReplaceDialog(QWidget *parent) : TFindDialog(Kind::Replace, parent) {}

QString TReplaceDialog::ReplaceText() const { return m_replaceText->text(); }

void TReplaceDialog::setReplaceText(const QString &text) {
  m_replaceText->setText(text.left(kMaxText));
}

void TReplaceDialog::replacePressed() {
  if (OnReplace) OnReplace();
}
