#pragma once
// What export and import share about tables: the code pages of both sides, and the entries as
// UTF-8 names and texts.

#include "Arguments.h"
#include "Catalogue.h"
#include "codepage.h"

#include <string>
#include <string_view>
#include <vector>

class TableReader;

// The source table's code page: --source-codepage when given, else --codepage, else the default.
const codepage::CodePage &sourceCodePage(const Invocation &inv, const TableReader &source);
// The translation table's code page: --codepage, or the one guessed from its texts.
const codepage::CodePage &translationCodePage(const Invocation &inv, const TableReader &translation);

// Throws CliFailure for the first entry whose name or text holds a line break: no catalogue
// line and no table line can be made of it.
void refuseLineBreaks(const TableReader &reader);

// An entry's name and text in UTF-8, kept in `texts`.
struct Utf8Entry {
  std::string_view name, text;
};
std::vector<Utf8Entry> utf8Entries(const TableReader &reader, const codepage::CodePage &page, TextStore &texts);

// The format a catalogue file is in: --format, else its name's extension, else (a name without
// a known one, or standard input) its first character: "<" for XLIFF.
enum class Format { Po, Xliff };
Format catalogueFormat(CatalogueFormat chosen, const std::string &name, std::string_view text = {});
// Whether the catalogue named so is a PO template (.pot), whose translations are all empty.
bool isTemplateName(const std::string &name);
