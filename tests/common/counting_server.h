// A server on the loopback address that only counts the connections made to
// it, for tests that prove a page requests nothing. It stops listening by
// itself after two minutes, whatever becomes of the test.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace quillem::test {

class CountingServer {
public:
    CountingServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // Counted and dropped at once, so a load that got through still
            // finishes and the count is what fails.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->abort();
                socket->deleteLater();
            }
        });
    }

    bool listen()
    {
        QTimer::singleShot(120000, &m_server, &QTcpServer::close);
        return m_server.listen(QHostAddress::LocalHost);
    }
    int connections() const { return m_connections; }
    QString url(const QString& path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

}  // namespace quillem::test
