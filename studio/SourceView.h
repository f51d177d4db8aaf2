#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

// The source picture scaled into the view, with the panel's region outlined. Dragging the picture
// under the frame, or the arrow keys (Shift: 8 pixels), move it and so the region's offset. The
// wheel and + - 0 zoom the view about the pointer; a drag with Ctrl or the middle button, or Ctrl
// with the arrows, pans it. Neither changes the region: it stays outlined where it lies.
class TSourceView : public QWidget {
    Q_OBJECT
public:
    explicit TSourceView(QWidget* parent = nullptr);

    void SetPicture(QImage picture);
    // The region in picture pixels; may reach beyond the picture.
    void SetRegion(QRect region);
    QSize sizeHint() const override { return {480, 260}; }

    // View pixels a picture pixel, and where a picture point lies in the view.
    double Scale() const;
    QPointF ViewOf(QPointF picturePoint) const;
    // The view's own zoom over the fitted whole (1: picture and region fit), and back to it.
    double Zoom() const { return zoom_; }
    void ZoomBy(double factor, QPointF about);
    void ResetZoom();
    bool Dragging() const { return dragging_; }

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
    void wheelEvent(QWheelEvent* event) override;

private:
    // Picture pixels to view pixels: scale, then shift.
    double FittedScale() const;
    QPointF Origin() const;
    void Rescale();
    void Pan(QPointF by);
    void KeepRegionInView();

    QImage picture_;
    QPixmap scaled_;        // made again only when the view, the picture or its scale changes
    double scaledFor_ = 0;  // the scale scaled_ was made at
    QRect region_;
    double zoom_ = 1;
    QPointF pan_;  // view pixels the picture is moved by from its fitted place
    bool dragging_ = false;
    bool panning_ = false;
    QPointF dragFrom_;
    QPointF dragRest_;  // the part of a drag not yet a whole picture pixel
};
