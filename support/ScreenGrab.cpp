// Writes what an X display shows as a PNG, for looking at the window as a person would.
//
//   DISPLAY=:n screen_grab <out.png> [x y width height]

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char* argv[]) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: %s <out.png> [x y width height]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    const bool area = argc == 6;
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
        0, area ? std::atoi(argv[2]) : 0, area ? std::atoi(argv[3]) : 0,
        area ? std::atoi(argv[4]) : -1, area ? std::atoi(argv[5]) : -1);
    return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
