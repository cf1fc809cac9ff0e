#pragma once
// jmq diff OLD NEW: two tables compared entry by entry, by name.

#include "Arguments.h"
#include "CliFailure.h"

// Prints what NEW added, removed, changed and moved against OLD. ExitCode::Success when they
// hold the same entries in the same order, CheckFailed when they differ, unless git called it
// as its external diff, which takes any exit but 0 for a failure.
ExitCode runDiff(const Invocation &inv);
