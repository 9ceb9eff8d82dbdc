/*
 * A thin vertical bar that resizes m_control: a left press records the pointer and the control's
 * width, and each drag move computes a new fixed width from those two.
 */
#include "window/splitter_bar.h"

#include <QLayout>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace quillem {

namespace {
constexpr int BarWidth = 3;
}

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(BarWidth);
    setCursor(Qt::SplitHCursor);
}

int SplitterBar::dragWidth(int wanted, int clientWidth)
{
    // Keeps the bar and one more pixel in view: with a client width of 200, a wanted 500 becomes
    // 196, while a wanted 1 collapses to 0.
    const int widest = clientWidth - BarWidth - 1;
    const int width = std::min(wanted, widest);
    return width <= 1 ? 0 : width;
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_control)
        return QWidget::mousePressEvent(event);
    // Global, because the bar itself can move as the control's width changes.
    m_pressX = event->globalPosition().x();
    m_pressWidth = m_control->width();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_control || !parentWidget())
        return QWidget::mouseMoveEvent(event);
    const int delta = static_cast<int>(std::lround(event->globalPosition().x() - m_pressX));
    m_control->setFixedWidth(dragWidth(m_pressWidth + delta, parentWidget()->width()));
    // Lay the page out now, not after the drag: the user sees it follow.
    if (QLayout* layout = parentWidget()->layout())
        layout->activate();
}

}  // namespace quillem
