#pragma once
// The editor's key table: which key with which shift state runs which command.
// Keys are the virtual-key codes of KeyCodes.h; the view maps its toolkit's keys to these codes.

#include "EditorTypes.h"
#include "KeyCodes.h"

#include <cstdint>
#include <optional>

// The command bound to a key with exactly this shift state, or nothing when no row of the
// table holds it. The table has 79 rows and no key with the same shift state twice.
std::optional<ctl::EditorCommand> findKeystroke(std::uint16_t key, ctl::TShiftState shift);
