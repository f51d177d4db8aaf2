// From a control change to the repainted preview, in the real window on the offscreen platform:
// each round changes one control, brings the preview up to date and paints the panel and the
// picture views, as the event loop does after a change.
//
//   QT_QPA_PLATFORM=offscreen bench_studio [rounds]
//
// Prints min/median/max milliseconds a case and their ratio to the case's budget.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWindow>

#include "studio/StudioWindow.h"

namespace {

// A photo-like picture: smooth gradients with noise, no two rows alike.
QString WritePhoto(const QString& folder, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-24, 24);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int base = (x * 255 / width + y * 255 / height) / 2;
            const int v = std::clamp(base + noise(random), 0, 255);
            line[x] = qRgb(v, std::clamp(v + 10, 0, 255), std::clamp(255 - v, 0, 255));
        }
    }
    const QString path = folder + "/photo.bmp";
    image.save(path, "BMP");
    return path;
}

struct TCase {
    const char* name;
    double budgetMs;
    std::function<void(TStudioWindow&)> setUp;
    std::function<void(TStudioWindow&, int round)> change;
};

template <class T>
T* Control(TStudioWindow& window, const char* name) {
    return window.findChild<T*>(name);
}

// Counts the paints a view gets, so that a round that painted nothing can't pass for a fast one.
class TPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void Repainted(TStudioWindow& window) {
    window.Refresh();
    for (const char* view : {"panelView", "sourceView"})
        if (QWidget* widget = window.findChild<QWidget*>(view)) widget->repaint();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName("oledcoe-bench");
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 41;
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    std::printf("writing a 4000 x 3000 picture...\n");
    const QString photo = WritePhoto(folder.path(), 4000, 3000);

    const std::vector<TCase> cases = {
        {"4000x3000, window's rule, offset moved", 16, [](TStudioWindow&) {},
         [](TStudioWindow& w, int round) {
             Control<QSpinBox>(w, "offsetX")->setValue(1000 + round % 2);
         }},
        {"4000x3000, threshold moved", 16,
         [](TStudioWindow& w) { Control<QComboBox>(w, "rule")->setCurrentIndex(1); },
         [](TStudioWindow& w, int round) {
             Control<QSpinBox>(w, "threshold")->setValue(100 + round % 50);
         }},
        {"1024x1024 panel, threshold moved", 50,
         [](TStudioWindow& w) {
             Control<QComboBox>(w, "sizePreset")->setCurrentIndex(5);
             Control<QSpinBox>(w, "panelWidth")->setValue(1024);
             Control<QSpinBox>(w, "panelHeight")->setValue(1024);
             Control<QSpinBox>(w, "zoom")->setValue(1);
             Control<QComboBox>(w, "rule")->setCurrentIndex(1);
         },
         [](TStudioWindow& w, int round) {
             Control<QSpinBox>(w, "threshold")->setValue(100 + round % 50);
         }},
        {"12 MP fit + Floyd-Steinberg, threshold moved", 100,
         [](TStudioWindow& w) {
             Control<QCheckBox>(w, "fit")->setChecked(true);
             Control<QComboBox>(w, "dither")->setCurrentIndex(1);
             Control<QComboBox>(w, "rule")->setCurrentIndex(1);
         },
         [](TStudioWindow& w, int round) {
             Control<QSpinBox>(w, "threshold")->setValue(100 + round % 50);
         }},
        {"12 MP fit + Floyd-Steinberg, fit switched on", 100,
         [](TStudioWindow& w) {
             Control<QComboBox>(w, "dither")->setCurrentIndex(1);
             Control<QComboBox>(w, "rule")->setCurrentIndex(1);
         },
         [](TStudioWindow& w, int round) {
             // Every other round fits anew; the rounds between go back to the region.
             Control<QCheckBox>(w, "fit")->setChecked(round % 2 == 0);
         }},
    };
    std::printf("%-48s %8s %8s %8s   %s\n", "case", "min ms", "median", "max", "ratio to budget");
    for (const TCase& c : cases) {
        QSettings().clear();
        TStudioWindow window;
        window.showError = [](const QString& message) {
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        };
        window.show();
        // Only a window on the screen paints; the offscreen platform exposes it after a turn.
        for (int turn = 0;
             turn < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!window.OpenFiles({photo})) return 1;
        c.setUp(window);
        Repainted(window);
        TPaintCounter counter;
        window.findChild<QWidget*>("panelView")->installEventFilter(&counter);
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            c.change(window, round);
            Repainted(window);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        if (counter.paints < rounds) {
            std::fprintf(stderr, "%s: the panel painted %d times in %d rounds\n", c.name,
                         counter.paints, rounds);
            return 1;
        }
        // The fit case times only the rounds that fit.
        if (std::string(c.name).find("switched on") != std::string::npos) {
            std::vector<double> fitted;
            for (std::size_t i = 0; i < times.size(); i += 2) fitted.push_back(times[i]);
            times = fitted;
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("%-48s %8.2f %8.2f %8.2f   %.2f/%.2f/%.2f\n", c.name, times.front(), median,
                    times.back(), times.front() / c.budgetMs, median / c.budgetMs,
                    times.back() / c.budgetMs);
    }
    return 0;
}
