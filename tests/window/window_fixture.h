// Shared helpers of the window tests: a window over a given view, and a way
// to look at a modal box that a command opens.
#pragma once

#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace quillem::test {

// A TfrmMain whose view is made by a factory of type View; view points at it.
template <class View>
struct WindowOf {
    WindowOf()
    {
        frm = std::make_unique<TfrmMain>([this](QWidget* parent) {
            auto made = std::make_unique<View>(parent);
            view = made.get();
            return made;
        });
    }

    template <class T = QObject>
    T* find(const QString& name) const
    {
        return frm->findChild<T*>(name);
    }
    QAction* action(const QString& name) const { return find<QAction>(name); }

    [[nodiscard]] bool showActive()
    {
        frm->show();
        frm->activateWindow();
        return QTest::qWaitForWindowActive(frm.get());
    }

    View* view = nullptr;
    std::unique_ptr<TfrmMain> frm;
};

// What a modal message box showed.
struct SeenBox {
    bool found = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
};

// Runs trigger, which is to open a modal message box, and reports the box;
// the box is closed with its first button. A zero-time timer looks for the
// box from inside the box's own event loop.
inline SeenBox seeModalBox(const std::function<void()>& trigger)
{
    SeenBox seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        seen.found = true;
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        box->buttons().constFirst()->click();
    });
    poll.start();
    trigger();
    (void)QTest::qWaitFor([&] { return seen.found; }, 5000);
    poll.stop();
    return seen;
}

}  // namespace quillem::test
