#pragma once

#include <vector>

#include <QImage>
#include <QWidget>

#include "core/InkGrid.h"
#include "core/PanelPicture.h"

// The panel as it lights, drawn by the same picture code as oled2coe's --preview-png: one device
// pixel a picture pixel at a scale factor of 1. Hovering a pixel tells which one it is.
class TPanelView : public QWidget {
    Q_OBJECT
public:
    explicit TPanelView(QWidget* parent = nullptr);

    void Show(const TInkGrid& frame, const TPanelLook& look);
    // A grey or colour panel, each pixel in the colour it lights.
    void Show(const TLitFrame& frame, const TPanelLook& look);
    const QImage& Picture() const { return picture_; }
    const TPanelLook& Look() const { return look_; }
    QSize sizeHint() const override;

signals:
    // The panel pixel under the pointer; (-1, -1) when it left the panel.
    void Hovered(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Showing(QSize size);

    int width_ = 0, height_ = 0;  // the panel's pixels
    TPanelLook look_;
    QImage picture_;
    int hoveredX_ = -1, hoveredY_ = -1;
};
