// The road of a check through the real window and engine, without a
// display: Open, Check, the jump to an error and its frame, Cancel red
// marks, Save and Save As byte for byte, the font change, a page that must
// run and fetch nothing, bad input that must change nothing, and files at
// the edges of size and shape.
#include "app/application.h"
#include "pipeline_window.h"
#include "tests/common/counting_server.h"
#include "view/webengine_view.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <filesystem>

#include <sys/stat.h>

using namespace quillem;
using namespace quillem::test;

namespace {

// Every file and folder under root, each with its bytes' hash, size and
// modification time, by relative path.
QMap<QString, QString> snapshot(const QString& root)
{
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString path = QDir(root).relativeFilePath(info.filePath());
        const QString modified = QString::number(info.lastModified().toMSecsSinceEpoch());
        if (!info.isDir() && !std::filesystem::is_regular_file(info.filePath().toStdString())) {
            entries.insert(path, QStringLiteral("special ") + modified);  // reading a FIFO would block
            continue;
        }
        entries.insert(path, info.isDir() ? QStringLiteral("folder ") + modified
                                          : QStringLiteral("%1 bytes, sha1 %2, %3")
                                                .arg(info.size())
                                                .arg(QString::fromLatin1(QCryptographicHash::hash(
                                                    readFile(info.filePath()), QCryptographicHash::Sha1).toHex()))
                                                .arg(modified));
    }
    return entries;
}

// The frame as the engine reports it back.
const QStringList framed{
    "solid", "rgb(0, 0, 0)", "1px", "solid", "rgb(0, 0, 0)", "1px", "solid", "rgb(0, 0, 0)", "1px",
    "solid", "rgb(0, 0, 0)", "1px", "rgb(204, 204, 204)",
};
const QStringList unset(13, QString());

// Time given to a page to do what it should not; loads, image errors and a
// zero-second refresh all happen well within it.
constexpr int settleMs = 1500;

}  // namespace

class WindowPipelineTest : public QObject {
    Q_OBJECT

private slots:
    void openCheckAndJumpToErrors();
    void saveRoundTrip_data();
    void saveRoundTrip();
    void typedTextIsSavedAsTyped();
    void pageRunsAndFetchesNothingFromTheFile();
    void badInputChangesNothing_data();
    void badInputChangesNothing();
    void fontChange();
    void oddFilesOpenAndCheck_data();
    void oddFilesOpenAndCheck();
};

void WindowPipelineTest::openCheckAndJumpToErrors()
{
    Pipeline w;
    QVERIFY(w.start());
    const LongText text;
    const QString source = w.path(QStringLiteral(u"བོད་ཡིག text.txt"));
    QVERIFY(writeFile(source, text.file.toUtf8()));

    QVERIFY(w.open(source));
    QCOMPARE(w.view->bodyInnerHtml(), text.body);
    QCOMPARE(w.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));
    QCOMPARE(w.frm->SourceName, source);

    w.command(QStringLiteral("C1"));
    QCOMPARE(w.view->bodyInnerHtml(), text.checked);
    QCOMPARE(w.entries(), text.errors);
    QCOMPARE(w.panel(3), QStringLiteral("错字共有：3个字，疑似：0处"));

    // Element 0 has inline border and background values of its own.
    w.view->runScript(QStringLiteral("const e = document.getElementsByTagName('font')[0];\n"
                                     "e.style.borderLeft = '3px dashed blue';\n"
                                     "e.style.backgroundColor = 'yellow';"));
    const QStringList own0 = w.inlineStyles(0);
    QCOMPARE(own0.count(QString()), 9);

    w.run(QStringLiteral("N14"));
    w.doubleClickEntry(0);
    QCOMPARE(w.inlineStyles(0), framed);
    // While framed, the body's mark-up carries the frame.
    QVERIFY(w.view->bodyInnerHtml().contains(QStringLiteral("background-color: rgb(204, 204, 204)")));

    w.doubleClickEntry(1);
    QCOMPARE(w.inlineStyles(0), own0);
    QCOMPARE(w.inlineStyles(1), framed);
    w.doubleClickEntry(1);
    QCOMPARE(w.inlineStyles(1), framed);

    // The last entry is scrolled to the top of the view.
    w.doubleClickEntry(2);
    QCOMPARE(w.inlineStyles(1), unset);
    QCOMPARE(w.inlineStyles(2), framed);
    const double top =
        w.eval(QStringLiteral("String(document.getElementsByTagName('font')[2].getBoundingClientRect().top)"))
            .toDouble();
    QVERIFY2(qAbs(top) <= 2, qPrintable(QString::number(top)));
    QVERIFY(w.boxes.isEmpty());

    // Cancel red marks takes marks and frame away; the list stays, and an
    // entry then finds no mark: nothing happens, no error box.
    w.run(QStringLiteral("R1"));
    QCOMPARE(w.view->bodyInnerHtml(), text.body);
    QCOMPARE(w.entries(), text.errors);
    w.doubleClickEntry(1);
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(w.view->bodyInnerHtml(), text.body);
}

void WindowPipelineTest::saveRoundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("nominal: &, <, >, Tibetan and Latin come back as they were")
        << QStringLiteral(u"R&D བོད་ཡིག AT&T\r\na < b > c && x<5\r\n\r\nཀ་ཁ། Latin\r\n").toUtf8()
        << savedText(QStringLiteral(u"R&D བོད་ཡིག AT&T\r\na < b > c && x<5\r\n\r\nཀ་ཁ། Latin\r\n"));
    QTest::newRow("nominal: blank lines between paragraphs stay, leading and trailing ones too")
        << QByteArray("\n\npara one\n\n\npara two\r\n\r\n") << savedText(QStringLiteral("\r\n\r\npara one\r\n\r\n\r\npara two\r\n\r\n"));
    QTest::newRow("nominal: a byte-order mark, LF, lone CR, no break at the end")
        << QByteArray("\xEF\xBB\xBF" "a\nb\rc") << savedText(QStringLiteral("a\r\nb\r\nc\r\n"));
    QTest::newRow("edge: spaces and tabs as they were")
        << QByteArray("  two  spaces\tand a tab  \r\n") << savedText(QStringLiteral("  two  spaces\tand a tab  \r\n"));
    QTest::newRow("edge: an empty file") << QByteArray() << savedText(QString());
}

void WindowPipelineTest::saveRoundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(writeFile(source, file));
    QVERIFY(w.open(source));

    // Save over the opened file, with its message.
    w.command(QStringLiteral("S1"));
    QCOMPARE(w.boxes.size(), 1);
    QCOMPARE(w.boxes[0].text, QStringLiteral("保存成功!"));
    QCOMPARE(readFile(source), saved);

    // Save As to a name without an extension: the same bytes, silently, and
    // Save still writes to the opened file.
    QCOMPARE(w.command(QStringLiteral("N13"), [&](QWidget* modal) { chooseFile(modal, w.path("copy")); }),
             QStringList{"SaveDialog1"});
    QCOMPARE(readFile(w.path(QStringLiteral("copy.txt"))), saved);
    QCOMPARE(w.frm->SourceName, source);
}

void WindowPipelineTest::typedTextIsSavedAsTyped()
{
    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(writeFile(source, "old"));
    QVERIFY(w.open(source));
    w.run(QStringLiteral("N5"));
    QVERIFY(w.focusPage());
    const QString typed = QStringLiteral(u"x  y < z & w  ཀ");
    typeText(w.keyTarget(), typed);
    QTRY_COMPARE_WITH_TIMEOUT(w.eval(QStringLiteral("document.body.textContent.length")),
                              QString::number(typed.size()), loadWaitMs);

    w.command(QStringLiteral("S1"));
    QCOMPARE(readFile(source), savedText(typed + QStringLiteral("\r\n")));
}

// A text file is page mark-up unescaped, so it may hold whatever a page
// can: none of it may run, navigate, or reach the network, whether opened,
// clicked at or checked.
void WindowPipelineTest::pageRunsAndFetchesNothingFromTheFile()
{
    CountingServer server;
    QVERIFY(server.listen());
    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    const QString ran = QStringLiteral("document.body.getAttribute('data-ran') || document.title");
    QVERIFY(writeFile(
        source,
        QStringLiteral(
            "<a id=\"link\" href=\"javascript:document.body.setAttribute('data-ran', 'link')\">link</a>\r\n"
            "<script>document.body.setAttribute('data-ran', 'script')</script>a\r\n"
            "<img src=\"missing.png\" onerror=\"document.body.setAttribute('data-ran', 'img')\">\r\n"
            "<body onload=\"document.body.setAttribute('data-ran', 'load')\">b\r\n"
            "<meta http-equiv=\"refresh\" content=\"0;url=%1\">\r\n"
            "<iframe src=\"%2\"></iframe>\r\n"
            "<img src=\"%3\"><link rel=\"stylesheet\" href=\"%4\">\r\n")
            .arg(server.url(), server.url(QStringLiteral("frame.html")), server.url(QStringLiteral("a.png")),
                 server.url(QStringLiteral("a.css")))
            .toUtf8()));
    const QUrl page = QUrl::fromLocalFile(w.frm->FileName);
    auto* engine = qobject_cast<QWebEngineView*>(w.view->widget());
    QVERIFY(engine);
    QSignalSpy loads(w.view, &HtmlView::documentComplete);

    QVERIFY(w.open(source));
    // The broken image has been tried, so its handler had its chance; the
    // refresh, had it been obeyed, would have fired within the wait.
    QTRY_COMPARE_WITH_TIMEOUT(w.eval(QStringLiteral("String(document.images[0].complete)")),
                              QStringLiteral("true"), loadWaitMs);
    QTest::qWait(settleMs);
    QCOMPARE(w.eval(ran), QStringLiteral("checker"));
    QCOMPARE(engine->url().adjusted(QUrl::RemoveQuery), page);

    // A click on the link, where the user would make it.
    const QStringList xy = w.eval(QStringLiteral("(function () {"
                                                 " const r = document.getElementById('link').getBoundingClientRect();"
                                                 " return Math.round(r.left + r.width / 2) + ','"
                                                 " + Math.round(r.top + r.height / 2); })()"))
                               .split(u',');
    QCOMPARE(xy.size(), 2);
    QCOMPARE(w.eval(QStringLiteral("document.elementFromPoint(%1, %2).id").arg(xy[0], xy[1])), QStringLiteral("link"));
    QVERIFY(w.focusPage());
    QTest::mouseClick(w.keyTarget(), Qt::LeftButton, {}, QPoint(xy[0].toInt(), xy[1].toInt()));
    QTest::qWait(settleMs);
    QCOMPARE(w.eval(ran), QStringLiteral("checker"));
    QCOMPARE(engine->url().adjusted(QUrl::RemoveQuery), page);

    w.command(QStringLiteral("C1"));
    QVERIFY(w.boxes.isEmpty());
    QTest::qWait(settleMs / 3);
    QCOMPARE(w.eval(ran), QStringLiteral("checker"));
    QCOMPARE(engine->url().adjusted(QUrl::RemoveQuery), page);
    QCOMPARE(loads.count(), 1);
    QCOMPARE(server.connections(), 0);
}

void WindowPipelineTest::badInputChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("message");  // %1 the path chosen or opened

    const QString noMapping =
        QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page.");
    QTest::newRow("robustness: Open of invalid UTF-8") << "N1" << "invalid" << noMapping;
    QTest::newRow("robustness: Open of UTF-16 with its byte-order mark") << "N1" << "utf-16" << noMapping;
    QTest::newRow("robustness: Open of an image") << "N1" << "image" << noMapping;
    QTest::newRow("robustness: Open of a file removed after the dialog")
        << "N1" << "removed" << "Cannot open file \"%1\". No such file or directory.";
    QTest::newRow("robustness: Open of a directory")
        << "N1" << "directory" << "Cannot open file \"%1\". Is a directory.";
    QTest::newRow("robustness: Open of a FIFO, which would block a reader")
        << "N1" << "fifo" << "Cannot open file \"%1\". Not a regular file.";
    QTest::newRow("robustness: Save over a read-only file")
        << "S1" << "read-only" << "Cannot create file \"%1\". Permission denied.";
    QTest::newRow("robustness: Save over an opened file that has become a folder")
        << "S1" << "folder" << "Cannot create file \"%1\". Is a directory.";
    QTest::newRow("robustness: Save As into a folder that does not exist")
        << "N13" << "removed" << "Cannot create file \"%1.txt\". No such file or directory.";
    QTest::newRow("robustness: Save before any Open")
        << "S1" << "fresh" << "Cannot create file \"\". No such file or directory.";
}

// Each failure is reported in the error box and changes nothing: the page,
// the error list, the opened file's name, and not a byte or a time stamp of
// any file in the folder. The window goes on working afterwards.
void WindowPipelineTest::badInputChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, trouble);
    QFETCH(QString, message);

    Pipeline w;
    QVERIFY(w.start());
    const LongText text;
    QString source;
    if (trouble != u"fresh") {
        source = w.path(QStringLiteral("text.txt"));
        QVERIFY(writeFile(source, text.file.toUtf8()));
        QVERIFY(w.open(source));
        w.command(QStringLiteral("C1"));
    }
    const QString body = w.view->bodyInnerHtml();
    const QStringList errors = w.entries();

    const QString folder = w.path(QStringLiteral("folder"));
    QVERIFY(QDir().mkpath(folder));
    const QString chosen = command == u"S1" ? source : folder + QStringLiteral("/chosen");
    if (trouble == u"invalid") {
        QVERIFY(writeFile(chosen, "\xE0\xBD\x80\xE0\xBD"));  // cut off inside a character
    } else if (trouble == u"utf-16") {
        const QString tibetan = QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས།\r\n");
        QVERIFY(writeFile(chosen, QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(tibetan.utf16()),
                                                                      tibetan.size() * 2)));
    } else if (trouble == u"image") {
        QVERIFY(QFile::copy(QStringLiteral(QUILLEM_SOURCE_DIR "/docs/window.png"), chosen));
    } else if (command == u"N1") {
        QVERIFY(writeFile(chosen, "ཀ"));
    }
    if (trouble == u"read-only")
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    if (trouble == u"folder") {
        QVERIFY(QFile::remove(source));
        QVERIFY(QDir().mkdir(source));
    }

    // What the disk holds once the trouble is made, after the dialog if the
    // command has one.
    QMap<QString, QString> before = snapshot(w.dir.path());
    for (const char* name : {"OpenDialog1", "SaveDialog1"}) {
        auto* dialog = w.find<QFileDialog>(QString::fromLatin1(name));
        connect(dialog, &QDialog::accepted, dialog, [&] {
            if (trouble == u"removed")
                QVERIFY(QDir(folder).removeRecursively());
            if (trouble == u"directory") {
                QVERIFY(QFile::remove(chosen));
                QVERIFY(QDir().mkdir(chosen));
            }
            if (trouble == u"fifo") {
                QVERIFY(QFile::remove(chosen));
                QCOMPARE(::mkfifo(QFile::encodeName(chosen).constData(), 0600), 0);
            }
            before = snapshot(w.dir.path());
        });
    }
    QSignalSpy loads(w.view, &HtmlView::documentComplete);
    w.command(command, [&](QWidget* modal) { chooseFile(modal, chosen); });

    QCOMPARE(w.boxes.size(), 1);
    QCOMPARE(w.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(w.boxes[0].title, QStringLiteral("Quillem藏文拼写检查系统"));
    QCOMPARE(w.boxes[0].text, message.contains(u"%1") ? message.arg(chosen) : message);
    // The page is neither reloaded nor changed, nor is anything else.
    QTest::qWait(300);
    QCOMPARE(loads.count(), 0);
    QCOMPARE(w.view->bodyInnerHtml(), body);
    QCOMPARE(w.entries(), errors);
    QCOMPARE(w.frm->SourceName, source);
    QCOMPARE(snapshot(w.dir.path()), before);

    // The program goes on: the same page checks as before.
    w.command(QStringLiteral("C1"));
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(w.view->bodyInnerHtml(), body);
    QCOMPARE(w.entries(), errors);
}

void WindowPipelineTest::fontChange()
{
    Pipeline w;
    QVERIFY(w.start());
    const LongText text;
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(writeFile(source, text.file.toUtf8()));
    QVERIFY(w.open(source));
    w.command(QStringLiteral("C1"));

    QVERIFY(w.changeFont(QFont(QStringLiteral("Tibetan Machine Uni"), 40)));
    // The red marks go, the lines stay; the list stays.
    QCOMPARE(w.view->bodyInnerHtml(), text.body);
    QCOMPARE(w.entries(), text.errors);
    QCOMPARE(w.eval(QStringLiteral("getComputedStyle(document.body).fontSize")), QStringLiteral("40px"));
    QCOMPARE(w.eval(QStringLiteral("getComputedStyle(document.body).fontFamily")),
             QStringLiteral("\"Tibetan Machine Uni\""));
    QCOMPARE(w.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));

    // The next Open writes its header with the new font as well.
    QVERIFY(w.open(source));
    QCOMPARE(w.eval(QStringLiteral("getComputedStyle(document.body).fontSize")), QStringLiteral("40px"));
}

void WindowPipelineTest::oddFilesOpenAndCheck_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("errors");  // each a misspelt "བོདད"

    QTest::newRow("edge: an empty file") << QByteArray() << QString() << 0;
    QTest::newRow("edge: only line breaks")
        << QByteArray("\r\n\r\n\n\r\r\n\n\n") << QStringLiteral("<br>").repeated(7) << 0;

    // One line of a megabyte of Tibetan without a break, a misspelt
    // syllable in every thousand.
    QString line;
    int misspelt = 0;
    const QString syllables[] = {QStringLiteral(u"བཀྲ"), QStringLiteral(u"ཤིས"), QStringLiteral(u"བདེ"),
                                 QStringLiteral(u"ལེགས")};
    for (int i = 0; line.size() * 3 < 1024 * 1024; ++i) {
        if (i % 1000 == 999) {
            line += QStringLiteral(u"བོདད");
            ++misspelt;
        } else {
            line += syllables[i % 4];
        }
        line += QChar(u'\u0F0B');
    }
    QTest::newRow("edge: one line of a megabyte") << line.toUtf8() << line + QStringLiteral("<br>") << misspelt;
}

// Files at the edges of size and shape open and check like any other.
void WindowPipelineTest::oddFilesOpenAndCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, body);
    QFETCH(int, errors);

    Pipeline w;
    QVERIFY(w.start());
    const QString source = w.path(QStringLiteral("text.txt"));
    QVERIFY(writeFile(source, file));
    QVERIFY(w.open(source));
    // Whole bodies are compared as a truth value: a megabyte is no message.
    QVERIFY(w.view->bodyInnerHtml() == body);

    w.command(QStringLiteral("C1"));
    QVERIFY(w.boxes.isEmpty());
    QCOMPARE(w.entries(), QStringList(errors, QStringLiteral(u"བོདད")));
    QCOMPARE(w.panel(3), QStringLiteral("错字共有：%1个字，疑似：0处").arg(errors));
    QString marked = body;
    marked.replace(QStringLiteral(u"བོདད"), QStringLiteral(u"<font color=\"red\">བོདད</font>"));
    QVERIFY(w.view->bodyInnerHtml() == marked);
    QCOMPARE(w.eval(QStringLiteral("document.designMode")), QStringLiteral("on"));
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    WindowPipelineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_pipeline_test.moc"
