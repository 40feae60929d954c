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

// The picture to be shown `size` logical pixels large on a screen of `device_pixel_ratio`:
// resampled from the full-size artwork to that many device pixels and marked with the ratio,
// so it is sharp at a scale factor of 2 and drawn `size` large by a painter or a label.
QImage lanczos_scaled_for_screen(const QImage& source, QSize size, qreal device_pixel_ratio);

}  // namespace ostrel::gui
