#include "artwork.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <cstdint>

namespace {

const QColor DEEP_BLUE("#0B3D91");
const QColor BRIGHT_BLUE("#1E88E5");
const QColor PIN_SILVER("#B0BEC5");

// A fixed-seed generator, so the same source always paints the same pictures.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    int next(int bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(bound));
    }

private:
    std::uint32_t state_;
};

QFont sans(int pixels, bool bold = false) {
    QFont font;
    font.setFamilies({"DejaVu Sans", "Segoe UI", "Helvetica Neue", "Arial"});
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont mono(int pixels) {
    QFont font;
    font.setFamilies({"DejaVu Sans Mono", "Consolas", "Menlo", "Courier New"});
    font.setPixelSize(pixels);
    return font;
}

// The product emblem: a security chip with pins on all sides carrying a shield with a keyhole.
void paint_emblem(QPainter& p, const QRectF& box) {
    const double s = box.width();
    const QRectF body = box.adjusted(0.13 * s, 0.13 * s, -0.13 * s, -0.13 * s);

    p.setPen(Qt::NoPen);
    p.setBrush(PIN_SILVER);
    const double pin_w = 0.07 * s;
    for (int i = 0; i < 4; ++i) {
        const double along = body.left() + body.width() * (0.2 + 0.2 * i) - pin_w / 2;
        const double down = body.top() + body.height() * (0.2 + 0.2 * i) - pin_w / 2;
        p.drawRoundedRect(QRectF(along, box.top() + 0.02 * s, pin_w, 0.13 * s), 0.02 * s, 0.02 * s);
        p.drawRoundedRect(QRectF(along, body.bottom() - 0.02 * s, pin_w, 0.13 * s), 0.02 * s, 0.02 * s);
        p.drawRoundedRect(QRectF(box.left() + 0.02 * s, down, 0.13 * s, pin_w), 0.02 * s, 0.02 * s);
        p.drawRoundedRect(QRectF(body.right() - 0.02 * s, down, 0.13 * s, pin_w), 0.02 * s, 0.02 * s);
    }

    QLinearGradient chip(body.topLeft(), body.bottomRight());
    chip.setColorAt(0, BRIGHT_BLUE);
    chip.setColorAt(1, DEEP_BLUE);
    p.setBrush(chip);
    p.drawRoundedRect(body, 0.12 * s, 0.12 * s);

    // Shield.
    const double cx = body.center().x();
    const double top = body.top() + 0.16 * body.height();
    const double half = 0.27 * body.width();
    const double shoulder = top + 0.36 * body.height();
    const double tip = body.bottom() - 0.12 * body.height();
    QPainterPath shield;
    shield.moveTo(cx, top);
    shield.cubicTo(cx + 0.5 * half, top + 0.08 * s, cx + half, top + 0.06 * s, cx + half, top + 0.06 * s);
    shield.lineTo(cx + half, shoulder);
    shield.cubicTo(cx + half, shoulder + 0.16 * s, cx + 0.35 * half, tip - 0.05 * s, cx, tip);
    shield.cubicTo(cx - 0.35 * half, tip - 0.05 * s, cx - half, shoulder + 0.16 * s, cx - half, shoulder);
    shield.lineTo(cx - half, top + 0.06 * s);
    shield.cubicTo(cx - half, top + 0.06 * s, cx - 0.5 * half, top + 0.08 * s, cx, top);
    p.setBrush(Qt::white);
    p.drawPath(shield);

    // Keyhole.
    const double hole_y = top + 0.42 * (tip - top);
    const double radius = 0.075 * s;
    p.setBrush(DEEP_BLUE);
    p.drawEllipse(QPointF(cx, hole_y), radius, radius);
    QPainterPath slot;
    slot.moveTo(cx - 0.4 * radius, hole_y);
    slot.lineTo(cx + 0.4 * radius, hole_y);
    slot.lineTo(cx + 0.75 * radius, hole_y + 2.6 * radius);
    slot.lineTo(cx - 0.75 * radius, hole_y + 2.6 * radius);
    slot.closeSubpath();
    p.drawPath(slot);
}

// Right-angled circuit traces with round pads, scattered over `area`.
void paint_traces(QPainter& p, const QRectF& area, const QColor& colour, int count, std::uint32_t seed) {
    Scatter scatter(seed);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        QPointF point(area.left() + scatter.next(static_cast<int>(area.width())),
                      area.top() + scatter.next(static_cast<int>(area.height())));
        QPainterPath trace(point);
        const int turns = 2 + scatter.next(3);
        for (int t = 0; t < turns; ++t) {
            const double length = 20 + scatter.next(60);
            const bool across = (t % 2) == 0;
            const double sign = scatter.next(2) == 0 ? -1.0 : 1.0;
            point += across ? QPointF(sign * length, 0) : QPointF(0, sign * length * 0.6);
            trace.lineTo(point);
        }
        p.setPen(QPen(colour, 1.4));
        p.drawPath(trace);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(trace.elementAt(0), 2.8, 2.8);
        p.drawEllipse(point, 2.8, 2.8);
        p.setBrush(Qt::NoBrush);
    }
}

void paint_hex_rain(QPainter& p, const QRectF& area, const QColor& colour, int size, std::uint32_t seed) {
    Scatter scatter(seed);
    p.setFont(mono(size));
    p.setPen(colour);
    static const char* digits = "0123456789ABCDEF";
    for (double y = area.top() + size; y < area.bottom(); y += size * 1.6) {
        QString row;
        for (double x = area.left(); x < area.right(); x += size * 1.9) {
            row += QChar(digits[scatter.next(16)]);
            row += QChar(digits[scatter.next(16)]);
            row += ' ';
        }
        p.drawText(QPointF(area.left(), y), row);
    }
}

QImage splash() {
    QImage image(720, 405, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 720, 405);
    sky.setColorAt(0, QColor("#0A1F44"));
    sky.setColorAt(1, QColor("#0E6BA8"));
    p.fillRect(image.rect(), sky);
    paint_hex_rain(p, QRectF(380, 0, 340, 405), QColor(255, 255, 255, 22), 13, 7);
    paint_traces(p, QRectF(0, 0, 720, 405), QColor(255, 255, 255, 40), 26, 11);

    QRadialGradient glow(QPointF(150, 200), 150);
    glow.setColorAt(0, QColor(120, 190, 255, 90));
    glow.setColorAt(1, QColor(120, 190, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(150, 200), 150, 150);
    paint_emblem(p, QRectF(60, 110, 180, 180));

    p.setPen(Qt::white);
    p.setFont(sans(46, true));
    p.drawText(QPointF(268, 190), "OstrelDravik");
    p.setPen(QColor("#BFD7F2"));
    p.setFont(sans(20));
    p.drawText(QPointF(270, 226), "Ostrel_Dravik V1.0.0");
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(sans(14));
    p.drawText(QPointF(270, 262), "HSM and firmware crypto workbench");
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(40, 352), QPointF(680, 352));
    p.setPen(QColor(255, 255, 255, 170));
    p.setFont(sans(12));
    p.drawText(QRectF(40, 358, 640, 30), Qt::AlignCenter,
               "SHE  \u00b7  AES / SM4  \u00b7  CMAC / HMAC  \u00b7  SHA-2 / SM3  \u00b7  RSA / ECC / SM2  \u00b7  "
               "Intel HEX signing  \u00b7  CRC-32");
    return image;
}

QImage icon(int size = 256) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint_emblem(p, QRectF(0, 0, size, size));
    return image;
}

// Shown stretched over the page width, of which the band from y = 43 to 193 is visible; the
// middle stays light so the black and grey titles read well on it.
QImage header_background() {
    QImage image(900, 195, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 900, 0);
    wash.setColorAt(0.0, QColor("#D6E6F8"));
    wash.setColorAt(0.32, QColor("#F7FAFE"));
    wash.setColorAt(0.5, QColor("#FFFFFF"));
    wash.setColorAt(0.68, QColor("#F7FAFE"));
    wash.setColorAt(1.0, QColor("#D6E6F8"));
    p.fillRect(image.rect(), wash);
    paint_hex_rain(p, QRectF(0, 40, 230, 160), QColor(30, 90, 170, 28), 12, 3);
    paint_hex_rain(p, QRectF(670, 40, 230, 160), QColor(30, 90, 170, 28), 12, 5);
    paint_traces(p, QRectF(0, 50, 240, 140), QColor("#9DBCE3"), 14, 17);
    paint_traces(p, QRectF(660, 50, 240, 140), QColor("#9DBCE3"), 14, 23);

    QLinearGradient rule(0, 0, 900, 0);
    rule.setColorAt(0.0, QColor(21, 101, 192, 200));
    rule.setColorAt(0.5, QColor(21, 101, 192, 30));
    rule.setColorAt(1.0, QColor(21, 101, 192, 200));
    p.fillRect(QRectF(0, 186, 900, 3), rule);
    return image;
}

// A card with rounded, transparent corners, shown composited onto white.
QImage about_picture() {
    QImage image(560, 260, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(1, 1, 558, 258), 18, 18);
    p.fillPath(card, Qt::white);
    p.save();
    p.setClipPath(card);
    QLinearGradient band(0, 0, 180, 260);
    band.setColorAt(0, BRIGHT_BLUE);
    band.setColorAt(1, DEEP_BLUE);
    p.fillRect(QRectF(0, 0, 180, 260), band);
    paint_traces(p, QRectF(0, 0, 180, 260), QColor(255, 255, 255, 45), 10, 29);
    p.restore();
    paint_emblem(p, QRectF(25, 65, 130, 130));
    p.setPen(QPen(QColor("#C9D6E6"), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(card);

    p.setPen(DEEP_BLUE);
    p.setFont(sans(30, true));
    p.drawText(QPointF(204, 58), "OstrelDravik");
    p.setPen(QColor("#555555"));
    p.setFont(sans(15));
    p.drawText(QPointF(206, 84), "Ostrel_Dravik V1.0.0");
    p.setPen(QPen(QColor("#D5DEE9"), 1));
    p.drawLine(QPointF(206, 98), QPointF(530, 98));
    p.setPen(QColor("#333333"));
    p.setFont(sans(13));
    const char* lines[] = {
        "\u2022  SHE key-update messages M1 to M5",
        "\u2022  AES and SM4 encryption, CMAC and HMAC",
        "\u2022  SHA-2 and SM3 digests, random bytes, CRC-32",
        "\u2022  RSA, ECDSA, SM2 and Ed25519 signatures",
        "\u2022  Intel HEX firmware signing, DH and ECDH",
    };
    double y = 122;
    for (const char* line : lines) {
        p.drawText(QPointF(206, y), QString::fromUtf8(line));
        y += 21;
    }
    p.setPen(QColor("#808080"));
    p.setFont(sans(11));
    p.drawText(QPointF(206, 240), QString::fromUtf8("\u00a9 Ostrel Technology. All rights reserved."));
    return image;
}

bool save(const QImage& image, const QString& path, int quality = -1) {
    if (image.save(path, nullptr, quality)) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

bool write_artwork(const QString& folder) {
    const QDir out(folder);
    if (!out.mkpath("system_resource")) {
        std::fprintf(stderr, "cannot create %s/system_resource\n", qPrintable(folder));
        return false;
    }
    return save(splash(), out.filePath("start.png")) && save(icon(), out.filePath("little logo.png")) &&
           save(header_background(), out.filePath("system_resource/logo_bg.jpg"), 92) &&
           save(about_picture(), out.filePath("system_resource/about_ostrel_crypto.png"));
}

bool write_desktop_icons(const QString& folder) {
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString apps = QStringLiteral("%1x%1/apps").arg(size);
        if (!QDir(folder).mkpath(apps)) {
            std::fprintf(stderr, "cannot create %s/%s\n", qPrintable(folder), qPrintable(apps));
            return false;
        }
        if (!save(icon(size), QDir(folder).filePath(apps + "/ostreldravik.png"))) return false;
    }
    return true;
}
