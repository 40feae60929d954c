#include "gui/page_kit/file_drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace ostrel::gui {
namespace {

constexpr const char* TARGET_NAME = "file_drop_target";

// The one local file a drag carries, or an empty text.
QString dragged_file(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().first();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

class FileDropTarget final : public QObject {
public:
    FileDropTarget(QWidget* area, std::function<void(const QString&)> dropped)
        : QObject(area), area_(area), dropped_(std::move(dropped)) {
        setObjectName(TARGET_NAME);
        area->setAcceptDrops(true);
        watch(area);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ChildAdded:
                if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
                    watch(static_cast<QWidget*>(child));
                }
                break;
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QString path = dragged_file(drop->mimeData());
                if (path.isEmpty() || innermost_area(watched) != area_) break;
                drop->acceptProposedAction();
                if (event->type() == QEvent::Drop) dropped_(path);
                return true;
            }
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget* widget) {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
    }

    // The nearest widget around `watched`, itself included, that takes file drops.
    static QObject* innermost_area(QObject* watched) {
        for (QObject* object = watched; object != nullptr; object = object->parent()) {
            if (object->findChild<FileDropTarget*>(TARGET_NAME, Qt::FindDirectChildrenOnly) != nullptr) return object;
        }
        return nullptr;
    }

    QWidget* area_;
    std::function<void(const QString&)> dropped_;
};

}  // namespace

void accept_file_drops(QWidget* area, std::function<void(const QString& path)> dropped) {
    new FileDropTarget(area, std::move(dropped));
}

}  // namespace ostrel::gui
