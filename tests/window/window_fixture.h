// Shared helpers of the window tests: a window over a given view, and a way
// to look at a modal box that a command opens.
#pragma once

#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace quillem::test {

// Whole-file reads and writes for the tests' own files.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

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

// The inline style properties the frame overwrites, in their order.
inline const QStringList frameProperties{
    "borderBottomStyle", "borderBottomColor", "borderBottomWidth", "borderLeftStyle", "borderLeftColor",
    "borderLeftWidth",   "borderTopStyle",    "borderTopColor",    "borderTopWidth",  "borderRightStyle",
    "borderRightColor",  "borderRightWidth",  "backgroundColor",
};

// What a modal message box showed.
struct SeenBox {
    bool found = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QStringList buttons;
};

// Records what box shows, then closes it with its first button.
inline SeenBox answerBox(QMessageBox* box)
{
    SeenBox seen;
    seen.found = true;
    seen.icon = box->icon();
    seen.title = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton* button : box->buttons())
        seen.buttons << button->text();
    box->buttons().constFirst()->click();
    return seen;
}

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
        seen = answerBox(box);
    });
    poll.start();
    trigger();
    (void)QTest::qWaitFor([&] { return seen.found; }, 5000);
    poll.stop();
    return seen;
}

// The name of a modal widget as the answers below report it: its object
// name, or its class for boxes made on the spot.
inline QString modalName(const QWidget* modal)
{
    return modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                         : modal->objectName();
}

// Runs trigger, a command that may open modal dialogs one after the other.
// Each one, once shown, is handed to answer, which must close it. Returns
// the names of the modals seen, in order.
inline QStringList answerModals(const std::function<void()>& trigger,
                                const std::function<void(QWidget*)>& answer)
{
    QStringList seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        seen << modalName(modal);
        answer(modal);
    });
    poll.start();
    trigger();
    poll.stop();
    return seen;
}

// Runs the action's command as an event of the loop, as a menu choice does,
// so that an exception escaping it reaches the application's error box.
inline void runCommand(QAction* action)
{
    bool finished = false;
    QTimer::singleShot(0, action, [&finished, action] {
        struct Finish {
            bool& flag;
            ~Finish() { flag = true; }
        } finish{finished};
        action->trigger();
    });
    (void)QTest::qWaitFor([&] { return finished; }, 60000);
}

// Answers: choose a path in a file dialog, a font in the font dialog,
// cancel any dialog, or close a message box with its first button after
// noting what it showed.
inline void chooseFile(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY2(dialog, qPrintable(modalName(modal)));
    // The dialog keeps a name being typed: with its name field focused (as
    // after an earlier use), selectFile would leave the old name there.
    if (QWidget* focused = dialog->focusWidget())
        focused->clearFocus();
    dialog->selectFile(path);
    const QStringList selected = dialog->selectedFiles();
    if (selected != QStringList{path}) {
        // Accepting would open the dialog's own warning inside this answer.
        dialog->reject();
        QFAIL(qPrintable(QStringLiteral("the dialog took %1 for %2").arg(selected.join(u'|'), path)));
    }
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides its own override
}

inline void chooseFont(QWidget* modal, const QFont& font)
{
    auto* dialog = qobject_cast<QFontDialog*>(modal);
    QVERIFY2(dialog, qPrintable(modalName(modal)));
    dialog->setCurrentFont(font);
    dialog->accept();
}

inline SeenBox closeBox(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        return {};
    }
    return answerBox(box);
}

inline void cancel(QWidget* modal)
{
    (void)closeBox(modal);
}

}  // namespace quillem::test
