// The window over the real engine with its working page in a folder of its
// own, driven through its menu commands as the user would, and a text to
// open in it.
#pragma once

#include "engine_window.h"

#include <QLabel>
#include <QListWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace quillem::test {

// Finds a place on the page, blocked or not, as a node and an offset:
// __testPlace(line, offset), lines and offsets counted from 0.
inline const QString placeScript = QStringLiteral(R"(
document.addEventListener('mouseup', () => window.__testClicked = true, true);
window.__testPlace = (line, offset) => {
    const breaks = document.body.getElementsByTagName('br');
    let node = document.body.firstChild;
    if (line > 0) {
        const br = breaks[line - 1];
        node = br.nextSibling || (br.parentNode !== document.body && br.parentNode.nextSibling);
    }
    if (node && node.nodeName === 'DIV')
        node = node.firstChild;
    for (; node && node.nodeType === Node.TEXT_NODE; node = node.nextSibling) {
        if (offset <= node.length)
            return [node, offset];
        offset -= node.length;
    }
    if (!node)
        return [document.body, document.body.childNodes.length];
    return [node.parentNode, Array.prototype.indexOf.call(node.parentNode.childNodes, node)];
};
)");

// Where a line starts in a text, lines counted from 0.
inline qsizetype lineStart(const QString& text, int line)
{
    qsizetype at = 0;
    for (int i = 0; i < line; ++i)
        at = text.indexOf(QChar(u'\n'), at) + 1;
    return at;
}

// A text file as Save writes it: a byte-order mark, then the text.
inline QByteArray savedText(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The window with its working page in a folder of its own.
struct Pipeline : Started {
    enum PagePlace { OwnFolder, DefaultPage };
    explicit Pipeline(PagePlace place = OwnFolder)
    {
        if (place == OwnFolder)
            frm->FileName = dir.filePath(QStringLiteral("temp.html"));
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Runs a menu command as the user would. File and font dialogs go to
    // answer (cancelled without one); message boxes are closed and kept in
    // boxes.
    QStringList command(const QString& item, const std::function<void(QWidget*)>& answer = {})
    {
        boxes.clear();
        return answerModals([&] { runCommand(action(item)); },
                            [&](QWidget* modal) {
                                if (qobject_cast<QMessageBox*>(modal))
                                    boxes << closeBox(modal);
                                else if (answer)
                                    answer(modal);
                                else
                                    cancel(modal);
                            });
    }

    // Opens a text file, or changes the font, and waits for the new page.
    [[nodiscard]] bool open(const QString& file)
    {
        QSignalSpy complete(view, &HtmlView::documentComplete);
        command(QStringLiteral("N1"), [&](QWidget* modal) { chooseFile(modal, file); });
        return boxes.isEmpty() && (!complete.isEmpty() || complete.wait(loadWaitMs));
    }
    // Writes bytes to file and opens it.
    [[nodiscard]] bool openNew(const QString& file, const QByteArray& bytes) { return writeFile(file, bytes) && open(file); }
    [[nodiscard]] bool changeFont(const QFont& font)
    {
        QSignalSpy complete(view, &HtmlView::documentComplete);
        command(QStringLiteral("N16"), [&](QWidget* modal) { chooseFont(modal, font); });
        return boxes.isEmpty() && (!complete.isEmpty() || complete.wait(loadWaitMs));
    }

    QListWidget* list() const { return find<QListWidget>(QStringLiteral("ListBox1")); }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    QString panel(int i) const { return find<QLabel>(QStringLiteral("StatusPanel%1").arg(i))->text(); }

    // Double-clicks an entry of the shown error column with the mouse.
    void doubleClickEntry(int row)
    {
        list()->scrollToItem(list()->item(row));
        const QPoint at = list()->visualItemRect(list()->item(row)).center();
        boxes.clear();
        // As the window system delivers it: a click, then a second press
        // that comes with the double-click, then its release.
        QWidget* viewport = list()->viewport();
        answerModals(
            [&] {
                QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
                QTest::mousePress(viewport, Qt::LeftButton, {}, at);
                QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
                QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
            },
            [&](QWidget* modal) { boxes << closeBox(modal); });
    }

    // The 13 inline values that the frame overwrites, of the index-th font
    // element of the page.
    QStringList inlineStyles(int index)
    {
        return view
            ->runScript(QStringLiteral("const e = document.getElementsByTagName('font')[%1];\n"
                                       "return %2.map(p => e.style[p]);")
                            .arg(index)
                            .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(frameProperties))
                                                       .toJson(QJsonDocument::Compact))))
            .toStringList();
    }

    QTemporaryDir dir;
    QList<SeenBox> boxes;
};

// Sixty lines with a blank line after every tenth and three misspelt
// syllables far enough apart that each can be scrolled to the top.
struct LongText {
    LongText()
    {
        const QString misspelt[] = {QStringLiteral(u"བོདད"), QStringLiteral(u"སྐདད"), QStringLiteral(u"གྲོགསས")};
        for (int i = 0; i < 60; ++i) {
            QString line = QStringLiteral(u"བཀྲ་ཤིས་བདེ་ལེགས། line %1").arg(i);
            QString marked = line;
            if (i % 20 == 5) {
                const QString& run = misspelt[i / 20];
                line += QStringLiteral(u" ཁྱེད་") + run + QStringLiteral(u"་ཡིན།");
                marked += QStringLiteral(u" ཁྱེད་<font color=\"red\">") + run + QStringLiteral(u"</font>་ཡིན།");
                errors << run;
            }
            file += line + (i % 2 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
            body += line + QStringLiteral("<br>");
            checked += marked + QStringLiteral("<br>");
            if (i % 10 == 9) {
                file += QStringLiteral("\r\n");
                body += QStringLiteral("<br>");
                checked += QStringLiteral("<br>");
            }
        }
    }
    QString file;
    QString body;
    QString checked;
    QStringList errors;
};

}  // namespace quillem::test
