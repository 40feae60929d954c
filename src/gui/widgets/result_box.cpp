#include "gui/widgets/result_box.h"

#include <QEvent>
#include <QKeyEvent>

#include "gui/widgets/looks.h"
#include "gui/widgets/text_box.h"

namespace ostrel::gui {
namespace {

bool passes_result_box(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        case Qt::Key_C:
        case Qt::Key_A:
        case Qt::Key_Insert:
            return (event.modifiers() & Qt::ControlModifier) != 0;
        default:
            return false;
    }
}

// Swallows every key the result box does not let through, and shows the selection in the
// lighter colour while the box does not have the focus.
class ResultBoxGuard : public QObject {
public:
    explicit ResultBoxGuard(QPlainTextEdit* box) : QObject(box), box_(box) {
        setObjectName(NAME);
        show_selection(box->hasFocus());
    }

    static constexpr const char* NAME = "result_box_guard";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                return !passes_result_box(*static_cast<QKeyEvent*>(event));
            case QEvent::FocusIn:
                show_selection(true);
                break;
            case QEvent::FocusOut:
                show_selection(false);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void show_selection(bool focused) {
        QPalette palette = box_->palette();
        const QColor selection(focused ? colours::SELECTION : colours::UNFOCUSED_SELECTION);
        const QColor text(focused ? colours::SELECTION_TEXT : colours::TEXT);
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, selection);
            palette.setColor(group, QPalette::HighlightedText, text);
        }
        box_->setPalette(palette);
    }

    QPlainTextEdit* box_;
};

}  // namespace

ResultBox::ResultBox(const QString& object_name, int lines, QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(object_name);
    prepare_text_box(this, "result_box", lines);
    make_text_readonly_but_copyable(this);
}

void make_text_readonly_but_copyable(QPlainTextEdit* box) {
    box->setEnabled(true);
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setTabChangesFocus(false);
    box->setCursorWidth(0);
    box->viewport()->setCursor(Qt::IBeamCursor);
    box->setAcceptDrops(false);
    set_look(box, "result_box");
    if (box->findChild<QObject*>(ResultBoxGuard::NAME, Qt::FindDirectChildrenOnly) == nullptr) {
        box->installEventFilter(new ResultBoxGuard(box));
    }
}

void update_text_widget(QPlainTextEdit* box, const QString& text) {
    const bool was_disabled = !box->isEnabled();
    const bool was_read_only = box->isReadOnly();
    box->setPlainText(text);
    if (was_disabled || was_read_only) make_text_readonly_but_copyable(box);
    if (!was_disabled) box->setFocus(Qt::OtherFocusReason);
}

}  // namespace ostrel::gui
