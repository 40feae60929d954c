#include "gui/app/workbench.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

#include "gui/app/installation.h"
#include "gui/app/splash.h"
#include "gui/app/startup_options.h"
#include "gui/app/startup_self_test.h"
#include "gui/widgets/looks.h"

namespace ostrel::gui {

Workbench start_workbench(const QStringList& arguments) {
    apply_looks(*qApp);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    if (!fast_startup_requested(arguments, QStringLiteral("config.json"))) {
        show_startup_image(QDir(installation_folder()).filePath(QStringLiteral("start.png")), screen);
    }
    Workbench workbench;
    workbench.dialogs = std::make_unique<QtDialogService>();
    MainWindowOptions options;
    options.screen_size = screen;
    workbench.window = std::make_unique<HSMCryptoGUI>(*workbench.dialogs, options);
    workbench.dialogs->set_parent(workbench.window.get());
    new StartupSelfTest(*workbench.window, *workbench.dialogs);
    workbench.window->show();
    return workbench;
}

}  // namespace ostrel::gui
