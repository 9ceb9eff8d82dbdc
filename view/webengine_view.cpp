#include "view/webengine_view.h"

#include "view/local_page.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <memory>

namespace quillem {

namespace {

// Enter in an editable page makes a line break, never a new block: the page
// is saved back as text with "<br>" as its only line mark. Installed into
// every document as it is created.
const QString lineBreakOnEnter = QStringLiteral(R"(
document.addEventListener('keydown', function (event) {
    if (event.key !== 'Enter' || event.isComposing || event.ctrlKey || event.altKey || event.metaKey)
        return;
    if (document.designMode !== 'on' && !(event.target && event.target.isContentEditable))
        return;
    event.preventDefault();
    document.execCommand('insertLineBreak');
}, true);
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

    QWebEngineScript enter;
    enter.setName(QStringLiteral("quillem-line-break-on-enter"));
    enter.setWorldId(QWebEngineScript::ApplicationWorld);
    enter.setInjectionPoint(QWebEngineScript::DocumentCreation);
    enter.setRunsOnSubFrames(false);
    enter.setSourceCode(lineBreakOnEnter);
    m_page->scripts().insert(enter);

    m_view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // A stopped load (a navigation refused by the page policy, or one
        // replaced by the next) leaves the document as it was. A failed load
        // shows an error page, which is a new document all the same.
        const auto status = info.status();
        if (status != QWebEngineLoadingInfo::LoadSucceededStatus && status != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // Queued, so that the program's handler, which waits for script
        // answers, runs as an event of its own rather than inside this report.
        QMetaObject::invokeMethod(this, [this] { emit documentComplete(); }, Qt::QueuedConnection);
    });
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

QVariant WebEngineView::runScript(const QString& body)
{
    // The answer may come after the wait has given up; it then lands in
    // this shared record and nowhere else.
    struct Answer {
        bool arrived = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);

    const QString script = QStringLiteral(
        "(function () {\n"
        "try {\n"
        "    return { ok: true, value: (function () {\n%1\n})() };\n"
        "} catch (e) {\n"
        "    return { ok: false, error: String(e && e.message !== undefined ? e.message : e) };\n"
        "}\n"
        "})()").arg(body);
    view().page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer, waiting](const QVariant& v) {
        answer->arrived = true;
        answer->value = v;
        if (waiting)
            waiting->quit();
    });

    QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
    // Called from a posted event, a nested loop does not look at the events
    // posted before that one until something new is posted; the engine's
    // pending work may be among them, and the answer would wait behind it.
    QThread::currentThread()->eventDispatcher()->wakeUp();
    if (!answer->arrived)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!answer->arrived)
        throw ViewError(QStringLiteral("The page did not answer within %1 ms").arg(m_timeout.count()).toStdString());
    const QVariantMap result = answer->value.toMap();
    if (result.isEmpty())
        throw ViewError("The page did not run the script (it may be loading)");
    if (!result.value(QStringLiteral("ok")).toBool())
        throw ViewError(
            QStringLiteral("A call into the page failed: %1").arg(result.value(QStringLiteral("error")).toString()).toStdString());
    return result.value(QStringLiteral("value"));
}

void WebEngineView::navigate(const QString& url)
{
    const QUrl target(url);
    if (!LocalPage::isLocal(target))
        throw ViewError(QStringLiteral("The view loads local pages only, not %1").arg(url).toStdString());
    view().page()->load(target);
}

void WebEngineView::setDesignMode(const QString& mode)
{
    runScript(withArgs({mode}, QStringLiteral("document.designMode = args[0];")));
}

QString WebEngineView::bodyInnerHtml()
{
    return runScript(QStringLiteral("return document.body ? document.body.innerHTML : '';")).toString();
}

void WebEngineView::setBodyInnerHtml(const QString& html)
{
    runScript(withArgs({html}, QStringLiteral("if (!document.body)\n"
                                              "    throw new Error('The page has no body');\n"
                                              "document.body.innerHTML = args[0];")));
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
        {QLatin1StringView("Paste"), QLatin1StringView("paste")},
        {QLatin1StringView("Delete"), QLatin1StringView("delete")},
        {QLatin1StringView("SelectAll"), QLatin1StringView("selectAll")},
    };
    for (const auto& c : commands) {
        if (name.compare(c.name, Qt::CaseInsensitive) == 0) {
            runScript(withArgs({QString(c.command)}, QStringLiteral("document.execCommand(args[0]);")));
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

void WebEngineView::releaseElement(ElementHandle element)
{
    runScript(withArgs({element.id}, elementRegistry + QStringLiteral("elements.delete(args[0]);")));
}

}  // namespace quillem
