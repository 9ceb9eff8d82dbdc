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
//   typing_bench TEXT xdotool CHARACTERS [latin] [off]
// instead types CHARACTERS characters of syllables (or Latin words) with
// xdotool at full
// speed (no delay between keys) into the checked page under the X server of
// DISPLAY, and says how many reached the page and whether the saved text
// holds exactly what was typed where it was typed.
#include "app/application.h"
#include "view/local_page.h"
#include "view/webengine_view.h"
#include "window/main_window.h"
#include "window_bench.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>
#include <QProcess>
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
    const bool xdotool = argc > 3 && QByteArray(argv[2]) == "xdotool";
    const int runs = xdotool ? 1 : argc > 2 ? std::atoi(argv[2]) : 3;

    quillem::bench::EngineWindow window;
    quillem::WebEngineView* view = window.view;
    quillem::TfrmMain& frm = window.frm;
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
    const auto spent = [&] {
        return view->runScript(QStringLiteral("return __quillemMarks.typedMarks.spent();")).toMap();
    };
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
    if (xdotool) {
        QString keysTyped;
        const QString syllables[] = {QStringLiteral(u"བཀྲ"), QStringLiteral(u"ཤིས"), QStringLiteral(u"ཀཀཀ"),
                                     QStringLiteral(u"བདེ"), QStringLiteral(u"ལེགས"), QStringLiteral(u"བོདད")};
        // Latin letters are on the keyboard map of the bare server; for any
        // other character xdotool changes the map before each key.
        const bool latin = argc > 4 && QByteArray(argv[4]) == "latin";
        for (int i = 0; keysTyped.size() < std::atoi(argv[3]); ++i)
            keysTyped += latin ? QStringLiteral("quillem types ")
                               : syllables[(i * 5) % 6] + (i % 7 == 6 ? QStringLiteral(u"། ") : QStringLiteral(u"་"));
        // "off" as the last word: the same with the item off.
        if (QByteArray(argv[argc - 1]) == "off")
            asYouType->trigger();
        // No window manager gives the window the keyboard under a bare X
        // server: xdotool does.
        const QPoint inPage = engine->mapToGlobal(QPoint(engine->width() / 2, engine->height() / 2));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(inPage.x()),
                                                      QString::number(inPage.y()), QStringLiteral("click"),
                                                      QStringLiteral("1")});
        waitUntil([] { return false; }, 500);
        // The click moved the caret: back after the middle mark.
        view->runScript(QStringLiteral("const f = document.getElementsByTagName('font')[%1];"
                                       "getSelection().collapse(f.nextSibling || f, 0); return true;")
                            .arg(errors / 2));
        const qint64 before = view->runScript(QStringLiteral("return document.body.textContent.length;")).toLongLong();
        const QString body = view->bodyInnerHtml();
        QElapsedTimer all;
        all.start();
        QProcess typist;
        typist.start(QStringLiteral("xdotool"),
                     {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"), keysTyped});
        waitUntil([&] { return typist.state() == QProcess::NotRunning; }, 120000);
        const qint64 sent = all.elapsed();
        if (const QByteArray complaint = typist.readAllStandardError(); !complaint.isEmpty())
            std::fprintf(stderr, "xdotool: %s\n", complaint.constData());
        waitUntil([&] {
            return view->runScript(QStringLiteral("return document.body.textContent.length;")).toLongLong() ==
                   before + keysTyped.size();
        }, 30000);
        waitUntil([&] { return idle(); }, 10000);
        const qint64 arrived =
            view->runScript(QStringLiteral("return document.body.textContent.length;")).toLongLong() - before;
        // Exactly the typed text where the caret was: the text of the page
        // now, less what was typed, is the text before.
        // The engine keeps typed spaces apart as no-break spaces, which Save
        // writes as spaces.
        const QString now = view->runScript(QStringLiteral("return document.body.textContent;"))
                                .toString()
                                .replace(QChar(0x00A0), QLatin1Char(' '));
        const QString bodyJson =
            QString::fromUtf8(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        const QString was =
            view->runScript(
                    QStringLiteral("const d = document.createElement('div'); d.innerHTML = %1; return d.textContent;")
                        .arg(bodyJson))
                .toString();
        const qsizetype at = now.indexOf(keysTyped);
        const bool exact =
            at >= 0 && QString(now).remove(at, keysTyped.size()).remove(u'\n') == QString(was).remove(u'\n');
        std::printf("xdotool typed %lld characters (item %s) in %lld ms; %lld reached the page, %s; %d entries\n",
                    static_cast<long long>(keysTyped.size()), asYouType->isChecked() ? "on" : "off",
                    static_cast<long long>(sent),
                    static_cast<long long>(arrived), exact ? "in order and in place" : "NOT as typed",
                    list->count());
        std::fflush(stdout);
        std::_Exit(arrived == keysTyped.size() && exact ? 0 : 1);
    }
    for (int run = 1; run <= runs; ++run) {
        double perKey[2] = {};
        double pageMean = 0, pageLongest = 0;
        int entriesMade = 0;
        for (const bool on : {false, true}) {
            if (asYouType->isChecked() != on)
                asYouType->trigger();
            const QString before = view->runScript(QStringLiteral("return document.body.textContent.length;")).toString();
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
                    return view->runScript(QStringLiteral("return document.body.textContent.length;")).toLongLong() ==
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
