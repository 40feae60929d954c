#pragma once

#include <QString>

// Paints the shipped images as the workbench looks them up below its installation `folder`:
// "start.png" and "little logo.png" in it, "logo_bg.jpg" and "about_ostrel_crypto.png" in
// its "system_resource" folder. Returns false, after printing why, when a file cannot be
// written.
bool write_artwork(const QString& folder);
