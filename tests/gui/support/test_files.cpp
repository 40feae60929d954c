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

QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) QTest::qFail(qPrintable("cannot read " + path), __FILE__, __LINE__);
    return file.readAll();
}

}  // namespace ostrel::gui::testing
