#pragma once

#include <QString>

// Paints the shipped images as the workbench looks them up below its installation `folder`:
// "start.png" and "little logo.png" in it, "logo_bg.jpg" and "about_ostrel_crypto.png" in
// its "system_resource" folder. Returns false, after printing why, when a file cannot be
// written.
bool write_artwork(const QString& folder);

// The product's icon painted at each size of the desktop's icon theme, as
// "{size}x{size}/apps/ostreldravik.png" below `folder` (16 to 512 pixels).
bool write_desktop_icons(const QString& folder);
