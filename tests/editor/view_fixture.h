#pragma once
// A shown, focused editor on the offscreen platform, with a few helpers to point at text.

#include "LinesOf.h"
#include "TSynEdit.h"
#include "model/CommandExecutor.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(700, 320);
    editor = new TSynEdit(window.get());
    editor->setGeometry(0, 0, 700, 320);
    window->show();
    QApplication::setActiveWindow(window.get());
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::clipboard()->clear();
  }

  void TearDown() override { window.reset(); }

  void setLines(std::vector<std::string> lines) {
    editor->model().buffer().setLines(std::move(lines));
    QApplication::processEvents();
  }

  // The viewport point at the left edge of a character cell, half-way down its line.
  QPoint cellPoint(BufferCoord pos) const {
    const QRect cell = editor->cellRect(pos);
    return QPoint(cell.left(), cell.center().y());
  }

  QWidget *viewport() const { return editor->viewport(); }
  EditorModel &model() const { return editor->model(); }

  std::unique_ptr<QWidget> window;
  TSynEdit *editor = nullptr;
};
