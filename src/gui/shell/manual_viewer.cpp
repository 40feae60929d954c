#include "gui/shell/manual_viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "gui/page_kit/dialog_service.h"

namespace ostrel::gui {
namespace {

const QStringList WINDOWS_ACROBAT_PROGRAMS{
    QStringLiteral("C:\\Program Files\\Adobe\\Acrobat DC\\Acrobat\\Acrobat.exe"),
    QStringLiteral("C:\\Program Files (x86)\\Adobe\\Acrobat Reader DC\\Reader\\AcroRd32.exe"),
};

bool open_on_windows(const QString& pdf_path, ProgramLauncher& launcher, QString& error) {
    for (const QString& program : WINDOWS_ACROBAT_PROGRAMS) {
        if (QFileInfo(program).isFile()) return launcher.start_detached(program, {pdf_path}, error);
    }
    return launcher.open_with_system_viewer(pdf_path, error);
}

// Acrobat and then xdg-open are started without waiting for them, so the window stays responsive
// while the manual is open.
bool open_on_other_system(const QString& pdf_path, ProgramLauncher& launcher, QString& error) {
    QString acrobat_error;
    if (launcher.start_detached(QStringLiteral("acrobat"), {pdf_path}, acrobat_error)) return true;
    return launcher.start_detached(QStringLiteral("xdg-open"), {pdf_path}, error);
}

}  // namespace

Platform current_platform() {
#if defined(Q_OS_WIN)
    return Platform::Windows;
#elif defined(Q_OS_MACOS)
    return Platform::MacOS;
#else
    return Platform::Other;
#endif
}

bool SystemProgramLauncher::start_detached(const QString& program, const QStringList& arguments, QString& error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (process.startDetached()) return true;
    error = QStringLiteral("无法启动 %1").arg(program);
    return false;
}

bool SystemProgramLauncher::run_and_wait(const QString& program, const QStringList& arguments, QString& error) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1)) {
        error = QStringLiteral("%1: %2").arg(program, process.errorString());
        return false;
    }
    return true;
}

bool SystemProgramLauncher::open_with_system_viewer(const QString& path, QString& error) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
    error = QStringLiteral("没有可以打开 %1 的程序").arg(path);
    return false;
}

void open_pdf_with_acrobat(const QString& pdf_path, Platform platform, ProgramLauncher& launcher,
                           DialogService& dialogs) {
    if (!QFileInfo(pdf_path).isFile()) {
        dialogs.error(QStringLiteral("文件未找到"),
                      QStringLiteral("未找到参考手册文件:\n%1").arg(QDir::toNativeSeparators(pdf_path)));
        return;
    }
    QString error;
    bool opened = false;
    switch (platform) {
        case Platform::Windows: opened = open_on_windows(pdf_path, launcher, error); break;
        case Platform::MacOS:
            opened = launcher.run_and_wait(QStringLiteral("open"), {QStringLiteral("-a"), QStringLiteral("Adobe Acrobat"), pdf_path}, error);
            break;
        case Platform::Other: opened = open_on_other_system(pdf_path, launcher, error); break;
    }
    if (!opened) {
        dialogs.error(QStringLiteral("打开失败"), QStringLiteral("无法使用Adobe Acrobat打开PDF文件:\n%1").arg(error));
    }
}

}  // namespace ostrel::gui
