#include "manual.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdio>

#include "core/product.h"

namespace {

bool read_chapter(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

QString chapter_title(const QString& chapter) {
    static const QRegularExpression heading("<h1[^>]*>(.*?)</h1>",
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = heading.match(chapter);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString style() {
    return R"(
h1 { font-size: 18pt; color: #0B3D91; margin-top: 0; margin-bottom: 10px; }
h2 { font-size: 13pt; color: #0B3D91; margin-top: 16px; margin-bottom: 6px; }
h3 { font-size: 11pt; margin-top: 12px; margin-bottom: 4px; }
p, li { margin-top: 3px; margin-bottom: 3px; }
table { margin-top: 6px; margin-bottom: 6px; border-color: #b0b0b0; }
th { background-color: #f0f0f0; text-align: left; }
code { font-family: "DejaVu Sans Mono", "Consolas", monospace; }
.title { font-size: 30pt; font-weight: bold; color: #0B3D91; }
.subtitle { font-size: 16pt; color: #555555; }
)";
}

QString title_page(const QStringList& titles) {
    QString html = QStringLiteral(
                       "<table width=\"100%\" style=\"margin-top: 200px;\"><tr><td></td></tr></table>"
                       "<p class=\"title\" align=\"center\">%1</p>"
                       "<p class=\"subtitle\" align=\"center\">%2</p>"
                       "<p class=\"subtitle\" align=\"center\">Reference Manual &middot; 参考手册</p>"
                       "<h2 style=\"margin-top: 120px;\">Contents</h2><ol>")
                       .arg(ostrel::PRODUCT_NAME, ostrel::PRODUCT_VERSION_TEXT);
    for (const QString& title : titles) html += QStringLiteral("<li>%1</li>").arg(title);
    return html + "</ol>";
}

}  // namespace

bool write_manual(const QString& pdf_path, const QStringList& chapter_paths) {
    QStringList chapters;
    QStringList titles;
    for (const QString& path : chapter_paths) {
        QString chapter;
        if (!read_chapter(path, chapter)) return false;
        const QString title = chapter_title(chapter);
        if (title.isEmpty()) {
            std::fprintf(stderr, "%s: a chapter starts with its <h1> title\n", qPrintable(path));
            return false;
        }
        titles << title;
        chapters << chapter;
    }

    QString html = "<html><body>" + title_page(titles);
    for (const QString& chapter : chapters) {
        html += "<div style=\"page-break-before: always;\">" + chapter + "</div>";
    }
    html += "</body></html>";

    QTextDocument document;
    QFont font;
    font.setFamilies({"DengXian", "Microsoft YaHei", "PingFang SC", "WenQuanYi Micro Hei",
                      "Noto Sans CJK SC", "DejaVu Sans"});
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(style());
    document.setHtml(html);

    QPdfWriter writer(pdf_path);
    writer.setTitle(QStringLiteral("%1 Reference Manual").arg(ostrel::PRODUCT_VERSION_TEXT));
    writer.setCreator(ostrel::PRODUCT_NAME);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    document.print(&writer);
    if (!QFileInfo(pdf_path).isFile() || QFileInfo(pdf_path).size() == 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pdf_path));
        return false;
    }
    return true;
}
