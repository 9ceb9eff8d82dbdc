#include "view/webengine_view.h"

#include "view/local_page.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QGuiApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <algorithm>
#include <utility>
#include <memory>

namespace quillem {

namespace {

// Inserts plain text at the selection as the page's own mark-up: "&", "<"
// and ">" as text, each line break as one "<br>". An undoable edit.
const QString insertPlainText = QStringLiteral(R"(
const insertPlain = text => {
    const html = text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
                     .replace(/\r\n|\r|\n/g, '<br>');
    if (html)
        document.execCommand('insertHTML', false, html);
};
)");

// The page is a view of a plain text file, so what the user does in it may
// only change text and line breaks. Installed into every document as it is
// created, in the application world (page script is off):
// - Enter makes a line break, never a new block: "<br>" is the only line mark
//   that Save reads.
// - Paste and drop insert the plain text of the clipboard or the drop, each
//   line break as one "<br>", never the mark-up of a web page.
// - The formatting keys (bold, italic, underline, ...) do nothing.
// - Any change of the text by the user marks the page as edited.
// - An edit over the edge of two line blocks of a large page (see BlockBody)
//   leaves the lines that it leaves on the same text held whole.
const QString editingRules = QStringLiteral(R"(
(function () {
    const editable = event => document.designMode === 'on' || (event.target && event.target.isContentEditable);
)") + insertPlainText + QStringLiteral(R"(
    const blockOf = node => (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement)
                                ?.closest('div[data-quillem-lines]');
    const indexOf = node => Array.prototype.indexOf.call(node.parentNode.childNodes, node);
    const leafFrom = (node, last) => {
        while (last ? node.lastChild : node.firstChild)
            node = last ? node.lastChild : node.firstChild;
        return node;
    };
    // The leaf before or after a node, empty texts skipped.
    const nextLeaf = (node, backward) => {
        const sibling = n => backward ? n.previousSibling : n.nextSibling;
        do {
            for (; node !== document.body && !sibling(node); node = node.parentNode) {}
            if (node === document.body)
                return null;
            node = leafFrom(sibling(node), backward);
        } while (node.nodeType === Node.TEXT_NODE && !node.length);
        return node;
    };
    // The leaf just before or after a place, null where that is a character.
    const leafBeside = (node, offset, backward) => {
        if (node.nodeType === Node.TEXT_NODE) {
            if (backward ? offset > 0 : offset < node.length)
                return null;
        } else if (backward ? offset > 0 : offset < node.childNodes.length) {
            const leaf = leafFrom(node.childNodes[backward ? offset - 1 : offset], backward);
            return leaf.nodeType === Node.TEXT_NODE && !leaf.length ? nextLeaf(leaf, backward) : leaf;
        }
        return nextLeaf(node, backward);
    };
    const isBreak = node => node && node.nodeName === 'BR';
    // Where the line of a place in a block ends: before its <br>, or at the
    // block's end.
    const lineEnd = (block, node, offset) => {
        const place = document.createRange();
        place.setStart(node, offset);
        for (const br of block.getElementsByTagName('br'))
            if (place.comparePoint(br.parentNode, indexOf(br)) >= 0)
                return [br.parentNode, indexOf(br)];
        return [block, block.childNodes.length];
    };
    // What a deletion or a replacement of the selection takes away when that
    // reaches over a block's edge, as [start node, offset, end node, offset];
    // null where the engine is left to it. A caret takes one line break.
    const spanOverBlocks = inputType => {
        const selection = getSelection();
        if (!selection.rangeCount)
            return null;
        const range = selection.getRangeAt(0);
        let span = [range.startContainer, range.startOffset, range.endContainer, range.endOffset];
        if (range.collapsed) {
            const backward = inputType === 'deleteContentBackward';
            if (!backward && inputType !== 'deleteContentForward')
                return null;
            const br = leafBeside(span[0], span[1], backward);
            if (!isBreak(br))
                return null;
            if (backward) {
                span = [br.parentNode, indexOf(br), span[2], span[3]];
            } else {
                const next = nextLeaf(br, false);
                const block = next && blockOf(next);
                if (!block)
                    return null;
                span = [span[0], span[1], block, 0];
            }
        }
        const startBlock = blockOf(span[0]), endBlock = blockOf(span[2]);
        return startBlock && endBlock && startBlock !== endBlock ? span : null;
    };
    // Replaces a span over blocks by what insert puts in. The engine would
    // move the rest of the span's last line into the first line's block as a
    // fragment of mark-up, which drops the spaces at its ends; and where the
    // span starts at a line's start, the line break before it would end its
    // block, where it shows no line of its own, and the engine would join the
    // rest to the line before. So the span is taken to the end of its last
    // line and from the end of the line before where it starts at a line's
    // start; that line break and the rest are typed back. All are typing
    // commands at the caret, which the engine undoes as one step.
    const replaceOverBlocks = (span, insert) => {
        let [startNode, startOffset, endNode, endOffset] = span;
        const [lineEndNode, lineEndOffset] = lineEnd(blockOf(endNode), endNode, endOffset);
        const restOfLine = document.createRange();
        restOfLine.setStart(endNode, endOffset);
        restOfLine.setEnd(lineEndNode, lineEndOffset);
        const rest = restOfLine.toString();
        const br = leafBeside(startNode, startOffset, true);
        let spaces = '';
        if (isBreak(br)) {
            [startNode, startOffset] = [br.parentNode, indexOf(br)];
            // The spaces that end the line before would then end the block,
            // where the engine drops them: they are typed back too.
            const text = br.previousSibling;
            spaces = text && text.nodeType === Node.TEXT_NODE ? /[ \u00A0]*$/.exec(text.data)[0] : '';
            if (spaces)
                [startNode, startOffset] = [text, text.length - spaces.length];
        }
        const selection = getSelection();
        selection.setBaseAndExtent(startNode, startOffset, lineEndNode, lineEndOffset);
        document.execCommand('delete');
        if (spaces)
            document.execCommand('insertText', false, spaces);
        if (isBreak(br))
            document.execCommand('insertLineBreak');
        insert();
        if (!rest)
            return;
        document.execCommand('insertText', false, rest);
        const at = selection.focusNode;
        if (at && at.nodeType === Node.TEXT_NODE && selection.focusOffset >= rest.length)
            selection.collapse(at, selection.focusOffset - rest.length);
    };
    // Does an edit of the selection, replaceOverBlocks where that is needed.
    const replaceSelection = (inputType, insert) => {
        const span = spanOverBlocks(inputType);
        if (!span)
            return false;
        replaceOverBlocks(span, insert);
        return true;
    };
    // Over blocks the text is typed line by line: one step for Undo with the
    // rest of the edit.
    const paste = text => {
        const typeLines = () => text.split(/\r\n|\r|\n/).forEach((line, i) => {
            if (i)
                document.execCommand('insertLineBreak');
            if (line)
                document.execCommand('insertText', false, line);
        });
        if (!replaceSelection('insertFromPaste', typeLines))
            insertPlain(text);
    };
    // The window's editing commands run as document commands, which the
    // engine carries out without a beforeinput event: Cut, Delete and Paste
    // over blocks are done here.
    window.__quillemCommand = (command, text) => {
        if (command === 'paste') {
            paste(text);
            return;
        }
        const span = (command === 'cut' || command === 'forwardDelete') &&
                     spanOverBlocks(command === 'cut' ? 'deleteByCut' : 'deleteContentForward');
        if (!span) {
            document.execCommand(command);
            return;
        }
        if (command === 'cut')
            document.execCommand('copy');
        replaceOverBlocks(span, () => {});
    };
    document.addEventListener('keydown', function (event) {
        if (!editable(event) || event.isComposing)
            return;
        if (event.key === 'Enter' && !event.ctrlKey && !event.altKey && !event.metaKey) {
            event.preventDefault();
            const lineBreak = () => document.execCommand('insertLineBreak');
            if (!replaceSelection('insertLineBreak', lineBreak))
                lineBreak();
            return;
        }
        if ((event.ctrlKey || event.metaKey) && !event.altKey && /^[biu]$/i.test(event.key))
            event.preventDefault();
    }, true);
    document.addEventListener('paste', function (event) {
        if (!editable(event))
            return;
        event.preventDefault();
        paste(event.clipboardData ? event.clipboardData.getData('text/plain') : '');
    }, true);
    document.addEventListener('beforeinput', function (event) {
        if (event.inputType.startsWith('format')) {
            event.preventDefault();
            return;
        }
        if (event.inputType.startsWith('delete') || event.inputType === 'insertText') {
            const text = event.inputType === 'insertText' ? event.data : '';
            if (event.cancelable && editable(event) &&
                replaceSelection(event.inputType, () => text && document.execCommand('insertText', false, text)))
                event.preventDefault();
            return;
        }
        if (event.inputType !== 'insertFromDrop')
            return;
        event.preventDefault();
        const ranges = event.getTargetRanges();
        if (ranges.length) {
            const range = document.createRange();
            range.setStart(ranges[0].startContainer, ranges[0].startOffset);
            range.setEnd(ranges[0].endContainer, ranges[0].endOffset);
            const selection = window.getSelection();
            selection.removeAllRanges();
            selection.addRange(range);
        }
        insertPlain(event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');
    }, true);
    document.addEventListener('input', function () {
        window.__quillemEdited = true;
    }, true);
})();
)");

// The blocks of lines of a large page (see BlockBody) that are out of view
// are not laid out: showing the page, and an edit or a selection in it, then
// costs the engine the blocks in view, not the whole text. Until a block has
// been shown once it is taken to be as high as its 16 lines are in a window
// of middling width.
// The engine cannot place a caret in a block it has not laid out: a caret
// moved by the keys, or a selection made by the program, would land at the
// start of that block. So the first and last blocks are always laid out
// (Ctrl+Home, Ctrl+End), before a caret key the blocks around the caret are
// too, far enough for a Page Down, and before the program selects a mark,
// the mark's block.
const QString lineBlockStyle = QStringLiteral(R"(
(function () {
    const blocks = 'div[data-quillem-lines]';
    const skipping = new CSSStyleSheet();
    skipping.replaceSync(`${blocks} { content-visibility: auto; contain-intrinsic-size: auto 48em; }
                          ${blocks}:first-of-type, ${blocks}:last-of-type { content-visibility: visible; }`);
    const near = new CSSStyleSheet();
    let shownRule = '';
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, skipping, near];
    window.__quillemLayOutAround = (node, reach) => {
        const element = node && (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement);
        const block = element && element.closest(blocks);
        if (!block)
            return;
        let index = 1;
        for (let b = block.previousElementSibling; b; b = b.previousElementSibling)
            index += b.nodeName === 'DIV';
        const rule = `${blocks}:nth-of-type(n + ${Math.max(1, index - reach)}):nth-of-type(-n + ${index + reach})
                      { content-visibility: visible; }`;
        // A held key repeats: the same rule again would make the engine
        // restyle every block for nothing.
        if (rule !== shownRule)
            near.replaceSync(shownRule = rule);
    };
    document.addEventListener('keydown', event => {
        if (/^(Arrow|Page|Home$|End$)/.test(event.key))
            window.__quillemLayOutAround(getSelection().focusNode, 3);
    }, true);
})();
)");

// The elements handed out as handles, by number. Holding them here keeps an
// element alive after it has left the page, as the program expects. The
// numbers come from the adapter and are never reused, so a handle from an
// earlier document names nothing in this one: its element went with that
// document, reads of it give nothing and writes change nothing.
const QString elementRegistry = QStringLiteral(
    "const elements = window.__quillemElements || (window.__quillemElements = new Map());\n");

const QString findFont = QStringLiteral(R"(
const e = document.getElementsByTagName('font').item(args[0]);
if (!e)
    return false;
elements.set(args[1], e);
return true;
)");

const QString scrollElement = QStringLiteral(R"(
const e = elements.get(args[0]);
if (e)
    e.scrollIntoView(true);
)");

// A misspelt property name would otherwise read as nothing and write an
// unused field.
const QString readStyle = QStringLiteral(R"(
const e = elements.get(args[0]);
if (!e)
    return '';
if (typeof e.style[args[1]] !== 'string')
    throw new Error('No style property ' + args[1]);
return e.style[args[1]];
)");

const QString writeStyle = QStringLiteral(R"(
const e = elements.get(args[0]);
if (!e)
    return;
if (typeof e.style[args[1]] !== 'string')
    throw new Error('No style property ' + args[1]);
e.style[args[1]] = args[2];
)");

// args[1] holds the names, in order; the values come back in the same order.
const QString readStyles = QStringLiteral(R"(
const e = elements.get(args[0]);
return args[1].map(name => {
    if (!e)
        return '';
    if (typeof e.style[name] !== 'string')
        throw new Error('No style property ' + name);
    return e.style[name];
});
)");

// args[1] holds [name, value] pairs, written in order.
const QString writeStyles = QStringLiteral(R"(
const e = elements.get(args[0]);
if (!e)
    return;
for (const [name, value] of args[1]) {
    if (typeof e.style[name] !== 'string')
        throw new Error('No style property ' + name);
    e.style[name] = value;
}
)");

// The check's marks, each known by its number among the marks of the check
// (document order), which the error list keeps. A mark holds its syllable
// while its element is in the page with that text and nothing else in it;
// an edit that takes the syllable away or changes it leaves the element in
// place, shown as plain text, so that Undo brings the syllable back into it.
// Shared by the calls and by the page's own rules, in the application world.
const QString markRegistry = QStringLiteral(R"(
const registry = window.__quillemMarks || (window.__quillemMarks = (() => {
    const r = { entries: [], ids: new WeakMap(), groups: [] };
    const changedSheet = new CSSStyleSheet();
    changedSheet.replaceSync('font[data-quillem-changed] { color: inherit; }');
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, changedSheet];
    const texts = element => {
        const nodes = [];
        for (let n = element.firstChild; n; n = n.nextSibling) {
            if (n.nodeType !== Node.TEXT_NODE)
                return null;
            nodes.push(n);
        }
        return nodes;
    };
    r.holds = entry => {
        const element = entry.element;
        if (!element.isConnected)
            return false;
        // The usual case, a mark with one text node, without building a text.
        const first = element.firstChild;
        if (first && first === element.lastChild && first.nodeType === Node.TEXT_NODE)
            return first.data === entry.text;
        const nodes = texts(element);
        return nodes !== null && nodes.map(n => n.data).join('') === entry.text;
    };
    r.number = () => {
        r.entries = [];
        r.ids = new WeakMap();
        r.groups = [];
        for (const font of document.getElementsByTagName('font')) {
            if ((font.getAttribute('color') || '').toLowerCase() !== 'red')
                continue;
            r.ids.set(font, r.entries.length);
            r.entries.push({ element: font, text: font.textContent, live: true });
        }
        return r.entries.length;
    };
    // Brings each mark's state and look in step with the page; true when
    // one has come or gone.
    r.update = () => {
        let changed = false;
        for (const entry of r.entries) {
            const live = r.holds(entry);
            if (live === entry.live)
                continue;
            entry.live = live;
            entry.element.toggleAttribute('data-quillem-changed', !live);
            changed = true;
        }
        return changed;
    };
    r.live = id => {
        const entry = r.entries[id];
        return entry && r.holds(entry) ? entry : null;
    };
    // The mark's text is replaced by typing over it, the one kind of edit
    // the engine does quickly on a large page (a pasted fragment takes it
    // seconds). The engine keeps the element around the new text, so Undo
    // puts the syllable back into it.
    // The program brings its list in step after its own replacements: the
    // page need not tell it.
    r.edit = (mark, text) => {
        // Absent where the view's rules did not run; then nothing skips layout.
        window.__quillemLayOutAround?.(mark, 0);
        const range = document.createRange();
        range.selectNodeContents(mark);
        const selection = getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        r.quiet = true;
        try {
            document.execCommand('insertText', false, text);
        } finally {
            r.quiet = false;
        }
        // Setting the caret ends the typing, so that what the user types
        // next is an edit of its own and not undone with this one.
        if (selection.focusNode)
            selection.collapse(selection.focusNode, selection.focusOffset);
    };
    // Replace all is one edit of the engine, on the first mark, and the same
    // change written into the others' text; when Undo or Redo takes back or
    // redoes that edit, the others follow, so the engine's one step stands
    // for all of them. Writing into the same text nodes keeps every other
    // step of the engine's history pointing at the text it was made on.
    const write = (group, applied) => {
        for (const nodes of group.writes)
            nodes.forEach(([node, before], i) => { node.data = applied ? (i ? '' : group.replacement) : before; });
        group.applied = applied;
    };
    r.replaceAll = (text, replacement) => {
        r.update();
        const targets = r.entries.filter(entry => entry.live && entry.text === text);
        if (!targets.length)
            return 0;
        const group = { mark: targets[0].element, text, replacement, applied: true,
                        writes: targets.slice(1).map(entry => texts(entry.element).map(n => [n, n.data])) };
        r.edit(group.mark, replacement);
        write(group, true);
        group.seen = group.mark.textContent;
        r.groups.push(group);
        r.update();
        return targets.length;
    };
    // After every change of the page's text: a replace all follows its edit
    // through Undo and Redo, and the marks' states are brought in step; the
    // program hears when an entry has come or gone.
    r.changed = event => {
        const history = event.inputType === 'historyUndo' || event.inputType === 'historyRedo';
        for (const group of r.groups) {
            const now = group.mark.isConnected ? group.mark.textContent : null;
            if (history && group.applied && group.seen === group.replacement && now === group.text)
                write(group, false);
            else if (history && !group.applied && group.seen === group.text && now === group.replacement)
                write(group, true);
            group.seen = now;
        }
        if (r.update() && !r.quiet)
            console.debug('quillem:marks-changed');
    };
    return r;
})());
)");

// Installed into every document beside the editing rules.
const QString markRules = QStringLiteral("(function () {\n") + markRegistry + QStringLiteral(R"(
document.addEventListener('input', event => registry.entries.length && registry.changed(event), true);
})();
)");

// What a context menu or the list needs to know of a mark: its text and the
// syllables around it in its phrase.
const QString checkMarks = markRegistry + QStringLiteral(R"(
const around = (mark, backwards) => {
    let text = '';
    for (let n = backwards ? mark.previousSibling : mark.nextSibling; n && text.length < 64;
         n = backwards ? n.previousSibling : n.nextSibling) {
        if (n.nodeName === 'BR')
            break;
        text = backwards ? n.textContent + text : text + n.textContent;
    }
    const found = backwards ? /([\u0F40-\u0FBC]+)\u0F0B$/.exec(text) : /^\u0F0B([\u0F40-\u0FBC]+)/.exec(text);
    return found ? found[1] : '';
};
const describe = id => {
    const entry = registry.live(id);
    return entry ? { id, text: entry.text, before: around(entry.element, true), after: around(entry.element, false) }
                 : null;
};
)");

// Declares the values passed to a script as the constant "args".
QString withArgs(const QJsonArray& args, const QString& body)
{
    return QStringLiteral("const args = %1;\n%2")
        .arg(QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)), body);
}

}  // namespace

WebEngineView::WebEngineView(QWidget* parent)
    : HtmlView(parent)
    , m_view(new QWebEngineView(parent))
    , m_page(new LocalPage(m_view))
{
    m_view->setObjectName(QStringLiteral("WebBrowser1"));

    QWebEngineScript rules;
    rules.setName(QStringLiteral("quillem-editing-rules"));
    rules.setWorldId(QWebEngineScript::ApplicationWorld);
    rules.setInjectionPoint(QWebEngineScript::DocumentCreation);
    rules.setRunsOnSubFrames(false);
    rules.setSourceCode(editingRules + lineBlockStyle);
    m_page->scripts().insert(rules);
    QWebEngineScript marks;
    marks.setName(QStringLiteral("quillem-check-marks"));
    marks.setWorldId(QWebEngineScript::ApplicationWorld);
    marks.setInjectionPoint(QWebEngineScript::DocumentCreation);
    marks.setRunsOnSubFrames(false);
    marks.setSourceCode(markRules);
    m_page->scripts().insert(marks);
    // An edit has made a mark come or go. Queued, as the page reports it from
    // inside its handling of the edit.
    connect(
        m_page, &LocalPage::marksChanged, this,
        [this] {
            m_goneAfterChange.reset();
            emit marksChanged();
        },
        Qt::QueuedConnection);

    m_view->setPage(m_page);
    // The program builds the menu: on a red mark it offers corrections.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Queued: the engine asks from inside its own handling of the click,
    // where the page cannot answer the program's calls.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        QMetaObject::invokeMethod(this, [this, point] { emit contextMenuRequested(point); }, Qt::QueuedConnection);
    });
    // Files dropped on the page are for the program to open; the widget that
    // takes the drops is a child the view makes, possibly more than once.
    m_view->installEventFilter(this);
    for (QWidget* child : m_view->findChildren<QWidget*>())
        child->installEventFilter(this);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A stopped load (a navigation refused by the page policy, or one
        // replaced by the next) leaves the document as it was. A failed load
        // shows an error page, which is a new document all the same.
        const auto status = info.status();
        if (status == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        if (m_loading && isAwaitedLoad(info.url())) {
            m_loading = false;
            emit loadSettled();
        }
        if (status != QWebEngineLoadingInfo::LoadSucceededStatus && status != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // Queued, so that the program's handler, which waits for script
        // answers, runs as an event of its own rather than inside this report.
        QMetaObject::invokeMethod(this, [this] { emit documentComplete(); }, Qt::QueuedConnection);
    });
    // A page whose process has gone will not finish loading; the calls that
    // follow fail with their own message.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_loading = false;
        emit loadSettled();
    });
}

bool WebEngineView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_view.data())
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFiles(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = DroppedFiles(drop->mimeData());
        if (paths.isEmpty())
            break;
        drop->acceptProposedAction();
        // Queued: opening asks questions and loads, which must not run
        // inside the drag's own handling.
        QMetaObject::invokeMethod(this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
        return true;
    }
    default:
        break;
    }
    return HtmlView::eventFilter(watched, event);
}

WebEngineView::~WebEngineView()
{
    delete m_view.data();
}

QWidget* WebEngineView::widget()
{
    return m_view.data();
}

QWebEngineView& WebEngineView::view()
{
    if (!m_view)
        throw ViewError("The HTML view has been closed");
    return *m_view;
}

std::chrono::milliseconds WebEngineView::scriptTimeout(qsizetype argumentSize) const
{
    // Reading or replacing a body takes the engine time in step with its
    // size: about 0.1 s a megabyte here, allowed fifty times that.
    const qsizetype units = std::max(m_pageSize, argumentSize);
    return m_timeout + std::chrono::milliseconds(units / 200);
}

std::chrono::milliseconds WebEngineView::loadTimeout() const
{
    // Laying out a Tibetan text takes the engine about 2 s a megabyte.
    return std::chrono::milliseconds(60000) + std::chrono::milliseconds(m_pageSize / 50);
}

QVariant WebEngineView::runScript(const QString& body)
{
    m_goneAfterChange.reset();
    // A command never reads or rewrites a page that is still coming in.
    waitForLoad();

    // The answer may come after the wait has given up; it then lands in
    // this shared record and nowhere else.
    struct Answer {
        bool arrived = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);

    // A call that has given up must not act later: the script stays queued in
    // the page, so it carries its deadline (the same system clock on both
    // sides) and does nothing when it starts after it. The wait runs on past
    // the deadline for as long again, for a script that started just in time.
    const std::chrono::milliseconds timeout = scriptTimeout(body.size());
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeout.count();
    const QString script = QStringLiteral(
        "(function () {\n"
        "if (Date.now() > %2)\n"
        "    return { ok: false, late: true };\n"
        "try {\n"
        "    return { ok: true, value: (function () {\n%1\n})() };\n"
        "} catch (e) {\n"
        "    return { ok: false, error: String(e && e.message !== undefined ? e.message : e) };\n"
        "}\n"
        "})()").arg(body).arg(deadline);
    view().page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer, waiting](const QVariant& v) {
        answer->arrived = true;
        answer->value = v;
        if (waiting)
            waiting->quit();
    });

    QTimer::singleShot(2 * timeout, &loop, &QEventLoop::quit);
    // Called from a posted event, a nested loop does not look at the events
    // posted before that one until something new is posted; the engine's
    // pending work may be among them, and the answer would wait behind it.
    QThread::currentThread()->eventDispatcher()->wakeUp();
    if (!answer->arrived)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!answer->arrived)
        throw ViewError(QStringLiteral("The page did not answer within %1 ms").arg(timeout.count()).toStdString());
    const QVariantMap result = answer->value.toMap();
    if (result.isEmpty())
        throw ViewError("The page did not run the script (it may be loading)");
    if (result.value(QStringLiteral("late")).toBool())
        throw ViewError(QStringLiteral("The page did not answer within %1 ms; nothing was changed")
                            .arg(timeout.count())
                            .toStdString());
    if (!result.value(QStringLiteral("ok")).toBool())
        throw ViewError(
            QStringLiteral("A call into the page failed: %1").arg(result.value(QStringLiteral("error")).toString()).toStdString());
    return result.value(QStringLiteral("value"));
}

void WebEngineView::navigate(const QString& url)
{
    QUrl target(url);
    if (!LocalPage::isLocal(target))
        throw ViewError(QStringLiteral("The view loads local pages only, not %1").arg(url).toStdString());
    // The load is known by a number in its address: the same file is loaded
    // again and again, and a replaced load reports its end as well.
    ++m_loadNumber;
    if (target.isLocalFile()) {
        QUrlQuery query(target);
        query.addQueryItem(QStringLiteral("load"), QString::number(m_loadNumber));
        target.setQuery(query);
        m_pageSize = QFileInfo(target.toLocalFile()).size();
    } else {
        m_pageSize = url.size();
    }
    m_awaited = target;
    m_loading = true;
    view().page()->load(target);
}

bool WebEngineView::isAwaitedLoad(const QUrl& url) const
{
    if (!m_awaited.isLocalFile())
        return url == m_awaited;
    return QUrlQuery(url).queryItemValue(QStringLiteral("load")) == QString::number(m_loadNumber);
}

bool WebEngineView::isLoading() const
{
    return m_loading;
}

void WebEngineView::waitForLoad()
{
    if (!m_loading)
        return;
    QEventLoop loop;
    connect(this, &WebEngineView::loadSettled, &loop, &QEventLoop::quit);
    QTimer::singleShot(loadTimeout(), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_loading)
        throw ViewError("The page is still loading; try again once it is shown");
}

void WebEngineView::setDesignMode(const QString& mode)
{
    runScript(withArgs({mode}, QStringLiteral("document.designMode = args[0];")));
}

QString WebEngineView::bodyInnerHtml()
{
    QString body = runScript(QStringLiteral("return document.body ? document.body.innerHTML : '';")).toString();
    m_pageSize = body.size();
    return body;
}

void WebEngineView::setBodyInnerHtml(const QString& html)
{
    runScript(withArgs({html}, QStringLiteral("if (!document.body)\n"
                                              "    throw new Error('The page has no body');\n"
                                              "document.body.innerHTML = args[0];")));
    m_pageSize = html.size();
}

void WebEngineView::execCommand(const QString& name)
{
    // Each runs as a document command in the application world, so it has
    // acted by the time the call returns and the next call sees its result.
    // Actions sent through the page's input channel race with the scripts
    // that follow them (a Delete right after SelectAll may find no selection).
    static const struct {
        QLatin1StringView name;
        QLatin1StringView command;
    } commands[] = {
        {QLatin1StringView("UNDO"), QLatin1StringView("undo")},
        {QLatin1StringView("Copy"), QLatin1StringView("copy")},
        {QLatin1StringView("Cut"), QLatin1StringView("cut")},
        {QLatin1StringView("Delete"), QLatin1StringView("forwardDelete")},
        {QLatin1StringView("SelectAll"), QLatin1StringView("selectAll")},
    };
    if (name.compare(QLatin1StringView("Paste"), Qt::CaseInsensitive) == 0) {
        // The page's own paste would insert the clipboard's mark-up; and a
        // document command cannot run another one from its paste event.
        runScript(withArgs({QGuiApplication::clipboard()->text()},
                           insertPlainText + QStringLiteral("if (window.__quillemCommand)\n"
                                                            "    __quillemCommand('paste', args[0]);\n"
                                                            "else\n"
                                                            "    insertPlain(args[0]);")));
        return;
    }
    for (const auto& c : commands) {
        if (name.compare(c.name, Qt::CaseInsensitive) == 0) {
            // The view's rules carry out those that need them (absent where
            // the rules did not run).
            runScript(withArgs({QString(c.command)},
                               QStringLiteral("if (window.__quillemCommand)\n"
                                              "    __quillemCommand(args[0]);\n"
                                              "else\n"
                                              "    document.execCommand(args[0]);")));
            return;
        }
    }
    throw ViewError(QStringLiteral("Unknown editing command \"%1\"").arg(name).toStdString());
}

std::optional<ElementHandle> WebEngineView::fontElement(int index)
{
    const int id = m_nextElement;
    if (!runScript(withArgs({index, id}, elementRegistry + findFont)).toBool())
        return std::nullopt;
    ++m_nextElement;
    return ElementHandle{id};
}

void WebEngineView::scrollIntoView(ElementHandle element)
{
    runScript(withArgs({element.id}, elementRegistry + scrollElement));
}

QString WebEngineView::styleProperty(ElementHandle element, const QString& name)
{
    return runScript(withArgs({element.id, name}, elementRegistry + readStyle)).toString();
}

void WebEngineView::setStyleProperty(ElementHandle element, const QString& name, const QString& value)
{
    runScript(withArgs({element.id, name, value}, elementRegistry + writeStyle));
}

QStringList WebEngineView::styleProperties(ElementHandle element, const QStringList& names)
{
    const QVariant values = runScript(withArgs({element.id, QJsonArray::fromStringList(names)},
                                               elementRegistry + readStyles));
    QStringList result = values.toStringList();
    if (result.size() != names.size())
        throw ViewError("The page gave back " + std::to_string(result.size()) + " style values for "
                        + std::to_string(names.size()));
    return result;
}

void WebEngineView::setStyleProperties(ElementHandle element, const QList<std::pair<QString, QString>>& values)
{
    QJsonArray pairs;
    for (const auto& [name, value] : values)
        pairs.append(QJsonArray{name, value});
    runScript(withArgs({element.id, pairs}, elementRegistry + writeStyles));
}

namespace {

std::optional<CheckMark> toMark(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    if (map.isEmpty())
        return std::nullopt;
    return CheckMark{map.value(QStringLiteral("id")).toInt(), map.value(QStringLiteral("text")).toString(),
                     map.value(QStringLiteral("before")).toString(), map.value(QStringLiteral("after")).toString()};
}

}  // namespace

std::optional<CheckMark> WebEngineView::markAt(const QPoint& point)
{
    // The view shows the page at its own scale: one widget pixel, one CSS
    // pixel, unless zoomed.
    const double zoom = view().zoomFactor();
    return toMark(runScript(withArgs({point.x() / zoom, point.y() / zoom}, checkMarks + QStringLiteral(R"(
const hit = document.elementFromPoint(args[0], args[1]);
const font = hit && hit.closest('font');
const id = font ? registry.ids.get(font) : undefined;
return id === undefined ? null : describe(id);
)"))));
}

std::optional<CheckMark> WebEngineView::mark(int id)
{
    return toMark(runScript(withArgs({id}, checkMarks + QStringLiteral("return describe(args[0]);"))));
}

int WebEngineView::numberMarks()
{
    return runScript(markRegistry + QStringLiteral("return registry.number();")).toInt();
}

namespace {

// Appended to a script that changes marks: its answer and the marks gone
// after it, in one call.
const QString withGoneMarks = QStringLiteral(R"(
registry.update();
const gone = [];
registry.entries.forEach((entry, id) => entry.live || gone.push(id));
return { value: answer, gone };
)");

QList<int> toIds(const QVariant& value)
{
    const QVariantList ids = value.toList();
    QList<int> result;
    result.reserve(ids.size());
    for (const QVariant& id : ids)
        result << id.toInt();
    return result;
}

}  // namespace

QVariant WebEngineView::changeMarks(const QString& body)
{
    const QVariantMap answer = runScript(markRegistry + body + withGoneMarks).toMap();
    m_goneAfterChange = toIds(answer.value(QStringLiteral("gone")));
    return answer.value(QStringLiteral("value"));
}

QList<int> WebEngineView::goneMarks()
{
    // Right after a change of the marks the program asks for them: its
    // answer still holds, as nothing has run in the page since.
    if (!m_goneAfterChange)
        changeMarks(QStringLiteral("const answer = null;"));
    return *std::exchange(m_goneAfterChange, std::nullopt);
}

std::optional<ElementHandle> WebEngineView::markElement(int id)
{
    const int handle = m_nextElement;
    if (!runScript(withArgs({id, handle}, elementRegistry + markRegistry + QStringLiteral(R"(
const entry = registry.live(args[0]);
if (!entry)
    return false;
elements.set(args[1], entry.element);
return true;
)"))).toBool())
        return std::nullopt;
    ++m_nextElement;
    return ElementHandle{handle};
}

bool WebEngineView::replaceMark(int id, const QString& text)
{
    return changeMarks(withArgs({id, text}, QStringLiteral(R"(
const entry = registry.live(args[0]);
if (entry)
    registry.edit(entry.element, args[1]);
const answer = entry !== null;
)"))).toBool();
}

int WebEngineView::replaceMarks(const QString& markText, const QString& text)
{
    return changeMarks(withArgs({markText, text}, QStringLiteral("const answer = registry.replaceAll(args[0], args[1]);")))
        .toInt();
}

int WebEngineView::unmark(const QString& markText)
{
    return changeMarks(withArgs({markText}, QStringLiteral(R"(
registry.update();
const targets = registry.entries.filter(entry => entry.live && entry.text === args[0]);
for (const entry of targets) {
    entry.element.replaceWith(...entry.element.childNodes);
    entry.live = false;
}
const answer = targets.length;
)"))).toInt();
}

bool WebEngineView::edited()
{
    return runScript(QStringLiteral("return window.__quillemEdited === true;")).toBool();
}

void WebEngineView::clearEdited()
{
    runScript(QStringLiteral("window.__quillemEdited = false;"));
}

void WebEngineView::releaseElement(ElementHandle element)
{
    runScript(withArgs({element.id}, elementRegistry + QStringLiteral("elements.delete(args[0]);")));
}

}  // namespace quillem
