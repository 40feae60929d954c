#pragma once

// The grey title bar of a page section and the white body below it, both 30 pixels from the
// page's sides. A page adds each section with the gaps its layout asks for:
//
//     SectionBody* data = add_section(layout, "Data", new SectionBody({.above_first = 10}),
//                                     {.above_title = 10});
//     data->content_layout()->addWidget(new FieldRow(...));

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace ostrel::gui {

class SectionTitleBar : public QWidget {
    Q_OBJECT

public:
    explicit SectionTitleBar(const QString& title, QWidget* parent = nullptr);
    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};

// Vertical space inside a section body, in pixels.
struct RowSpacing {
    int above_first = 0;  // above the first row
    int between = 0;      // between two rows
};

class SectionBody : public QFrame {
    Q_OBJECT

public:
    explicit SectionBody(RowSpacing spacing = {}, QWidget* parent = nullptr);
    // Rows, radio buttons and buttons of the section go here, top to bottom, with the row
    // spacing the body was made with and any further gaps the page adds.
    QVBoxLayout* content_layout() const { return content_; }

private:
    QVBoxLayout* content_;
};

// The gaps a page gives one of its sections, in pixels.
struct SectionGaps {
    int above_title = 0;  // above the title bar
    int below_title = 0;  // between the title bar and the body
    int below_body = 0;   // below the body
};

// Adds a section to a page's layout, top to bottom: the gap above, a title bar, the gap below
// it, `body`, and the gap below the body. Returns `body`.
SectionBody* add_section(QVBoxLayout* page, const QString& title, SectionBody* body, SectionGaps gaps);

}  // namespace ostrel::gui
