#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "gui/shell/startup_options.h"
#include "support/test_files.h"

using namespace ostrel::gui;
using namespace ostrel::gui::testing;

class StartupOptions : public QObject {
    Q_OBJECT
private slots:
    void config_truth_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("fast");
        QTest::newRow("false") << QByteArray(R"({"fast_startup": false})") << false;
        QTest::newRow("null") << QByteArray(R"({"fast_startup": null})") << false;
        QTest::newRow("zero") << QByteArray(R"({"fast_startup": 0})") << false;
        QTest::newRow("zero real") << QByteArray(R"({"fast_startup": 0.0})") << false;
        QTest::newRow("empty text") << QByteArray(R"({"fast_startup": ""})") << false;
        QTest::newRow("empty list") << QByteArray(R"({"fast_startup": []})") << false;
        QTest::newRow("empty object") << QByteArray(R"({"fast_startup": {}})") << false;
        QTest::newRow("missing key") << QByteArray(R"({"other": true})") << false;
        QTest::newRow("true") << QByteArray(R"({"fast_startup": true})") << true;
        QTest::newRow("text no") << QByteArray(R"({"fast_startup": "no"})") << true;
        QTest::newRow("text 0") << QByteArray(R"({"fast_startup": "0"})") << true;
        QTest::newRow("negative") << QByteArray(R"({"fast_startup": -1})") << true;
        QTest::newRow("fraction") << QByteArray(R"({"fast_startup": 0.5})") << true;
        QTest::newRow("list of zero") << QByteArray(R"({"fast_startup": [0]})") << true;
        QTest::newRow("object") << QByteArray(R"({"fast_startup": {"a": 0}})") << true;
        QTest::newRow("not JSON") << QByteArray("fast_startup = true") << false;
        QTest::newRow("top-level list") << QByteArray(R"([{"fast_startup": true}])") << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }
    void config_truth() {
        QFETCH(QByteArray, config);
        QFETCH(bool, fast);
        QTemporaryDir folder;
        const QString path = write_file(folder.filePath("config.json"), config);
        QCOMPARE(fast_startup_requested({"ostreldravik"}, path), fast);
    }

    void command_line_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fast");
        QTest::newRow("none") << QStringList{"ostreldravik"} << false;
        QTest::newRow("--fast") << QStringList{"ostreldravik", "--fast"} << true;
        QTest::newRow("-f among others") << QStringList{"ostreldravik", "-x", "-f", "y"} << true;
        QTest::newRow("--fast=1 is not the option") << QStringList{"ostreldravik", "--fast=1"} << false;
        QTest::newRow("-F is not the option") << QStringList{"ostreldravik", "-F"} << false;
    }
    void command_line() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, fast);
        QTemporaryDir folder;
        QCOMPARE(fast_startup_requested(arguments, folder.filePath("absent.json")), fast);
    }

    // A pipe or a folder in config.json's place is no configuration, and reading it does not wait.
    void config_that_is_no_regular_file() {
        QTemporaryDir folder;
        const QString pipe = folder.filePath("config.json");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!fast_startup_requested({"ostreldravik"}, pipe));
        QVERIFY(!fast_startup_requested({"ostreldravik"}, folder.path()));
    }

    // Help and version are printed instead of a window, which they never need.
    void help_and_version_instead_of_the_window() {
        const auto answer = [](std::vector<const char*> arguments) {
            arguments.insert(arguments.begin(), "ostreldravik");
            return text_instead_of_window(static_cast<int>(arguments.size()), arguments.data());
        };
        const std::optional<std::string> help = answer({"--fast", "--help"});
        QVERIFY(help && help->find("Usage: ostreldravik [--fast]\n") != std::string::npos);
        QCOMPARE(answer({"-h"}), help);
        QCOMPARE(answer({"--version"}), std::optional<std::string>("Ostrel_Dravik V1.0.0\n"));
        QCOMPARE(answer({"--fast"}), std::nullopt);
        QCOMPARE(answer({}), std::nullopt);
    }

    void command_line_wins_over_config() {
        QTemporaryDir folder;
        const QString path = write_file(folder.filePath("config.json"), R"({"fast_startup": false})");
        QVERIFY(fast_startup_requested({"ostreldravik", "--fast"}, path));
    }
};

QTEST_GUILESS_MAIN(StartupOptions)
#include "startup_options_test.moc"
