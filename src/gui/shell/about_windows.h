#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace ostrel::gui {

// The 16 places of the About picture, in order of preference.
QStringList about_picture_candidates(const QString& working_folder, const QString& installation_folder);

// A candidate decoded for display: transparency composited onto white (grey pictures with
// transparency keep their grey values instead). Null when the file cannot be decoded.
QImage load_about_picture(const QString& path);

// The picture is always scaled to fit 560 × 260, so a small picture is enlarged.
QSize about_picture_size(QSize picture);

// "Info about Ostrel_Dravik": the first loadable candidate, or the product text when none loads.
// A new window owned by `owner` on each call, not modal, centred on a screen of the given size.
QWidget* show_info_about_ostrel_crypto_window(QWidget* owner, QSize screen, const QStringList& candidates);

// "Disclaimer": the disclaimer text, read-only, and a close button. A new window on each call.
QWidget* show_disclaimer_window(QWidget* owner, QSize screen);

}  // namespace ostrel::gui
