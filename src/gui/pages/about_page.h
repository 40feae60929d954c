#pragma once

#include <QWidget>

namespace ostrel::gui {

// The page registered for the "About" tab. Clicking that tab opens the About menu instead of
// showing a page, so this hint is built like every page but normally never seen.
class AboutPage final : public QWidget {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* parent);
};

}  // namespace ostrel::gui
