#include "TableMerge.h"

#include "AtomicWrite.h"
#include "OutputBuffer.h"
#include "TableEntries.h"
#include "TableFile.h"
#include "TableWriter.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <unistd.h>

// How the merge orders the result: OURS's entries in OURS's order (git keeps OURS as the file
// the merge goes into); an entry that only THEIRS holds goes right after the entry before it in
// THEIRS that OURS holds too (or first, when there is none). A move made in THEIRS alone is not
// taken: moves on both sides could contradict each other, and what the merge must keep is the
// text under each name.
//
// A conflict is written as two entries of its name whose texts begin with a marker ending in
// "]": the entry line "[NAME] <<<<<<< ours] TEXT" then has a name of more than 8 characters,
// which the check refuses, so the window lists both lines and nothing can be saved until the
// user has kept one side's text (by removing its marker) and deleted the other line.

namespace {

constexpr std::uint32_t kNone = TableEntries::kNone;
// Room for the second entry of this many conflicts, before the result must grow.
constexpr std::size_t kReservedConflicts = 64;
constexpr std::string_view kOursMarker = "<<<<<<< ours] ";
constexpr std::string_view kTheirsMarker = ">>>>>>> theirs] ";
constexpr std::string_view kOursRemoved = "<<<<<<< ours removed it]";
constexpr std::string_view kTheirsRemoved = ">>>>>>> theirs removed it]";

// One entry as the three tables hold it: an index in each, or kNone where it is missing.
struct Sides {
  std::uint32_t base, ours, theirs;
};

std::vector<std::uint32_t> inverse(const std::vector<std::uint32_t> &partners, std::size_t size) {
  std::vector<std::uint32_t> back(size, kNone);
  for (std::uint32_t i = 0; i < partners.size(); ++i)
    if (partners[i] != kNone) back[partners[i]] = i;
  return back;
}

class Merge {
public:
  Merge(const TableEntries &base, const TableEntries &ours, const TableEntries &theirs)
      : m_base(base), m_ours(ours), m_theirs(theirs) {}

  void run() {
    const std::vector<std::uint32_t> oursInBase = m_ours.partnersIn(m_base);
    const std::vector<std::uint32_t> oursInTheirs = m_ours.partnersIn(m_theirs);
    const std::vector<std::uint32_t> theirsInBase = m_theirs.partnersIn(m_base);
    const std::vector<std::uint32_t> theirsInOurs = inverse(oursInTheirs, m_theirs.size());

    // THEIRS's own entries by the OURS entry they follow (kNone: before the first), in
    // THEIRS's order among those that follow the same one.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> after;
    std::uint32_t anchor = kNone;
    for (std::uint32_t j = 0; j < m_theirs.size(); ++j) {
      if (theirsInOurs[j] != kNone)
        anchor = theirsInOurs[j];
      else
        after.emplace_back(anchor, j);
    }
    const auto place = [](std::uint32_t ours) { return ours == kNone ? 0 : std::uint64_t{ours} + 1; };
    std::stable_sort(after.begin(), after.end(),
                     [&place](const auto &a, const auto &b) { return place(a.first) < place(b.first); });

    m_result.reserve(m_ours.size() + after.size() + 2 * kReservedConflicts);
    auto next = after.begin();
    const auto theirsAfter = [&](std::uint32_t ours) {
      for (; next != after.end() && next->first == ours; ++next)
        take({theirsInBase[next->second], kNone, next->second});
    };
    theirsAfter(kNone);
    for (std::uint32_t i = 0; i < m_ours.size(); ++i) {
      take({oursInBase[i], i, oursInTheirs[i]});
      theirsAfter(i);
    }
  }

  std::span<const TableEntry> result() const { return m_result; }
  const std::vector<Sides> &conflicts() const { return m_conflicts; }

private:
  std::optional<std::string_view> text(const TableEntries &table, std::uint32_t i) const {
    if (i == kNone) return std::nullopt;
    return table[i].text;
  }

  // The entry's text in the result, or nothing when it is removed; a conflict otherwise.
  void take(const Sides &sides) {
    const auto base = text(m_base, sides.base), ours = text(m_ours, sides.ours), theirs = text(m_theirs, sides.theirs);
    const std::string_view name = sides.ours != kNone ? m_ours[sides.ours].name : m_theirs[sides.theirs].name;
    // The same on both sides (both removed it, or made the same change), or changed on one side.
    if (ours == theirs || ours == base || theirs == base) {
      const auto merged = ours == base ? theirs : ours;
      if (merged) m_result.push_back({name, *merged});
      return;
    }
    m_conflicts.push_back(sides);
    m_result.push_back({name, marked(kOursMarker, kOursRemoved, ours)});
    m_result.push_back({name, marked(kTheirsMarker, kTheirsRemoved, theirs)});
  }

  std::string_view marked(std::string_view marker, std::string_view removed, std::optional<std::string_view> text) {
    if (!text) return removed;
    return m_markedTexts.emplace_back(std::string(marker).append(*text));
  }

  const TableEntries &m_base, &m_ours, &m_theirs;
  std::vector<TableEntry> m_result;
  std::deque<std::string> m_markedTexts; // a deque: the result's views stay where they point
  std::vector<Sides> m_conflicts;
};

void appendSide(std::string &out, const char *label, const TableEntries &table, std::uint32_t i) {
  out += label;
  if (i == kNone)
    out += "none";
  else
    table.appendLine(out, i);
  out += '\n';
}

// Each conflict with the three tables' lines of its entry ("none" where a table lacks it).
void sayConflicts(const Merge &merge, const TableEntries &base, const TableEntries &ours, const TableEntries &theirs,
                  const std::string &output) {
  OutputBuffer err(STDERR_FILENO, "standard error");
  for (const Sides &sides : merge.conflicts()) {
    const std::string_view name = sides.ours != kNone ? ours[sides.ours].name : theirs[sides.theirs].name;
    err.text() += "jmq: conflict at entry ";
    err.text().append(name).push_back('\n');
    appendSide(err.text(), "  base:   ", base, sides.base);
    appendSide(err.text(), "  ours:   ", ours, sides.ours);
    appendSide(err.text(), "  theirs: ", theirs, sides.theirs);
    err.flushIfFull();
  }
  err.text() += "jmq: " + std::to_string(merge.conflicts().size()) + " conflicting entries; " + output +
                " holds both texts of each in lines that the check refuses\n";
  err.flush();
}

} // namespace

ExitCode runMerge(const Invocation &inv) {
  const TableEntries base = TableEntries::read(inv.files[0], inv, LineBreaks::Allowed);
  const TableEntries ours = TableEntries::read(inv.files[1], inv, LineBreaks::Allowed);
  const TableEntries theirs = TableEntries::read(inv.files[2], inv, LineBreaks::Allowed);
  Merge merge(base, ours, theirs);
  merge.run();
  const std::string &output = inv.output.empty() ? inv.files[1] : inv.output;
  std::string image;
  try {
    image = buildTable(merge.result());
  } catch (const TableError &error) {
    throw CliFailure(output + ": " + error.what());
  }
  writeFileAtomically(output, image, SpecialTarget::WriteThrough);
  if (merge.conflicts().empty()) return ExitCode::Success;
  sayConflicts(merge, base, ours, theirs, output);
  return ExitCode::CheckFailed;
}
