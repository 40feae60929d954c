#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

namespace ostrel::gui {

// Size the splash picture is shown at: scaled down (never up) to fit 80 % of the screen.
QSize splash_image_size(QSize image, QSize screen);

// Top-left corner that centres the splash on the screen.
QPoint splash_position(QSize shown, QSize screen);

enum class SplashOutcome { NotShown, Elapsed, Dismissed };

// Shows the picture borderless and on top for 1.5 s, or until Escape or a left click, and
// returns once the splash is gone. Runs before the event loop, so it processes its own events.
// Never fails: a missing or undecodable picture only prints a diagnostic line.
SplashOutcome show_startup_image(const QString& image_path, QSize screen);

}  // namespace ostrel::gui
