#include "gui/app/startup_options.h"

#include <filesystem>
#include <optional>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/error.h"
#include "core/settings_file.h"

namespace ostrel::gui {

bool json_truth(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Bool: return value.toBool();
        case QJsonValue::Double: return value.toDouble() != 0.0;
        case QJsonValue::String: return !value.toString().isEmpty();
        case QJsonValue::Array: return !value.toArray().isEmpty();
        case QJsonValue::Object: return !value.toObject().isEmpty();
        case QJsonValue::Null:
        case QJsonValue::Undefined: return false;
    }
    return false;
}

bool fast_startup_requested(const QStringList& arguments, const QString& config_path) {
    // The first argument is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--fast") || arguments[i] == QLatin1String("-f")) return true;
    }
    std::optional<std::string> content;
    try {
        content = read_settings_file(std::filesystem::path(config_path.toStdU16String()));
    } catch (const Error&) {
        return false;  // a folder, a pipe, an unreadable file: no fast start, silently
    }
    if (!content) return false;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*content));
    if (!document.isObject()) return false;
    return json_truth(document.object().value(QLatin1String("fast_startup")));
}

}  // namespace ostrel::gui
