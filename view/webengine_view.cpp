#include "view/webengine_view.h"

#include "view/local_page.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QChildEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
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
#include <memory>
#include <span>
#include <utility>

// The page's scripts live in this static library; its resource initialiser
// must be called by name, or the linker may drop it. It has to be at global
// scope.
static void initViewResources()
{
    Q_INIT_RESOURCE(page_scripts);
}

namespace quillem {

namespace {

// The page's scripts, in this order: the marks take in the typed marks, the
// large paste and the calls need the marks, and the rules the calls.
const char* const pageLibrary[] = {"typed_marks.js", "marks.js", "large_paste.js", "calls.js"};
const char* const pageRules[] = {"editing_rules.js", "line_blocks.js", "mark_rules.js"};

QString pageScripts(std::span<const char* const> names)
{
    initViewResources();
    QString source;
    for (const char* name : names) {
        QFile file(QStringLiteral(":/quillem/page/") + QLatin1StringView(name));
        if (!file.open(QIODevice::ReadOnly))
            throw ViewError(std::string("The view's script ") + name + " is missing");
        source += QString::fromUtf8(file.readAll());
    }
    return source;
}

// The functions the calls use, without the rules: installed by a call into a
// document that the view's scripts did not run in.
const QString& callsSource()
{
    static const QString source = pageScripts(pageLibrary);
    return source;
}

// Installed into every document as it is created.
const QString& pageSource()
{
    static const QString source = callsSource() + pageScripts(pageRules);
    return source;
}

QString toJson(const QJsonArray& values)
{
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

}  // namespace

WebEngineView::WebEngineView(QWidget* parent)
    : HtmlView(parent)
    , m_view(new QWebEngineView(parent))
    , m_page(new LocalPage(m_view))
{
    m_view->setObjectName(QStringLiteral("WebBrowser1"));

    QWebEngineScript scripts;
    scripts.setName(QStringLiteral("quillem-page"));
    scripts.setWorldId(QWebEngineScript::ApplicationWorld);
    scripts.setInjectionPoint(QWebEngineScript::DocumentCreation);
    scripts.setRunsOnSubFrames(false);
    scripts.setSourceCode(pageSource());
    m_page->scripts().insert(scripts);
    // An edit has made a mark come or go. Queued, as the page reports it from
    // inside its handling of the edit.
    connect(
        m_page, &LocalPage::marksChanged, this,
        [this] {
            m_goneAfterChange.reset();
            emit marksChanged();
        },
        Qt::QueuedConnection);

    connect(m_page, &LocalPage::linesChanged, this, &HtmlView::linesChanged, Qt::QueuedConnection);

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
    return *evaluate(body, false);
}

QVariant WebEngineView::call(QLatin1StringView function, const QJsonArray& args)
{
    const QString body = QStringLiteral("return __quillemCalls.%1(...%2);").arg(function, toJson(args));
    if (std::optional<QVariant> value = evaluate(body, true))
        return *value;
    // A document that the view's scripts did not run in: the calls come with
    // this one and stay for the next.
    return runScript(callsSource() + body);
}

std::optional<QVariant> WebEngineView::evaluate(const QString& body, bool needsCalls)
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
    // A call into the page's functions finds out here whether they are there.
    const QString missingCalls = needsCalls ? QStringLiteral("if (!window.__quillemCalls)\n"
                                                             "    return { ok: false, missing: true };\n")
                                            : QString();
    // Body and deadline are filled in at once: one at a time, a "%1" in the
    // body (in a text the writer typed) would take the deadline's place.
    const QString script = (QStringLiteral("(function () {\n"
                                           "if (Date.now() > %2)\n"
                                           "    return { ok: false, late: true };\n")
                            + missingCalls
                            + QStringLiteral("try {\n"
                                             "    return { ok: true, value: (function () {\n%1\n})() };\n"
                                             "} catch (e) {\n"
                                             "    return { ok: false, error: String(e && e.message !== undefined ? e.message : e) };\n"
                                             "}\n"
                                             "})()"))
                               .arg(body, QString::number(deadline));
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
        throw ViewError(QCoreApplication::translate("quillem::WebEngineView", "页面在 %1 毫秒内没有响应")
                            .arg(timeout.count())
                            .toStdString());
    const QVariantMap result = answer->value.toMap();
    if (result.isEmpty())
        throw ViewError("The page did not run the script (it may be loading)");
    if (result.value(QStringLiteral("late")).toBool())
        throw ViewError(QCoreApplication::translate("quillem::WebEngineView", "页面在 %1 毫秒内没有响应，未做任何更改")
                            .arg(timeout.count())
                            .toStdString());
    if (result.value(QStringLiteral("missing")).toBool())
        return std::nullopt;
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
    call(QLatin1StringView("setDesignMode"), {mode});
}

QString WebEngineView::bodyInnerHtml()
{
    QString body = call(QLatin1StringView("bodyInnerHtml")).toString();
    m_pageSize = body.size();
    return body;
}

void WebEngineView::setBodyInnerHtml(const QString& html)
{
    call(QLatin1StringView("setBodyInnerHtml"), {html});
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
        call(QLatin1StringView("paste"), {QGuiApplication::clipboard()->text()});
        return;
    }
    for (const auto& c : commands) {
        if (name.compare(c.name, Qt::CaseInsensitive) == 0) {
            call(QLatin1StringView("command"), {QString(c.command)});
            return;
        }
    }
    throw ViewError(QStringLiteral("Unknown editing command \"%1\"").arg(name).toStdString());
}

std::optional<ElementHandle> WebEngineView::fontElement(int index)
{
    const int id = m_nextElement;
    if (!call(QLatin1StringView("fontElement"), {index, id}).toBool())
        return std::nullopt;
    ++m_nextElement;
    return ElementHandle{id};
}

void WebEngineView::scrollIntoView(ElementHandle element)
{
    call(QLatin1StringView("scrollIntoView"), {element.id});
}

QString WebEngineView::styleProperty(ElementHandle element, const QString& name)
{
    return call(QLatin1StringView("styleProperty"), {element.id, name}).toString();
}

void WebEngineView::setStyleProperty(ElementHandle element, const QString& name, const QString& value)
{
    call(QLatin1StringView("setStyleProperty"), {element.id, name, value});
}

QStringList WebEngineView::styleProperties(ElementHandle element, const QStringList& names)
{
    const QVariant values =
        call(QLatin1StringView("styleProperties"), {element.id, QJsonArray::fromStringList(names)});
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
    call(QLatin1StringView("setStyleProperties"), {element.id, pairs});
}

namespace {

std::optional<CheckMark> toMark(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    if (map.isEmpty())
        return std::nullopt;
    return CheckMark{map.value(QStringLiteral("id")).toInt(), map.value(QStringLiteral("text")).toString(),
                     map.value(QStringLiteral("before")).toString(), map.value(QStringLiteral("after")).toString(),
                     map.value(QStringLiteral("textBefore")).toString()};
}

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

std::optional<CheckMark> WebEngineView::markAt(const QPoint& point)
{
    // The view shows the page at its own scale: one widget pixel, one CSS
    // pixel, unless zoomed.
    const double zoom = view().zoomFactor();
    return toMark(call(QLatin1StringView("markAt"), {point.x() / zoom, point.y() / zoom}));
}

std::optional<CheckMark> WebEngineView::mark(int id)
{
    return toMark(call(QLatin1StringView("mark"), {id}));
}

int WebEngineView::numberMarks()
{
    return call(QLatin1StringView("numberMarks")).toInt();
}

QVariant WebEngineView::changeMarks(QLatin1StringView function, const QJsonArray& args)
{
    const QVariantMap answer = call(function, args).toMap();
    m_goneAfterChange = toIds(answer.value(QStringLiteral("gone")));
    return answer.value(QStringLiteral("value"));
}

QList<int> WebEngineView::goneMarks()
{
    // Right after a change of the marks the program asks for them: its
    // answer still holds, as nothing has run in the page since.
    if (!m_goneAfterChange)
        changeMarks(QLatin1StringView("goneMarks"));
    return *std::exchange(m_goneAfterChange, std::nullopt);
}

std::optional<ElementHandle> WebEngineView::markElement(int id)
{
    const int handle = m_nextElement;
    if (!call(QLatin1StringView("markElement"), {id, handle}).toBool())
        return std::nullopt;
    ++m_nextElement;
    return ElementHandle{handle};
}

bool WebEngineView::replaceMark(int id, const QString& text)
{
    return changeMarks(QLatin1StringView("replaceMark"), {id, text}).toBool();
}

int WebEngineView::replaceMarks(const QString& markText, const QString& text)
{
    return changeMarks(QLatin1StringView("replaceMarks"), {markText, text}).toInt();
}

int WebEngineView::unmark(const QString& markText)
{
    return changeMarks(QLatin1StringView("unmark"), {markText}).toInt();
}

bool WebEngineView::unmarkOne(int id)
{
    return changeMarks(QLatin1StringView("unmarkOne"), {id}).toBool();
}

QList<ChangedLine> WebEngineView::changedLines()
{
    QList<ChangedLine> lines;
    for (const QVariant& value : call(QLatin1StringView("changedLines")).toList()) {
        const QVariantMap line = value.toMap();
        lines.append({line.value(QStringLiteral("text")).toString(), line.value(QStringLiteral("before")).toString()});
    }
    return lines;
}

QList<MarkSplice> WebEngineView::markLines(const QList<LineRuns>& rejected)
{
    QJsonArray lines;
    for (const LineRuns& runs : rejected) {
        QJsonArray line;
        for (const LineRun& run : runs)
            line.append(QJsonArray{run.start, run.end, QJsonArray::fromStringList(run.corrections)});
        lines.append(line);
    }
    QList<MarkSplice> splices;
    for (const QVariant& value : changeMarks(QLatin1StringView("markLines"), QJsonArray{QJsonValue(lines)}).toList()) {
        const QVariantMap splice = value.toMap();
        QList<QStringList> corrections;
        for (const QVariant& each : splice.value(QStringLiteral("corrections")).toList())
            corrections.append(each.toStringList());
        splices.append({splice.value(QStringLiteral("at")).toInt(), splice.value(QStringLiteral("removed")).toInt(),
                        splice.value(QStringLiteral("added")).toStringList(), corrections});
    }
    return splices;
}

bool WebEngineView::edited()
{
    return call(QLatin1StringView("edited")).toBool();
}

void WebEngineView::clearEdited()
{
    call(QLatin1StringView("clearEdited"));
}

void WebEngineView::releaseElement(ElementHandle element)
{
    call(QLatin1StringView("releaseElement"), {element.id});
}

}  // namespace quillem
