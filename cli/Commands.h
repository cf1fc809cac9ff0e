#pragma once
// The commands of jmq. Each returns its exit code or throws CliFailure.

#include "Arguments.h"
#include "CliFailure.h"

ExitCode runDump(const Invocation &inv);
ExitCode runBuild(const Invocation &inv);
ExitCode runCheck(const Invocation &inv);

class TableReader;
// Says on standard error which of the table's entries would change if it were written again.
void warnAboutChanges(const TableReader &reader);
