#pragma once

// Lanczos resampling (three lobes), which QImage::scaled does not offer: used wherever a
// shipped picture is shown at another size (splash, page header, product information).

#include <QImage>
#include <QSize>

namespace ostrel::gui {

// The picture resampled to exactly `size`, proportions not kept. The result is
// Format_ARGB32_Premultiplied when the source has an alpha channel, Format_RGB32 otherwise.
// An empty size or an empty source gives a null image.
QImage lanczos_scaled(const QImage& source, QSize size);

}  // namespace ostrel::gui
