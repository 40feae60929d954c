#include "support/test_files.h"

#include <QFile>
#include <QTest>

namespace ostrel::gui::testing {

QString write_file(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush()) {
        QTest::qFail(qPrintable("cannot write " + path), __FILE__, __LINE__);
    }
    return path;
}

}  // namespace ostrel::gui::testing
