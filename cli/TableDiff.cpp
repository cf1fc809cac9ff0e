#include "TableDiff.h"

#include "OutputBuffer.h"
#include "TableEntries.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr std::uint32_t kNone = TableEntries::kNone;

// git calls an external diff with: path old-file old-hex old-mode new-file new-hex new-mode.
constexpr std::size_t kGitArguments = 7;

// Marks the entries of NEW that kept their place: the longest run of common entries whose order
// is the same in both tables (found in n log n by patience sorting). Every other common entry
// is reported as moved; fewer moves cannot explain the new order.
std::vector<bool> keptInPlace(const std::vector<std::uint32_t> &oldOfNew) {
  std::vector<std::uint32_t> tails; // the new index that ends the best run of each length
  std::vector<std::uint32_t> before(oldOfNew.size(), kNone); // the entry before it in that run
  for (std::uint32_t j = 0; j < oldOfNew.size(); ++j) {
    if (oldOfNew[j] == kNone) continue;
    const auto endsBefore = [&oldOfNew](std::uint32_t tail, std::uint32_t old) { return oldOfNew[tail] < old; };
    const auto at = std::lower_bound(tails.begin(), tails.end(), oldOfNew[j], endsBefore);
    if (at != tails.begin()) before[j] = *(at - 1);
    if (at == tails.end())
      tails.push_back(j);
    else
      *at = j;
  }
  std::vector<bool> kept(oldOfNew.size(), false);
  for (std::uint32_t j = tails.empty() ? kNone : tails.back(); j != kNone; j = before[j]) kept[j] = true;
  return kept;
}

class DiffPrinter {
public:
  DiffPrinter(const TableEntries &oldTable, const TableEntries &newTable, const std::string &oldLabel,
              const std::string &newLabel)
      : m_old(oldTable), m_new(newTable), m_out(STDOUT_FILENO, "standard output") {
    m_header = "--- " + oldLabel + "\n+++ " + newLabel + "\n";
  }

  // Walks NEW in order; entries that OLD alone holds are said where they stood, before the next
  // entry that kept its place.
  bool print() {
    const std::vector<std::uint32_t> newOfOld = m_old.partnersIn(m_new);
    const std::vector<std::uint32_t> oldOfNew = m_new.partnersIn(m_old);
    const std::vector<bool> kept = keptInPlace(oldOfNew);
    std::size_t nextOld = 0;
    const auto removedUpTo = [&](std::size_t end) {
      for (; nextOld < end; ++nextOld)
        if (newOfOld[nextOld] == kNone) say("removed ", m_old, nextOld);
    };
    for (std::size_t j = 0; j < m_new.size(); ++j) {
      const std::uint32_t i = oldOfNew[j];
      if (i == kNone) {
        say("added   ", m_new, j);
        continue;
      }
      if (kept[j]) removedUpTo(i + 1);
      if (!kept[j]) say("moved   ", m_new, j);
      if (m_old[i].text != m_new[j].text) {
        say("changed ", m_old, i);
        say("     to ", m_new, j);
      }
    }
    removedUpTo(m_old.size());
    m_out.flush();
    return m_different;
  }

private:
  void say(const char *what, const TableEntries &table, std::size_t entry) {
    if (!m_different) m_out.text() += m_header;
    m_different = true;
    m_out.text() += what;
    table.appendLine(m_out.text(), entry);
    m_out.text().push_back('\n');
    m_out.flushIfFull();
  }

  const TableEntries &m_old, &m_new;
  OutputBuffer m_out;
  std::string m_header;
  bool m_different = false;
};

} // namespace

ExitCode runDiff(const Invocation &inv) {
  const bool fromGit = inv.files.size() == kGitArguments;
  const std::string &oldFile = fromGit ? inv.files[1] : inv.files[0];
  const std::string &newFile = fromGit ? inv.files[4] : inv.files[1];
  const TableEntries oldTable = TableEntries::read(oldFile, inv, LineBreaks::Refused);
  const TableEntries newTable = TableEntries::read(newFile, inv, LineBreaks::Refused);
  const std::string oldLabel = fromGit ? "a/" + inv.files[0] : oldTable.fileName();
  const std::string newLabel = fromGit ? "b/" + inv.files[0] : newTable.fileName();
  const bool different = DiffPrinter(oldTable, newTable, oldLabel, newLabel).print();
  if (fromGit || !different) return ExitCode::Success;
  return ExitCode::CheckFailed;
}
