// Times correcting in the real window over the real engine, on a checked
// page:
//   correct_bench TEXT MARKED [RUNS]
// TEXT is opened and checked; MARKED is a misspelt syllable that TEXT holds
// many times. Each run prints, in milliseconds: a right-click on a red mark
// until its menu is shown (mark lookup and suggestions), a replacement of
// one mark by its first suggestion (the edit, and the list and count made
// again), a replace-all of every MARKED, and the Undo that takes the
// replace-all back, marks and entries too. Then the page is opened and
// checked afresh. A second replacement, of another mark, shows what each one
// after the first costs. Run it under xvfb-run or with QT_QPA_PLATFORM=offscreen.
#include "app/application.h"
#include "view/webengine_view.h"
#include "window/main_window.h"
#include "window_bench.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quillem::Application app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TEXT MARKED [RUNS]\n", argv[0]);
        return 2;
    }
    const QString text = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString marked = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;

    quillem::bench::EngineWindow window;
    quillem::WebEngineView* view = window.view;
    quillem::TfrmMain& frm = window.frm;
    QTimer failed;
    quillem::bench::endRunOnFailure(failed);
    auto* list = frm.findChild<QListWidget*>(QStringLiteral("ListBox1"));

    std::printf("%s, %lld bytes, replace all of %s\n", qPrintable(text),
                static_cast<long long>(QFileInfo(text).size()), qPrintable(marked));
    std::printf("run  errors | menu  replace  again  replace all (occurrences)  undo (entries back)\n");
    for (int run = 1; run <= runs; ++run) {
        frm.OpenFile(text);
        view->waitForLoad();
        frm.findChild<QAction*>(QStringLiteral("C1"))->trigger();
        const int errors = list->count();

        // The middle mark, where a right-click would land on it.
        const int middle = errors / 2;
        view->scrollIntoView(*view->fontElement(middle));
        const QStringList shown = view->runScript(QStringLiteral(
                                      "const b = document.getElementsByTagName('font')[%1].getBoundingClientRect();"
                                      "return [String(b.left + b.width / 2), String(b.top + b.height / 2)];")
                                                      .arg(middle))
                                      .toStringList();
        const QPoint at(qRound(shown.value(0).toDouble()), qRound(shown.value(1).toDouble()));
        QElapsedTimer menuTimer;
        qint64 menuShown = -1;
        QString firstSuggestion;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            menuShown = menuTimer.elapsed();
            poll.stop();
            if (!menu->actions().isEmpty() && menu->actions().constFirst()->isEnabled())
                firstSuggestion = menu->actions().constFirst()->text();
            menu->close();
        });
        poll.start();
        menuTimer.start();
        frm.WebBrowser1ContextPopup(at);
        poll.stop();

        QElapsedTimer replace;
        replace.start();
        frm.ReplaceMark(middle, firstSuggestion.isEmpty() ? QStringLiteral(u"ཀ") : firstSuggestion);
        const qint64 replaced = replace.elapsed();
        // The engine readies itself on the first selection of a range after
        // the check; a second replacement shows the cost of each one after.
        replace.restart();
        frm.ReplaceMark(middle / 2, firstSuggestion.isEmpty() ? QStringLiteral(u"ཀ") : firstSuggestion);
        const qint64 replacedAgain = replace.elapsed();

        const int before = list->count();
        QElapsedTimer all;
        all.start();
        frm.ReplaceAll(marked, QStringLiteral(u"བོད"));
        const qint64 allReplaced = all.elapsed();
        const int afterAll = list->count();
        QElapsedTimer undo;
        undo.start();
        frm.N18Click();
        const qint64 undone = undo.elapsed();
        std::printf("%3d  %6d | %4lld  %7lld  %5lld  %11lld (%d)  %4lld (%d)\n", run, errors,
                    static_cast<long long>(menuShown), static_cast<long long>(replaced),
                    static_cast<long long>(replacedAgain), static_cast<long long>(allReplaced), before - afterAll,
                    static_cast<long long>(undone), list->count() - afterAll);
        std::fflush(stdout);
    }
    // Nothing to save: the run's edits are dropped without a question.
    std::_Exit(0);
}
