// What start-up is measured against: a bare Qt window with one button.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    window.setGeometry(662, 336, 274, 196);
    QPushButton button("Button", &window);
    button.setGeometry(16, 48, 75, 25);
    window.show();
    return QApplication::exec();
}
