#pragma once

// The grey title bar of a page section and the white body below it, both 30 pixels from the
// page's sides:
//
//     layout->addWidget(new SectionTitleBar("Data"));
//     auto* body = new SectionBody;
//     layout->addWidget(body);
//     body->content_layout()->addWidget(new FieldRow(...));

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

class SectionBody : public QFrame {
    Q_OBJECT

public:
    explicit SectionBody(QWidget* parent = nullptr);
    // Rows, radio buttons and buttons of the section go here, top to bottom, with no spacing
    // of their own (pages set the gaps their layout asks for).
    QVBoxLayout* content_layout() const { return content_; }

private:
    QVBoxLayout* content_;
};

}  // namespace ostrel::gui
