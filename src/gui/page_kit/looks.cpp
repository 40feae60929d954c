#include "gui/page_kit/looks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace ostrel::gui {
namespace {

// Families that carry Chinese glyphs on each platform, best first: Windows before Vista has
// no "DengXian", macOS never has it, Linux has whichever CJK family is installed.
const QStringList FONT_FALLBACKS = {
    "Microsoft YaHei", "SimHei",                      // Windows
    "PingFang SC", "Hiragino Sans GB", "Heiti SC",    // macOS
    "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC", "Droid Sans Fallback",
};

void install_font_substitutions() {
    static const bool installed = [] {
        QFont::insertSubstitutions(FONT_FAMILY, FONT_FALLBACKS);
        return true;
    }();
    (void)installed;
}

// Widgets choose their rules with the "look" property (set_look) or, for any input that
// takes the focus ring, with the "focus_border" property (add_focus_border_effect).
QString style_sheet() {
    using namespace colours;
    return QString(R"(
*[look="hex_field"] {
  background: %1; color: %6; border: 1px solid %4; padding: 6px 5px;
}
*[look="hex_field"]:focus, *[focus_border="true"]:focus { border: 1px solid %5; }
*[look="hex_field"]:disabled { background: %2; }
*[look="key_field"] { background: %7; color: %6; border: 1px solid %4; padding: 6px 5px; }
*[focus_border="true"] { border: 1px solid %4; }
*[look="result_box"] {
  background: %2; color: %6; border: 1px solid %4; padding: 6px 5px;
}
*[look="result_box"]:focus { border: 1px solid %5; }
*[look="hex_field"][stale="true"], *[look="result_box"][stale="true"] { color: %12; }
*[look="section_title"] { background: %3; color: %6; padding-left: 10px; }
*[look="counter"] { background: %7; color: %8; }
*[look="caption"] { background: %7; color: %6; }
*[look="value"] { color: %9; }
*[look="good_outcome"] { color: %10; }
*[look="bad_outcome"] { color: %11; }
)")
        .arg(INPUT_BACKGROUND, RESULT_BACKGROUND, SECTION_TITLE_BACKGROUND, FIELD_RING, FOCUS_RING,
             TEXT, BACKGROUND, SECONDARY_TEXT, VALUE_TEXT)
        .arg(GOOD_OUTCOME, BAD_OUTCOME, STALE_TEXT);
}

// The style's own light palette with the workbench's white: every role is set, so a dark desktop
// palette never pairs its light text with one of the workbench's light backgrounds.
QPalette light_palette() {
    QPalette palette = QApplication::style()->standardPalette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, QColor(colours::BACKGROUND));
        palette.setColor(group, QPalette::WindowText, QColor(colours::TEXT));
        palette.setColor(group, QPalette::Base, QColor(colours::BACKGROUND));
        palette.setColor(group, QPalette::Text, QColor(colours::TEXT));
    }
    return palette;
}

}  // namespace

QFont ui_font(int points, bool bold) {
    install_font_substitutions();
    QFont font(FONT_FAMILY, points);
    font.setBold(bold);
    return font;
}

int width_in_characters(const QFont& font, int characters) {
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * characters + 6;
}

void apply_looks(QApplication& app) {
    install_font_substitutions();
    QApplication::setFont(ui_font());
    QApplication::setPalette(light_palette());
    app.setStyleSheet(style_sheet());
}

void paint_white(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(colours::BACKGROUND));
    palette.setColor(QPalette::WindowText, QColor(colours::TEXT));
    widget->setPalette(palette);
}

void set_look(QWidget* widget, const char* look) {
    widget->setProperty("look", QString::fromLatin1(look));
    refresh_style(widget);
}

void refresh_style(QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_WState_Polished)) return;  // styled when first shown
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace ostrel::gui
