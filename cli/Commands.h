#pragma once
// The commands of jmq. Each returns its exit code or throws CliFailure.

#include "Arguments.h"
#include "CliFailure.h"

ExitCode runDump(const Invocation &inv);
ExitCode runBuild(const Invocation &inv);
ExitCode runCheck(const Invocation &inv);
