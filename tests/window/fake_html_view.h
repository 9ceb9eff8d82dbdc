// A stand-in for the page engine that records what the window asks of it.
#pragma once

#include "view/html_view.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace quillem::test {

class FakeHtmlView : public HtmlView {
public:
    explicit FakeHtmlView(QWidget* parent) : m_widget(new QWidget(parent))
    {
        m_widget->setFocusPolicy(Qt::StrongFocus);
    }

    QWidget* widget() override { return m_widget; }

    void navigate(const QString& url) override { record(QStringLiteral("navigate ") + url); }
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
        return std::nullopt;
    }
    void scrollIntoView(ElementHandle) override { record(QStringLiteral("scroll")); }
    QString styleProperty(ElementHandle, const QString& name) override
    {
        record(QStringLiteral("style ") + name);
        return {};
    }
    void setStyleProperty(ElementHandle, const QString& name, const QString& value) override
    {
        record(QStringLiteral("setStyle ") + name + QLatin1Char(' ') + value);
    }
    void releaseElement(ElementHandle) override { record(QStringLiteral("release")); }

    // Every call so far, oldest first, as "operation argument".
    QStringList calls;
    QString body;
    // When set, the next call fails with this message, as a page that does
    // not answer would.
    QString failNext;

private:
    void record(const QString& call)
    {
        if (!failNext.isEmpty()) {
            const QString message = std::exchange(failNext, QString());
            throw ViewError(message.toStdString());
        }
        calls << call;
    }

    QPointer<QWidget> m_widget;
};

}  // namespace quillem::test
