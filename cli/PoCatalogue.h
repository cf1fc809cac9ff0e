#pragma once
// Catalogues in gettext's PO format. They are read by gettext's own library: escapes, continued
// strings, flags, comments and obsolete messages exactly as gettext's tools take them. They are
// written here, since the library's writer costs a hundred dumps of the table; what is written
// is only a header and plain messages, one line per string, which gettext's reader takes back
// as they were.

#include "Catalogue.h"

#include <string>

// A template (.pot) leaves every translation empty.
enum class PoKind { Catalogue, Template };

// The PO text of `catalogue`: a header (UTF-8, its language, jmq as the generator), then a
// message per entry with the name as msgctxt, the source text as msgid and the translation as
// msgstr, then the obsolete messages. Throws CatalogueError for a text holding U+0004, which
// gettext's tools refuse.
std::string writePo(const Catalogue &catalogue, PoKind kind);

// The messages of the PO text `text` read from `name`, in its order; the obsolete ones are
// dropped. A message's fuzzy flag makes it Fuzzy, an empty msgstr Untranslated. Throws
// CatalogueError with the line of the first thing gettext's reader refuses, or when the
// catalogue is not in UTF-8.
Catalogue readPo(const std::string &text, const std::string &name);
