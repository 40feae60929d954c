#include "gui/app/window_geometry.h"

#include <QRegularExpression>

#include "gui/widgets/diagnostics.h"

namespace ostrel::gui {
namespace {

const QRegularExpression& geometry_pattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([0-9]+)x([0-9]+)(?:\+(-?[0-9]+)\+(-?[0-9]+))?)"));
    return pattern;
}

}  // namespace

std::optional<WindowGeometry> parse_window_geometry(const QString& text) {
    const QRegularExpressionMatch match = geometry_pattern().match(text);
    if (!match.hasMatch() || match.capturedLength(0) != text.size()) return std::nullopt;
    bool ok_w = false, ok_h = false;
    WindowGeometry geometry{QSize(match.captured(1).toInt(&ok_w), match.captured(2).toInt(&ok_h)), std::nullopt};
    if (!ok_w || !ok_h) return std::nullopt;
    if (match.hasCaptured(3)) {
        bool ok_x = false, ok_y = false;
        geometry.position = QPoint(match.captured(3).toInt(&ok_x), match.captured(4).toInt(&ok_y));
        if (!ok_x || !ok_y) return std::nullopt;
    }
    return geometry;
}

bool validate_geometry(const QString& text, QSize screen) {
    const QRegularExpressionMatch match = geometry_pattern().match(text);
    if (!match.hasMatch()) {
        print_diagnostic(QStringLiteral("窗口几何格式无效: %1").arg(text));
        return false;
    }
    // Digits beyond the range of an integer are out of any screen's range as well.
    const double width = match.captured(1).toDouble();
    const double height = match.captured(2).toDouble();
    if (width < 200 || height < 200) {
        print_diagnostic(QStringLiteral("窗口尺寸过小: %1").arg(text));
        return false;
    }
    if (width > 1.2 * screen.width() || height > 1.2 * screen.height()) {
        print_diagnostic(QStringLiteral("窗口尺寸过大: %1 (屏幕 %2x%3)").arg(text).arg(screen.width()).arg(screen.height()));
        return false;
    }
    if (match.hasCaptured(3)) {
        constexpr double minimum_visible = 100;
        const double x = match.captured(3).toDouble();
        const double y = match.captured(4).toDouble();
        if (x < -width + minimum_visible || x > screen.width() - minimum_visible) {
            print_diagnostic(QStringLiteral("窗口水平位置超出屏幕: %1").arg(text));
            return false;
        }
        if (y < -height + minimum_visible || y > screen.height() - minimum_visible) {
            print_diagnostic(QStringLiteral("窗口垂直位置超出屏幕: %1").arg(text));
            return false;
        }
    }
    return true;
}

QPoint centred_position(QSize window, QSize screen) {
    // Sizes are never negative, so integer division rounds down here.
    return {screen.width() / 2 - window.width() / 2, screen.height() / 2 - window.height() / 2};
}

QString geometry_text(QSize size, QPoint position) {
    return QStringLiteral("%1x%2+%3+%4").arg(size.width()).arg(size.height()).arg(position.x()).arg(position.y());
}

}  // namespace ostrel::gui
