#pragma once

#include <QByteArray>
#include <QString>

namespace ostrel::gui::testing {

// Writes `content` as the whole file at `path` and returns `path`; the running test fails when
// the file cannot be written.
QString write_file(const QString& path, const QByteArray& content);

// The whole file at `path`; the running test fails when it cannot be read.
QByteArray read_file(const QString& path);

}  // namespace ostrel::gui::testing
