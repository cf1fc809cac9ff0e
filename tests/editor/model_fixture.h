#pragma once
// Shared helpers of the editor model tests: a host that records what it is told and
// holds a clipboard, and a model filled with given lines.

#include "CommandExecutor.h"
#include "EditorHost.h"
#include "EditorModel.h"
#include "LinesOf.h"
#include "SearchReplace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

class FakeHost : public EditorHost {
public:
  void linesSpliced(int index, int removed, int inserted) override { splices.push_back({index, removed, inserted}); }
  void caretMoved() override { ++caretCalls; }
  void selectionChanged() override { ++selectionCalls; }
  void viewScrolled() override { ++scrollCalls; }
  void updateEnded() override { ++updateEndedCalls; }

  void setClipboard(const std::string &bytes, SelectionMode mode) override {
    if (failCopy) throw std::runtime_error("Clipboard copy operation failed");
    clipboard = ClipboardText{bytes, mode};
  }
  std::optional<ClipboardText> clipboardText() override {
    if (failPaste) throw std::runtime_error("Clipboard paste operation failed.");
    return clipboard;
  }

  struct Splice {
    int index;
    int removed;
    int inserted;
    bool operator==(const Splice &) const = default;
  };
  std::vector<Splice> splices;
  int caretCalls = 0;
  int selectionCalls = 0;
  int scrollCalls = 0;
  int updateEndedCalls = 0;
  bool failCopy = false;
  bool failPaste = false;
  std::optional<ClipboardText> clipboard;
};

class ModelTest : public ::testing::Test {
protected:
  ModelTest() { model.setHost(&host); }

  void load(std::initializer_list<const char *> lines) {
    model.buffer().setLines(std::vector<std::string>(lines.begin(), lines.end()));
  }
  void type(std::string_view text) { CommandExecutor(model).typeText(text); }
  void run(ctl::EditorCommand command, int times = 1) {
    for (int i = 0; i < times; ++i) CommandExecutor(model).execute(command);
  }
  std::vector<std::string> text() const { return linesOf(model.buffer()); }
  BufferCoord caret() const { return model.caretXY(); }
  void select(BufferCoord from, BufferCoord to) {
    model.setCaretXY(to);
    model.setSelection(model.clamp(from), model.clamp(to));
  }

  FakeHost host;
  EditorModel model;
};

using Lines = std::vector<std::string>;

// What must hold after every command, on any document: no line holds a line break, and the
// caret and both ends of the selection stand on a line of the text (line 1 when there is
// none) at a column the caret may reach: clamping leaves them where they are.
inline void expectConsistent(const EditorModel &model) {
  for (const std::string &line : linesOf(model.buffer()))
    ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a line holds a line break";
  const int lastLine = std::max(1, model.buffer().count());
  for (const BufferCoord pos : {model.caretXY(), model.blockBegin(), model.blockEnd()}) {
    ASSERT_GE(pos.y, 1);
    ASSERT_LE(pos.y, lastLine);
    ASSERT_EQ(model.clamp(pos), pos);
  }
  // Reading the selection walks its lines: the sanitizers see any step outside the text.
  static_cast<void>(model.selText());
}

// Text written in UTF-8 as bytes of a code page (every character must be one it holds).
inline std::string inCodePage(codepage::Id id, std::string_view utf8) {
  return codepage::CodePage::of(id).fromUtf8(utf8).value();
}

inline void PrintTo(const BufferCoord &c, std::ostream *os) { *os << "(" << c.x << "," << c.y << ")"; }
