// Times a large paste in the real window over the real engine:
//   paste_bench TEXT PASTED [RUNS]
// TEXT is opened and checked; PASTED is the text put on the clipboard. Each
// run prints, in milliseconds, the Paste command at a caret in the middle
// line of the page, then the Paste command over the whole page (Select All
// first); after each, the page must hold exactly the text meant,
// and one Undo, after which the page must hold the text opened again. The
// text is read as Save reads it (without the box that Save shows).
// Run it under xvfb-run or with QT_QPA_PLATFORM=offscreen.
#include "app/application.h"
#include "document/line_blocks.h"
#include "document/save_text.h"
#include "document/check_text.h"
#include "view/webengine_view.h"
#include "window/main_window.h"
#include "window_bench.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The page's text as Save writes it, line breaks as "\n".
QString pageText(quillem::WebEngineView* view)
{
    const std::u16string body = quillem::RemoveCheckMarks(quillem::UnblockBody(view->bodyInnerHtml().toStdU16String()));
    return QString::fromStdU16String(quillem::BodyToText(body)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Where a line of a text ends, lines counted from 0.
qsizetype lineEnd(const QString& text, int line)
{
    qsizetype at = 0;
    for (int i = 0; i < line; ++i)
        at = text.indexOf(u'\n', at) + 1;
    const qsizetype end = text.indexOf(u'\n', at);
    return end < 0 ? text.size() : end;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quillem::Application app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TEXT PASTED [RUNS]\n", argv[0]);
        return 2;
    }
    const QString source = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString pasted = readText(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("page.txt"));
    const QString original = readText(source);

    quillem::bench::EngineWindow window(std::chrono::milliseconds(600000));
    quillem::WebEngineView* view = window.view;
    quillem::TfrmMain& frm = window.frm;
    QTimer failed;
    quillem::bench::endRunOnFailure(failed);
    const auto command = [&frm](const char* name) { frm.findChild<QAction*>(QLatin1StringView(name))->trigger(); };

    std::printf("%s, %lld bytes; pasted %lld lines, %lld units\n", qPrintable(source),
                static_cast<long long>(QFileInfo(source).size()), static_cast<long long>(pasted.count(u'\n') + 1),
                static_cast<long long>(pasted.size()));
    std::printf("run | at a caret  exact  undone | over the page  exact  undone\n");
    QGuiApplication::clipboard()->setText(pasted);
    for (int run = 1; run <= runs; ++run) {
        std::printf("%3d |", run);
        for (const bool wholePage : {false, true}) {
            QFile::remove(text);
            QFile::copy(source, text);
            frm.OpenFile(text);
            view->waitForLoad();
            command("C1");
            const int middle = int(original.count(u'\n') / 2);
            view->runScript(QStringLiteral("const br = document.body.getElementsByTagName('br')[%1];"
                                           "window.__quillemLayOutAround(br, 3);"
                                           "getSelection().collapse(br.parentNode, Array.prototype.indexOf.call("
                                           "br.parentNode.childNodes, br));")
                                .arg(middle));
            QString expected = wholePage ? pasted : original;
            if (!wholePage)
                expected.insert(lineEnd(original, middle), pasted);
            // Save ends every line with a line break.
            if (!expected.endsWith(u'\n'))
                expected += u'\n';
            if (wholePage)
                command("N7");
            QElapsedTimer paste;
            paste.start();
            command("N11");
            const qint64 took = paste.elapsed();
            const bool exact = pageText(view) == expected;
            command("N18");
            const bool undone = pageText(view) == original;
            std::printf(" %13lld  %5s  %6s |", static_cast<long long>(took), exact ? "yes" : "NO", undone ? "yes" : "NO");
            std::fflush(stdout);
        }
        std::printf("\n");
    }
    // The page is left as the last Undo made it: no question on the way out.
    std::_Exit(0);
}
