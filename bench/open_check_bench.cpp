// Times Open and Check in the real window over the real engine:
//   open_check_bench TEXT [RUNS]
// For each run it opens TEXT through the Open command (the file dialog
// answered at once), waits for the page, and runs the check; then again
// with the context check when it was off, or without it when it was on, so
// that each run times both (the setting is left as it was). It prints, in
// milliseconds: from the dialog's OK to the end of the Open handler (our
// reading, conversion and page writing), to the document complete, and to
// the page laid out; the check's own two status-bar figures; the time
// until the checked page has been laid out again; and a double-click on the
// middle entry of the error list (restore, look up, scroll, frame). Run it under xvfb-run or
// with QT_QPA_PLATFORM=offscreen.
#include "app/application.h"
#include "view/webengine_view.h"
#include "window/main_window.h"
#include "window_bench.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// "检测时间:1 秒 234 毫秒" -> 1234
long long panelMilliseconds(const QString& text)
{
    static const QRegularExpression figures(QStringLiteral("([0-9]+) 秒 ([0-9]+) 毫秒"));
    const QRegularExpressionMatch match = figures.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() * 1000 + match.captured(2).toLongLong() : -1;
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
    // A 13 MB body takes the engine longer than a command normally may, and
    // a 50 MB one longer still: every wait grows with the text.
    const auto megabytes = static_cast<int>(QFileInfo(text).size() / 1'000'000);
    const std::chrono::seconds patience(120 + 20 * megabytes);
    const int patienceMs = static_cast<int>(std::chrono::milliseconds(patience).count());
    // The pause between the page laid out and Check.
    constexpr int readingMs = 1000;

    quillem::bench::EngineWindow window(patience);
    quillem::WebEngineView* view = window.view;
    quillem::TfrmMain& frm = window.frm;

    auto* openDialog = frm.findChild<QFileDialog*>(QStringLiteral("OpenDialog1"));
    QElapsedTimer sinceOk;
    QObject::connect(openDialog, &QDialog::accepted, openDialog, [&] { sinceOk.start(); });
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != openDialog || !openDialog->isVisible())
            return;
        answer.stop();
        if (QWidget* focused = openDialog->focusWidget())
            focused->clearFocus();
        openDialog->selectFile(text);
        static_cast<QDialog*>(openDialog)->accept();
    });

    QTimer failed;
    quillem::bench::endRunOnFailure(failed);

    auto* list = frm.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    auto panel = [&](int i) { return frm.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text(); };

    std::printf("%s, %lld bytes\n", qPrintable(text), static_cast<long long>(QFileInfo(text).size()));
    // Flipped without its command, so that the user's setting stays.
    QAction* context = frm.findChild<QAction*>(QStringLiteral("N22"));
    std::printf("run  context  handler  complete  laid out | walk  check  laid out  errors | jump\n");
    for (int pass = 0; pass < 2 * runs; ++pass) {
        const int run = pass / 2 + 1;
        context->setChecked(!context->isChecked());
        answer.start();
        qint64 handler = -1;
        QTimer::singleShot(0, &frm, [&] {
            frm.findChild<QAction*>(QStringLiteral("N1"))->trigger();
            handler = sinceOk.elapsed();
        });
        if (!quillem::bench::waitForPage(view, patienceMs)) {
            std::fprintf(stderr, "the page did not load\n");
            return 1;
        }
        const qint64 complete = sinceOk.elapsed();
        // Reading a layout figure makes the engine lay the whole page out.
        view->runScript(QStringLiteral("return document.body.offsetHeight;"));
        const qint64 laidOut = sinceOk.elapsed();

        // A writer looks at the page before checking it: the engine's own
        // work on the page just opened (painting, its caches) is done by
        // then and does not compete with the check for the processors.
        QEventLoop reading;
        QTimer::singleShot(readingMs, &reading, &QEventLoop::quit);
        reading.exec();

        QElapsedTimer check;
        check.start();
        frm.findChild<QAction*>(QStringLiteral("C1"))->trigger();
        view->runScript(QStringLiteral("return document.body.offsetHeight;"));
        const qint64 checkLaidOut = check.elapsed();

        QElapsedTimer jump;
        list->setCurrentRow(list->count() / 2);
        jump.start();
        frm.ListBox1DblClick();
        const qint64 jumped = jump.elapsed();
        std::printf("%3d  %7s  %7lld  %8lld  %8lld | %4lld  %5lld  %8lld  %6d | %4lld\n", run,
                    context->isChecked() ? "on" : "off", static_cast<long long>(handler),
                    static_cast<long long>(complete), static_cast<long long>(laidOut), panelMilliseconds(panel(0)), panelMilliseconds(panel(1)),
                    static_cast<long long>(checkLaidOut), list->count(), static_cast<long long>(jumped));
        std::fflush(stdout);
    }
    return 0;
}
