#include "gui/page_kit/subtree_filter.h"

#include <QChildEvent>
#include <QWidget>

namespace ostrel::gui {

SubtreeFilter::SubtreeFilter(QObject* owner, QWidget* root) : QObject(owner) { watch(root); }

bool SubtreeFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
            watch(static_cast<QWidget*>(child));
        }
    }
    return filter_event(watched, event);
}

void SubtreeFilter::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

}  // namespace ostrel::gui
