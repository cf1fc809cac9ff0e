#pragma once
// The program's icon, for every window of the application.

#include <QIcon>

// The icon at each size that is installed for the desktop (16 to 256 pixels), from pictures
// built into the program, so that the window shows it before the program is installed.
QIcon applicationIcon();
