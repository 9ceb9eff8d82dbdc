// The bar between the error list and the page: dragging it resizes the list
// live, collapses it at 1 pixel and always leaves the page at least 1 pixel.
#pragma once

#include <QWidget>

namespace quillem {

class SplitterBar : public QWidget {
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);

    // The control left of the bar whose width a drag changes.
    void setControl(QWidget* control) { m_control = control; }

    // The width that a drag asking for wanted gives the control, in a client
    // area clientWidth wide: the page keeps at least one pixel, and one pixel
    // or less collapses the control to nothing.
    static int dragWidth(int wanted, int clientWidth);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* m_control = nullptr;
    double m_pressX = 0;
    int m_pressWidth = 0;
};

}  // namespace quillem
