#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

// The source picture scaled into the view, with the panel's region outlined. Dragging the picture
// under the frame, or the arrow keys (Shift: 8 pixels), move it and so the region's offset.
class TSourceView : public QWidget {
    Q_OBJECT
public:
    explicit TSourceView(QWidget* parent = nullptr);

    void SetPicture(QImage picture);
    // The region in picture pixels; may reach beyond the picture.
    void SetRegion(QRect region);
    QSize sizeHint() const override { return {480, 260}; }

signals:
    // The picture moved by (dx, dy) picture pixels under the frame.
    void Moved(int dx, int dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Picture pixels to view pixels: scale, then shift.
    double Scale() const;
    QPointF Origin() const;
    void Rescale();

    QImage picture_;
    QPixmap scaled_;        // made again only when the view, the picture or its scale changes
    double scaledFor_ = 0;  // the scale scaled_ was made at
    QRect region_;
    bool dragging_ = false;
    QPointF dragFrom_;
    QPointF dragRest_;  // the part of a drag not yet a whole picture pixel
};
