#pragma once

// An event filter over a whole area: the area's widget and every widget below it, also those
// added later. The page body's wheel and the file drops watch their areas this way.

#include <QObject>

class QEvent;
class QWidget;

namespace ostrel::gui {

class SubtreeFilter : public QObject {
public:
    // Becomes a child of `owner` and watches `root` and everything below it.
    SubtreeFilter(QObject* owner, QWidget* root);

protected:
    // Called for every event of a watched widget; true takes the event.
    virtual bool filter_event(QObject* watched, QEvent* event) = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) final;
    void watch(QWidget* widget);
};

}  // namespace ostrel::gui
