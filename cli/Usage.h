#pragma once
// The texts of --help: jmq's own, and each command's.

#include "Arguments.h"

#include <string>

// jmq's usage for Command::Help, else the usage of the command.
std::string usageText(Command command);
