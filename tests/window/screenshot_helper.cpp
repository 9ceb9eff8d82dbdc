// Not a test: puts the window program into a scene and saves a picture of
// the screen, to look at the window as a user sees it. Run under xvfb-run:
//   window_screenshot_helper SCENE OUT.png [TEXT]
// Scenes: blank, typed (Tibetan lines typed into the page), menu (the
// Operations menu open), column (error column shown with entries), about,
// check (TEXT opened through the Open command and checked, the error column
// shown and its fourth entry double-clicked), mark (TEXT opened and checked,
// and the menu of its second red syllable open), typing (TEXT opened and
// checked, then a phrase with a misspelling and a slip for another
// syllable typed at the end of its first line, shown once both are marked).
#include "app/application.h"
#include "view/webengine_view.h"
#include "window/main_window.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const bool enter = c == QLatin1Char('\n');
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, enter ? Qt::Key_Return : 0, Qt::NoModifier,
                          enter ? QStringLiteral("\r") : QString(c));
            QApplication::sendEvent(target, &key);
        }
    }
}

// Everything on screen that belongs to the program: the window and any
// popup or box over it.
QRect shownArea()
{
    QRect area;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            area |= w->frameGeometry();
    return area;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quillem::Application app(argc, argv);
    const QString scene = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool withText =
        scene == QLatin1String("check") || scene == QLatin1String("mark") || scene == QLatin1String("typing");
    if (argc != (withText ? 4 : 3)) {
        std::fprintf(stderr, "usage: %s blank|typed|menu|column|about OUT.png\n       %s check|mark|typing OUT.png TEXT\n",
                     argv[0], argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);

    quillem::HtmlView* view = nullptr;
    quillem::TfrmMain frm([&view](QWidget* parent) -> std::unique_ptr<quillem::HtmlView> {
        auto made = std::make_unique<quillem::WebEngineView>(parent);
        view = made.get();
        return made;
    });
    app.setWindowIcon(frm.windowIcon());
    frm.move(0, 0);
    frm.show();

    auto shoot = [&] {
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0).copy(shownArea());
        if (!picture.save(out))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        QApplication::exit(0);
    };
    auto action = [&](const char* name) { return frm.findChild<QAction*>(QString::fromLatin1(name)); };

    if (withText) {
        const QString text = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
        // Wide enough for the error count to show in full.
        frm.resize(1000, 620);
        auto* dialog = frm.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
        int loads = 0;
        QObject::connect(view, &quillem::HtmlView::documentComplete, &frm, [&, dialog, text] {
            if (++loads == 1) {
                // Open, with the dialog answered as soon as it shows.
                QTimer::singleShot(300, dialog, [dialog, text] {
                    // A focused name field would keep its text.
                    if (QWidget* focused = dialog->focusWidget())
                        focused->clearFocus();
                    dialog->selectFile(text);
                    static_cast<QDialog*>(dialog)->accept();
                });
                action("N1")->trigger();
                return;
            }
            if (loads != 2)
                return;
            action("C1")->trigger();
            action("N14")->trigger();
            if (scene == QLatin1String("mark")) {
                // A right-click on the second mark (the only one, if so),
                // where the user would make it.
                const QStringList xy = static_cast<quillem::WebEngineView*>(view)
                                           ->runScript(QStringLiteral(
                                               "const f = document.getElementsByTagName('font');"
                                               "const b = f[Math.min(1, f.length - 1)].getBoundingClientRect();"
                                               "return [String(b.left + b.width / 2), String(b.bottom - 4)];"))
                                           .toStringList();
                const QPoint at(qRound(xy.value(0).toDouble()), qRound(xy.value(1).toDouble()));
                QTimer::singleShot(1500, &frm, shoot);
                QTimer::singleShot(0, &frm, [&frm, at] { frm.WebBrowser1ContextPopup(at); });
                return;
            }
            auto* list = frm.findChild<QListWidget*>(QStringLiteral("ListBox1"));
            if (scene == QLatin1String("typing")) {
                // A click gives the page the focus; then the caret goes to the
                // end of the first line and the phrase is typed as key events;
                // the picture once its misspelling and its slip are listed.
                QWidget* page = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent click(type, QPointF(20, 20), page->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                      Qt::NoModifier);
                    QApplication::sendEvent(page, &click);
                }
                const int before = list->count();
                QTimer::singleShot(500, &frm, [&, page, list, before] {
                    static_cast<quillem::WebEngineView*>(view)->runScript(QStringLiteral(
                        "const br = document.body.querySelector('br');"
                        "getSelection().collapse(br.parentNode, Array.prototype.indexOf.call(br.parentNode.childNodes, br));"
                        "return true;"));
                    typeText(page, QStringLiteral(u" ཁྱེད་རང་བོདད་ལ་བོད་སྐད་ཏུ་བཤད་"));
                    auto* poll = new QTimer(&frm);
                    QObject::connect(poll, &QTimer::timeout, &frm, [&, list, poll, before] {
                        if (list->count() > before + 1) {
                            poll->stop();
                            QTimer::singleShot(800, &frm, shoot);
                        }
                    });
                    poll->start(50);
                });
                return;
            }
            list->setCurrentRow(qMin(3, list->count() - 1));
            frm.ListBox1DblClick();
            QTimer::singleShot(1500, &frm, shoot);
        });
        return app.exec();
    }

    bool once = false;
    QObject::connect(view, &quillem::HtmlView::documentComplete, &frm, [&] {
        if (std::exchange(once, true))
            return;
        QWidget* page = view->widget()->focusProxy() ? view->widget()->focusProxy() : view->widget();
        if (scene != QLatin1String("blank")) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), page->mapToGlobal(QPointF(20, 20)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 20),
                                page->mapToGlobal(QPointF(20, 20)), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(page, &press);
            QApplication::sendEvent(page, &release);
            QTimer::singleShot(300, page, [page] {
                typeText(page, QStringLiteral(u"བོད་ཀྱི་སྐད་ཡིག་ནི་རྒྱ་ཆེ།\nབཀྲ་ཤིས་བདེ་ལེགས། ཐུགས་རྗེ་ཆེ།\n"
                                              u"Quillem 藏文拼写检查"));
            });
        }
        if (scene == QLatin1String("column")) {
            auto* list = frm.findChild<QListWidget*>(QStringLiteral("ListBox1"));
            list->addItems({QStringLiteral(u"ཀྱྀ"), QStringLiteral(u"སྐྭ"), QStringLiteral(u"བཀྲྀ")});
            action("N14")->trigger();
        }
        QTimer::singleShot(1200, &frm, [&] {
            if (scene == QLatin1String("menu")) {
                auto* bar = frm.findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
                auto* menu = frm.findChild<QMenu*>(QStringLiteral("M1"));
                menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft()));
                QTimer::singleShot(500, &frm, shoot);
            } else if (scene == QLatin1String("about")) {
                QTimer::singleShot(500, &frm, shoot);
                action("N9")->trigger();
            } else {
                shoot();
            }
        });
    });
    return app.exec();
}
