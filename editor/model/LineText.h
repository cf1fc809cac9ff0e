#pragma once
// Character-level helpers on one line of text: screen columns with tabs expanded,
// word boundaries and leading blanks. Columns are counted from 1 like BufferCoord.

#include <string_view>

namespace codepage {
class CodePage;
}

// The editor's tab width: a tab reaches to the next multiple of 8 screen columns.
inline constexpr int kTabWidth = 8;

// The screen column (counted from 1) at which character column `charX` of `line` is
// shown, with each tab reaching to the next multiple of `tabWidth`. A column past the
// end of the line counts one screen column per character column beyond the end.
int displayColumn(std::string_view line, int charX, int tabWidth = kTabWidth);

// The character column shown at screen column `displayX` (counted from 1). A screen
// column inside a tab gives the tab's own column; past the end of the line the result
// goes on one character column per screen column.
int charColumn(std::string_view line, int displayX, int tabWidth = kTabWidth);

// The screen width of the whole line (tabs expanded).
int displayWidth(std::string_view line, int tabWidth = kTabWidth);

// Word characters: letters (with the marks that belong to them) and digits of the code page
// the line is written in, and the underscore. A run of them is one word, but where the script
// writes no spaces between words (Thai): there the run holds several, which the script's rules
// find (codepage::wordStartsWithinRuns). No word starts at a mark: it belongs to the letter
// before it.
bool isWordChar(char ch, const codepage::CodePage &codePage);

// Number of blanks and tabs at the start of the line.
int leadingBlankCount(std::string_view line);

// The start (character column) of the next word after column `x`, or 0 when the line has
// none; and the start of the word that begins before `x`, or 0 when there is none.
int nextWordStart(std::string_view line, int x, const codepage::CodePage &codePage);
int previousWordStart(std::string_view line, int x, const codepage::CodePage &codePage);

// The word that holds the character at 0-based `index`: its first index and the index past its
// end; an empty range at `index` when the character is no word character.
struct WordRange {
  int start, end;
};
WordRange wordAround(std::string_view line, int index, const codepage::CodePage &codePage);
