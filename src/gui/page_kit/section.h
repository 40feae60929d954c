#pragma once

// How a page is laid out: below its header, sections top to bottom, each a grey title bar and a
// white body of rows, both 30 pixels from the page's sides. A page writes
//
//     SectionBody* data = add_section(layout, "Data", new SectionBody({.above_first = 10, .between = 8}),
//                                     {.above_title = 10});
//     data->add_row(new FieldRow("Key", new HexField("sym_key_entry"), "sym_key_length_label"));
//     data->add_row(new RadioGroup(mode_var_, CHAIN_MODE_NAMES, {.spacing = 10}));
//     data->add_space(7);
//     data->add_buttons({calculate});
//
// Choices that stand side by side, each under its own title bar, go into one row of
// SectionColumns.

#include <QFrame>
#include <QList>

class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace ostrel::gui {

// Space between a page's sides and its title bars and section bodies.
inline constexpr int PAGE_SIDE_MARGIN = 30;

// The one grey title bar of a section or of a column of choices. `side_margin` pixels stay
// white on both sides of it.
class SectionTitleBar : public QWidget {
    Q_OBJECT

public:
    explicit SectionTitleBar(const QString& title, int side_margin = PAGE_SIDE_MARGIN, QWidget* parent = nullptr);
    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};

// Space inside a section body, in pixels.
struct RowSpacing {
    int above_first = 0;  // above the first row
    int between = 0;      // between two rows
    int below_last = 0;   // below the last row
    int indent = 0;       // between the body's sides and its rows, beyond the page's margin
};

class SectionBody : public QFrame {
    Q_OBJECT

public:
    explicit SectionBody(RowSpacing spacing = {}, QWidget* parent = nullptr);

    // Adds a row below the others: a field row, a radio group, columns, any widget.
    template <typename Row>
    Row* add_row(Row* row) {
        add_widget(row);
        return row;
    }
    // Makes the gap before the next row `pixels` larger than the spacing between rows.
    void add_space(int pixels);
    // A row of action buttons, side by side `spacing` pixels apart and centred. The first button
    // of the section's first row of buttons is its main action (Ctrl+Enter), unless the page sets
    // another.
    void add_buttons(const QList<QPushButton*>& buttons, int spacing = 20);
    // Makes `button` what Ctrl+Enter presses while the focus is in this section.
    void set_main_action(QPushButton* button);

private:
    void add_widget(QWidget* row);

    QVBoxLayout* rows_;
    bool has_main_action_ = false;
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

// Space around one column of SectionColumns, in pixels.
struct ColumnSpacing {
    int left = 0;
    int right = 0;
    int above = 0;        // above the title bar
    int below = 0;        // below the content
    int below_title = 0;  // between the title bar and the content
};

// Columns side by side from the left, each headed by a title bar as wide as the column, all
// aligned at the top.
class SectionColumns : public QWidget {
    Q_OBJECT

public:
    explicit SectionColumns(QWidget* parent = nullptr);
    void add_column(const QString& title, QWidget* content, ColumnSpacing spacing);

private:
    QHBoxLayout* columns_;
};

}  // namespace ostrel::gui
