/*
 * Creates the application before the workbench, so the workbench is destroyed first, and runs the
 * event loop.
 */
#include <QApplication>

#include "gui/app/workbench.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const ostrel::gui::Workbench workbench = ostrel::gui::start_workbench(QApplication::arguments());
    return QApplication::exec();
}
