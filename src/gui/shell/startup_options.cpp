#include "gui/shell/startup_options.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/error.h"
#include "core/files/settings_file.h"
#include "core/product.h"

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

std::optional<std::string> text_instead_of_window(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") return std::string(PRODUCT_VERSION_TEXT) + "\n";
        if (argument != "--help" && argument != "-h") continue;
        return std::string(PRODUCT_NAME) +
               " workbench: SHE key updates, AES and SM4, CMAC and HMAC, digests, signatures and signed firmware "
               "images, random bytes, CRC-32, DH and ECDH, byte and text conversions.\n"
               "\n"
               "Usage: ostreldravik [--fast]\n"
               "\n"
               "Options:\n"
               "  -f, --fast   start without the splash picture (also \"fast_startup\": true in config.json in the\n"
               "               working folder)\n"
               "  -h, --help   print this help and exit\n"
               "  --version    print the version and exit\n"
               "  --check-installation\n"
               "               print where the window finds its pictures and manual, and exit with 1 when one\n"
               "               is missing\n"
               "\n"
               "The window keeps its size and place in window_state.json in the working folder. The same tools for\n"
               "scripts: ostreldravik-cli --help\n";
    }
    return std::nullopt;
}

}  // namespace ostrel::gui
