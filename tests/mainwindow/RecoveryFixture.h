#pragma once
// A window fixture for the recovery copy: copies come 10 ms after an edit, and a window that is
// destroyed without being closed stands for a process that ended without a clean exit.

#include "DocumentSession.h"
#include "RecoveryFile.h"
#include "RecoveryKeeper.h"
#include "WindowFixture.h"
#include "model/CommandExecutor.h"

#include <QDir>

#include <chrono>

class Recovery : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    form->session().recovery().setDelay(std::chrono::milliseconds(10));
  }

  QString copyFolder() const { return stateDir() + "/jmq-editor"; }
  QStringList copies() const { return QDir(copyFolder()).entryList({"*.copy"}, QDir::Files); }
  RecoveryCopy onlyCopy() const {
    EXPECT_EQ(copies().size(), 1);
    return copies().isEmpty() ? RecoveryCopy{} : readRecoveryFile(copyFolder() + '/' + copies()[0]);
  }
  // Edits the unmodified document of `window` and waits for its copy.
  void editAndWaitForTheCopy(TForm1 &window, const std::string &text) {
    const auto before = copies().size();
    CommandExecutor(modelOf(window)).typeText(text);
    ASSERT_TRUE(waitUntil([&] { return copies().size() == before + 1; }));
  }
  // A first start with no copies about.
  void startAfresh() {
    form.reset();
    QDir(copyFolder()).removeRecursively();
    form = makeWindow();
    form->session().recovery().setDelay(std::chrono::milliseconds(10));
  }
  // The process of `form` ends without a clean exit, and the program is started again.
  void killAndStartAgain(const QStringList &arguments) {
    form.reset();
    form = makeWindow();
    form->session().recovery().setDelay(std::chrono::milliseconds(10));
    form->FormCreate(arguments);
  }
};

