#pragma once
// jmq export and jmq import: a table as a translation catalogue, and a catalogue's translations
// back into a table.

#include "Arguments.h"
#include "CliFailure.h"

ExitCode runExport(const Invocation &inv);
ExitCode runImport(const Invocation &inv);
