/*
 * Shows a startup image in a frameless window and blocks until its time is up or the user
 * dismisses it. The image is checked, decoded and shrunk if too large for the screen before the
 * window is built. A polling loop then delivers events by hand, and the input handlers only set a
 * flag that this loop reads.
 */
#include "gui/app/splash.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWidget>

#include "gui/widgets/diagnostics.h"
#include "gui/widgets/lanczos.h"

namespace ostrel::gui {
namespace {

constexpr int SPLASH_DURATION_MS = 1500;
constexpr int SPLASH_POLL_MS = 10;

class SplashWindow final : public QWidget {
public:
    explicit SplashWindow(QImage image)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), image_(std::move(image)) {
        setWindowTitle(QStringLiteral("启动画面"));
        // Tells Qt not to clear the background, which holds because paintEvent fills the whole
        // window; the white also shows through transparent parts of the image.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(image_.size());
        setFocusPolicy(Qt::StrongFocus);
    }

    bool dismissed() const { return dismissed_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, image_);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) dismissed_ = true;
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) dismissed_ = true;
    }

private:
    QImage image_;
    bool dismissed_ = false;
};

}  // namespace

// Keeps the image within 80% of the screen each way and never enlarges it. On a 1920x1080 screen
// the bounds are 1536x864, so a 3072x1000 image gets scale min(0.5, 0.864) = 0.5 and becomes
// 1536x500.
QSize splash_image_size(QSize image, QSize screen) {
    const int bound_width = static_cast<int>(screen.width() * 0.8);
    const int bound_height = static_cast<int>(screen.height() * 0.8);
    if (image.width() <= bound_width && image.height() <= bound_height) return image;
    const double scale = std::min(static_cast<double>(bound_width) / image.width(),
                                  static_cast<double>(bound_height) / image.height());
    return {static_cast<int>(image.width() * scale), static_cast<int>(image.height() * scale)};
}

// Centres the window: 1536x500 on 1920x1080 lands at (192, 290).
QPoint splash_position(QSize shown, QSize screen) {
    return {(screen.width() - shown.width()) / 2, (screen.height() - shown.height()) / 2};
}

SplashOutcome show_startup_image(const QString& image_path, QSize screen) {
    try {
        if (!QFileInfo(image_path).isFile()) {
            print_diagnostic(QStringLiteral("启动图片不存在: %1").arg(image_path));
            return SplashOutcome::NotShown;
        }
        QImage image(image_path);
        if (image.isNull()) {
            print_diagnostic(QStringLiteral("启动图片无法解码: %1").arg(image_path));
            return SplashOutcome::NotShown;
        }
        const QSize shown = splash_image_size(image.size(), screen);
        // Resampling is skipped when the size is unchanged.
        if (shown != image.size()) image = lanczos_scaled(image, shown);

        SplashWindow window(image);
        window.move(splash_position(shown, screen));
        window.show();
        window.raise();
        window.activateWindow();
        // Gives the window a chance to paint before the clock starts.
        QCoreApplication::processEvents();

        QElapsedTimer clock;
        clock.start();
        // Events reach the window only through processEvents while this function holds the thread.
        // The sleep keeps the loop from spinning, at the cost of noticing a key or click up to
        // about 10 ms late. A window closed by other means ends the loop as well, and counts as
        // Elapsed because no dismissal was recorded.
        while (clock.elapsed() < SPLASH_DURATION_MS && !window.dismissed() && window.isVisible()) {
            QCoreApplication::processEvents();
            QThread::msleep(SPLASH_POLL_MS);
        }
        const SplashOutcome outcome = window.dismissed() ? SplashOutcome::Dismissed : SplashOutcome::Elapsed;
        window.hide();
        // Lets the hiding take effect before control returns to the caller.
        QCoreApplication::processEvents();
        print_diagnostic(QStringLiteral("启动画面结束，显示主窗口"));
        return outcome;
    } catch (const std::exception& error) {
        print_diagnostic(QStringLiteral("启动画面出错: %1").arg(QString::fromUtf8(error.what())));
        return SplashOutcome::NotShown;
    }
}

}  // namespace ostrel::gui
