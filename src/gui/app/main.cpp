#include <QApplication>
#include <QWidget>

#include "core/product.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(ostrel::WINDOW_TITLE));
    window.show();
    return app.exec();
}
