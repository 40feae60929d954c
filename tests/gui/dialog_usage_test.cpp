// Every message box and file dialog goes through the dialog service; only its production
// implementation may use the toolkit's dialogs directly.
#include <QDirIterator>
#include <QTest>

class DialogUsage : public QObject {
    Q_OBJECT
private slots:
    void toolkit_dialogs_only_in_the_dialog_service() {
        const QDir sources(QDir::cleanPath(QStringLiteral(OSTREL_TEST_DATA_DIR "/../../src")));
        QVERIFY(sources.exists("gui/page_kit/qt_dialog_service.cpp"));
        const QString allowed = sources.filePath("gui/page_kit/qt_dialog_service.cpp");
        QStringList offenders;
        int scanned = 0;
        QDirIterator files(sources.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            ++scanned;
            if (QFileInfo(path) == QFileInfo(allowed)) continue;
            if (text.contains("QMessageBox") || text.contains("QFileDialog")) offenders.append(path);
        }
        QVERIFY(scanned > 10);
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join('\n')));
    }
};

QTEST_GUILESS_MAIN(DialogUsage)
#include "dialog_usage_test.moc"
