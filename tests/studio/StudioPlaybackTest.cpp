// An animation played in the studio's preview, on the offscreen platform: each frame for its own
// time, the frames stepped by hand, round the animation.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <QTimer>
#include <memory>
#include <thread>
#include <vector>

#include "studio/PanelView.h"
#include "studio/StudioWindow.h"
#include "tests/controls/QtTestSupport.h"
#include "tests/fixtures/TestSupport.h"
#include "tests/graphics/readers/PictureBuilders.h"

namespace {

// Three frames of a bar moving right, for 30 ms, 70 ms and no time at all.
std::vector<std::uint8_t> MovingBar() {
    std::vector<pictures::TGifFrame> frames;
    for (const int delay : {3, 7, 0}) {
        pictures::TGifFrame frame;
        frame.width = 16;
        frame.height = 8;
        frame.delay = delay;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                frame.indices.push_back(x / 4 == static_cast<int>(frames.size()) ? 0 : 1);
        frames.push_back(frame);
    }
    return pictures::GifFile(16, 8, {0x000000, 0xFFFFFF}, frames);
}

class StudioPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        QCoreApplication::setOrganizationName("oledcoe-tests");
        QCoreApplication::setApplicationName("oledcoe-studio");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder_ / "config"));
        const std::string gif = folder_ / "bar.gif";
        WriteBytes(gif, MovingBar());
        window_ = std::make_unique<TStudioWindow>();
        window_->show();
        ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(gif)}));
        window_->Refresh();
        ASSERT_EQ(window_->FrameCount(), 3);
    }
    QAbstractButton* Button(const char* name) {
        auto* button = window_->findChild<QAbstractButton*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    QImage Shown() {
        window_->Refresh();
        return window_->findChild<TPanelView*>("panelView")->Picture().copy();
    }

    TTempDir folder_;
    std::unique_ptr<TStudioWindow> window_;
};

// A frame of no time shows for 100 ms, as browsers show it.
TEST_F(StudioPlaybackTest, EachFrameShowsForItsOwnTime) {
    EXPECT_EQ(window_->FrameTime(0), 30);
    EXPECT_EQ(window_->FrameTime(1), 70);
    EXPECT_EQ(window_->FrameTime(2), 100);
    // What each frame shows, stepped by hand.
    std::vector<QImage> pictures;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(window_->CurrentFrame(), frame);
        pictures.push_back(Shown());
        Button("nextFrame")->click();
    }
    EXPECT_EQ(window_->CurrentFrame(), 0);  // round the animation
    EXPECT_NE(pictures[0], pictures[1]);
    Button("previousFrame")->click();
    EXPECT_EQ(window_->CurrentFrame(), 2);
    Button("nextFrame")->click();

    QElapsedTimer clock;
    clock.start();
    Button("play")->click();
    ASSERT_TRUE(window_->Playing());
    auto* timer = window_->findChild<QTimer*>("playback");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 30);
    // A precise timer, armed with each frame's own time: how long a frame then stays on a loaded
    // machine is the system's business, not something a test can time.
    EXPECT_EQ(timer->timerType(), Qt::PreciseTimer);
    // Four changes of frame, each to the next frame.
    std::vector<int> seen;
    int frame = window_->CurrentFrame();
    while (seen.size() < 4 && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (window_->CurrentFrame() == frame) continue;
        frame = window_->CurrentFrame();
        seen.push_back(frame);
        EXPECT_EQ(timer->interval(), window_->FrameTime(frame));
        EXPECT_EQ(Shown(), pictures[static_cast<std::size_t>(frame)]) << frame;
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));

    Button("play")->click();
    EXPECT_FALSE(window_->Playing());
    EXPECT_FALSE(timer->isActive());
    const int paused = window_->CurrentFrame();
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(window_->CurrentFrame(), paused);
}

// Play, pause and the frame steps are in the View menu with keys of their own.
TEST_F(StudioPlaybackTest, PlaybackHasItsKeys) {
    std::vector<QKeySequence> keys;
    for (QAction* action : window_->findChildren<QAction*>())
        for (const QKeySequence& key : action->shortcuts()) keys.push_back(key);
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
          QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end())
            << key.toString().toStdString();
    // A still picture has nothing to play.
    const std::string still = folder_ / "still.bmp";
    WriteBytes(still, BitmapFile(16, 8, [](int, int) { return RGB(255, 255, 255); }));
    ASSERT_TRUE(window_->OpenFiles({QString::fromStdString(still)}));
    window_->Play(true);
    EXPECT_FALSE(window_->Playing());
}

}  // namespace
