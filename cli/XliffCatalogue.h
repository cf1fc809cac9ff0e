#pragma once
// Catalogues in XLIFF 1.2, read and written through libxml2: the version that the common
// translation tools all read. libxml2 rather than Qt's XML classes, so that jmq stays free of Qt.

#include "Catalogue.h"

#include <string>

// One trans-unit per message: id the entry's name (made unique with "#2", "#3", ... for a name
// that several messages share, the name then kept in resname), source, and target with its state.
// Obsolete messages are left out: XLIFF has no place for them. Throws CatalogueError naming the
// entry when a text holds a character that XML cannot hold (a control character).
std::string writeXliff(const Catalogue &catalogue);

// The trans-units of the XLIFF text `text` read from `name`: resname or else id as the name; a
// target with a needs-review state is Fuzzy, an empty one or one with state new or
// needs-translation Untranslated. Throws CatalogueError with the line of the first thing that
// is not well-formed XML or not XLIFF 1.2.
Catalogue readXliff(const std::string &text, const std::string &name);
