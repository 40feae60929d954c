#pragma once

#include <cstdio>

namespace ostrel::gui {

// "--check-installation": the files the window shows from its installation folder (the splash,
// the icon, the header background, the About picture, the manual), each printed as
// "found: {path}" or "missing: {name}", the way the window looks them up. Returns 0 when every
// one is found, 1 otherwise. Needs a QCoreApplication.
int check_installation(std::FILE* out);

}  // namespace ostrel::gui
