// Times check as you type in the real window over the real engine, on a
// checked page:
//   typing_bench TEXT [RUNS]
// TEXT is opened and checked, the caret put in the middle of the page, and
// each run types a line's worth of syllables (a misspelling among them) as
// key events without a pause, first with the item off, then on. It prints,
// in milliseconds: the time until every key has reached the page, per key,
// off and on; the page's own work for the feature per key (timed in the page
// with performance.now(), mean and longest); and from the page's report of
// the pause to the marks, list and count brought in step (the program's
// share: asking the lines, checking them, marking and the list), with the
// marks and entries made. Run it under xvfb-run or with
// QT_QPA_PLATFORM=offscreen.
#include "app/application.h"
#include "view/local_page.h"
#include "view/webengine_view.h"
#include "window/main_window.h"
#include "window_bench.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>

namespace {

// Waits in the event loop until done() holds or timeoutMs have passed.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quillem::Application app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TEXT [RUNS]\n", argv[0]);
        return 2;
    }
    const QString text = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;

    quillem::WebEngineView* view = nullptr;
    quillem::TfrmMain frm([&view](QWidget* parent) -> std::unique_ptr<quillem::HtmlView> {
        auto made = std::make_unique<quillem::WebEngineView>(parent);
        view = made.get();
        return made;
    });
    frm.show();
    if (!quillem::bench::waitForPage(view, 30000)) {
        std::fprintf(stderr, "the blank page did not load\n");
        return 1;
    }
    QTimer failed;
    quillem::bench::endRunOnFailure(failed);
    auto* list = frm.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    QAction* asYouType = frm.findChild<QAction*>(QStringLiteral("T1"));
    auto* engine = static_cast<QWebEngineView*>(view->widget());
    QWidget* keys = engine->focusProxy() ? engine->focusProxy() : engine;

    // From the page's report of the pause until the window has handled it:
    // the window's handler is connected before the benchmark's.
    QElapsedTimer pause;
    qint64 handled = -1;
    QObject::connect(static_cast<quillem::LocalPage*>(engine->page()), &quillem::LocalPage::linesChanged,
                     [&] { pause.start(); });
    QObject::connect(view, &quillem::HtmlView::linesChanged, [&] { handled = pause.elapsed(); });

    const QString typed = QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས་ཀཀཀ་ཁྱེད་བོད་ལ་ཡོད་དམ། ");
    const auto spent = [&] { return view->runScript(QStringLiteral("return __quillemMarks.typedMarks.spent();")).toMap(); };
    const auto idle = [&] {
        return view->runScript(QStringLiteral("return __quillemMarks.typedMarks.idle();")).toBool();
    };

    std::printf("%s, %lld bytes, %lld keys a run\n", qPrintable(text), static_cast<long long>(QFileInfo(text).size()),
                static_cast<long long>(typed.size()));
    std::printf("run  errors | per key: off    on  page mean  page max | pause to list  marks  entries\n");
    frm.OpenFile(text);
    view->waitForLoad();
    frm.findChild<QAction*>(QStringLiteral("C1"))->trigger();
    const int errors = list->count();
    // The caret after the middle mark, shown in the view.
    const quillem::ElementHandle middle = *view->fontElement(errors / 2);
    view->scrollIntoView(middle);
    view->runScript(QStringLiteral("const f = document.getElementsByTagName('font')[%1];"
                                   "getSelection().collapse(f.nextSibling || f, 0); return true;")
                        .arg(errors / 2));
    engine->setFocus();
    for (int run = 1; run <= runs; ++run) {
        double perKey[2] = {};
        double pageMean = 0, pageLongest = 0;
        int entriesMade = 0;
        for (const bool on : {false, true}) {
            if (asYouType->isChecked() != on)
                asYouType->trigger();
            const QString before = view->runScript(QStringLiteral("return document.body.innerText.length;")).toString();
            const int listed = list->count();
            const QVariantMap spentBefore = spent();
            handled = -1;
            QElapsedTimer all;
            all.start();
            for (const QChar c : typed) {
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent key(type, 0, Qt::NoModifier, QString(c));
                    QApplication::sendEvent(keys, &key);
                }
            }
            const qint64 expected = before.toLongLong() + typed.size();
            if (!waitUntil([&] {
                    return view->runScript(QStringLiteral("return document.body.innerText.length;")).toLongLong() ==
                           expected;
                }, 60000)) {
                std::fprintf(stderr, "keys were lost\n");
                return 1;
            }
            perKey[on] = static_cast<double>(all.elapsed()) / typed.size();
            if (!on)
                continue;
            if (!waitUntil([&] { return handled >= 0 && idle(); }, 10000)) {
                std::fprintf(stderr, "the marks were not brought in step\n");
                return 1;
            }
            const QVariantMap spentAfter = spent();
            const double calls = spentAfter.value("calls").toDouble() - spentBefore.value("calls").toDouble();
            pageMean = (spentAfter.value("total").toDouble() - spentBefore.value("total").toDouble()) / typed.size();
            pageLongest = spentAfter.value("longest").toDouble();
            (void)calls;
            entriesMade = list->count() - listed;
        }
        std::printf("%d  %6d |        %5.2f  %5.2f  %9.3f  %8.2f | %13lld  %5d  %7d\n", run, errors, perKey[0],
                    perKey[1], pageMean, pageLongest, static_cast<long long>(handled),
                    view->runScript(QStringLiteral("return __quillemMarks.entries.filter(e => e.range && e.live).length;"))
                        .toInt(),
                    entriesMade);
        std::fflush(stdout);
    }
    std::_Exit(0);
}
