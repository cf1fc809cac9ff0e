#pragma once
// jmq run as a user runs it, its exit code, standard output and standard error collected, in a
// fixture with a folder of its own for the files.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

struct Result {
  int code = -1;
  std::string out, err;
};

inline Result jmq(const QStringList &args, const std::string &input = {}, const QString &outputFile = {}) {
  QProcess process;
  if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
  process.start(QStringLiteral(JMQ_EXECUTABLE), args);
  if (!process.waitForStarted()) return {};
  process.write(input.data(), static_cast<qint64>(input.size()));
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return {};
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

class Cli : public ::testing::Test {
protected:
  QString path(const char *name) const { return m_dir.filePath(name); }

  void put(const char *name, const std::string &bytes) const {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
  }

  std::string get(const char *name) const {
    QFile f(path(name));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }

  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

private:
  QTemporaryDir m_dir;
};
