#pragma once
// jmq merge BASE OURS THEIRS [-o OUT]: a three-way merge of tables by entry name, as git's merge
// driver calls it (`jmq merge %O %A %B`, the result written into OURS).

#include "Arguments.h"
#include "CliFailure.h"

// Writes the merged table to -o OUT, or into OURS. ExitCode::Success without conflicts;
// CheckFailed when entries conflict: each is said on standard error with its three texts, and
// the table written holds both sides' texts at that entry in lines that the check refuses.
ExitCode runMerge(const Invocation &inv);
