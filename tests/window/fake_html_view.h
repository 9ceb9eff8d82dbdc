// A stand-in for the page engine that records what the window asks of it.
#pragma once

#include "view/html_view.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace quillem::test {

class FakeHtmlView : public HtmlView {
public:
    explicit FakeHtmlView(QWidget* parent) : m_widget(new QWidget(parent))
    {
        m_widget->setFocusPolicy(Qt::StrongFocus);
    }

    QWidget* widget() override { return m_widget; }

    void navigate(const QString& url) override
    {
        record(QStringLiteral("navigate ") + url);
        loading = loadsPending;
    }
    bool isLoading() const override { return loading; }
    void waitForLoad() override
    {
        if (!loading)
            return;
        record(QStringLiteral("waitForLoad"));
        if (onWaitForLoad)
            onWaitForLoad();
        loading = false;
    }
    std::optional<CheckMark> markAt(const QPoint& point) override
    {
        record(QStringLiteral("markAt %1,%2").arg(point.x()).arg(point.y()));
        return markUnderPoint < 0 ? std::nullopt : mark(markUnderPoint);
    }
    std::optional<CheckMark> mark(int id) override
    {
        if (!marks.contains(id))
            return std::nullopt;
        return CheckMark{id, marks.value(id), QStringLiteral(u"བཀྲ"), QStringLiteral(u"བདེ"), {}};
    }
    // The marks of the body, numbered as the page numbers them.
    int numberMarks() override
    {
        record(QStringLiteral("numberMarks"));
        static const QRegularExpression mark(QStringLiteral("<font(?: data-quillem-context)? color=\"?red\"?>([^<]*)</font>"),
                                             QRegularExpression::CaseInsensitiveOption);
        marks.clear();
        for (const QRegularExpressionMatch& found : mark.globalMatch(body))
            marks.insert(static_cast<int>(marks.size()), found.captured(1));
        numbered = static_cast<int>(marks.size());
        return numbered;
    }
    QList<int> goneMarks() override
    {
        record(QStringLiteral("goneMarks"));
        QList<int> gone;
        for (int id = 0; id < numbered; ++id)
            if (!marks.contains(id))
                gone << id;
        return gone;
    }
    std::optional<ElementHandle> markElement(int id) override
    {
        record(QStringLiteral("mark %1").arg(id));
        if (id < 0 || id >= fonts.size())
            return std::nullopt;
        const ElementHandle handle{m_nextHandle++};
        m_elements.insert(handle.id, id);
        return handle;
    }
    bool replaceMark(int id, const QString& text) override
    {
        record(QStringLiteral("replaceMark %1 %2").arg(id).arg(text));
        if (!marks.remove(id))
            return false;
        userEdited = true;
        return true;
    }
    int replaceMarks(const QString& markText, const QString& text) override
    {
        record(QStringLiteral("replaceMarks %1 %2").arg(markText, text));
        userEdited = true;
        return removeMarks(markText);
    }
    int unmark(const QString& markText) override
    {
        record(QStringLiteral("unmark ") + markText);
        return removeMarks(markText);
    }
    bool unmarkOne(int id) override
    {
        record(QStringLiteral("unmarkOne %1").arg(id));
        return marks.remove(id) > 0;
    }
    bool edited() override { return userEdited; }
    void clearEdited() override
    {
        record(QStringLiteral("clearEdited"));
        userEdited = false;
    }
    void setDesignMode(const QString& mode) override { record(QStringLiteral("designMode ") + mode); }
    QString bodyInnerHtml() override
    {
        record(QStringLiteral("body"));
        return body;
    }
    void setBodyInnerHtml(const QString& html) override
    {
        record(QStringLiteral("setBody ") + html);
        body = html;
    }
    void execCommand(const QString& name) override { record(QStringLiteral("exec ") + name); }
    std::optional<ElementHandle> fontElement(int index) override
    {
        record(QStringLiteral("font %1").arg(index));
        if (index < 0 || index >= fonts.size())
            return std::nullopt;
        const ElementHandle handle{m_nextHandle++};
        m_elements.insert(handle.id, index);
        return handle;
    }
    void scrollIntoView(ElementHandle element) override
    {
        record(QStringLiteral("scroll %1").arg(elementOf(element)));
    }
    QString styleProperty(ElementHandle element, const QString& name) override
    {
        const int index = elementOf(element);
        record(QStringLiteral("style %1 %2").arg(index).arg(name));
        return fonts[index].value(name);
    }
    void setStyleProperty(ElementHandle element, const QString& name, const QString& value) override
    {
        const int index = elementOf(element);
        record(QStringLiteral("setStyle %1 %2 %3").arg(index).arg(name, value));
        if (value.isEmpty())
            fonts[index].remove(name);
        else
            fonts[index].insert(name, value);
    }
    void releaseElement(ElementHandle element) override
    {
        record(QStringLiteral("release %1").arg(elementOf(element)));
        m_elements.remove(element.id);
    }

    // The font elements of the page, each with its inline style values by
    // property name (an unset value is absent); markElement(id) gives the
    // id-th.
    QList<QHash<QString, QString>> fonts;

    // Every call so far, oldest first, as "operation argument".
    QStringList calls;
    QString body;
    // When set, the next call fails with this message, as a page that does
    // not answer would.
    QString failNext;
    // When set, a navigation leaves a load pending until waitForLoad.
    bool loadsPending = false;
    bool loading = false;
    std::function<void()> onWaitForLoad;
    // Whether the user has changed the page's text.
    bool userEdited = false;
    // The texts of the marks that hold their syllable, by number, and the
    // number of the one under any point.
    QMap<int, QString> marks;
    int numbered = 0;
    int markUnderPoint = -1;

private:
    void record(const QString& call)
    {
        if (!failNext.isEmpty()) {
            const QString message = std::exchange(failNext, QString());
            throw ViewError(message.toStdString());
        }
        calls << call;
    }

    int removeMarks(const QString& text)
    {
        int removed = 0;
        for (auto it = marks.begin(); it != marks.end();) {
            if (*it == text) {
                it = marks.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        return removed;
    }

    // The element a handle names; a handle this view never gave out is a
    // fault of the window.
    int elementOf(ElementHandle element) const
    {
        const auto found = m_elements.constFind(element.id);
        if (found == m_elements.cend())
            throw std::logic_error("a handle the view does not hold: " + std::to_string(element.id));
        return *found;
    }

    QPointer<QWidget> m_widget;
    QHash<int, int> m_elements;  // handle id to font element
    int m_nextHandle = 1;
};

}  // namespace quillem::test
