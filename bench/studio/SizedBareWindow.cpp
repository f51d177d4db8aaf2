// A bare Qt window with one button at the studio's own first size: what the studio's start-up
// costs beyond a window of that size (its backing store alone is megabytes).
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    window.resize(1280, 820);
    QPushButton button("Button", &window);
    button.setGeometry(16, 48, 75, 25);
    window.show();
    return QApplication::exec();
}
