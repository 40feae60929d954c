// Build-time generator of the files shipped beside the workbench:
//   ostrel_resource_maker artwork FOLDER
//   ostrel_resource_maker manual OUTPUT.pdf CHAPTER.html...
//   ostrel_resource_maker icons FOLDER
// Runs on the offscreen platform, so it needs no display.

#include <QGuiApplication>

#include <cstdio>

#include "artwork.h"
#include "manual.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() == 2 && args[0] == "artwork") return write_artwork(args[1]) ? 0 : 1;
    if (args.size() == 2 && args[0] == "icons") return write_desktop_icons(args[1]) ? 0 : 1;
    if (args.size() >= 3 && args[0] == "manual") return write_manual(args[1], args.mid(2)) ? 0 : 1;
    std::fputs("usage: ostrel_resource_maker artwork FOLDER | manual OUTPUT.pdf CHAPTER.html... | icons FOLDER\n", stderr);
    return 2;
}
