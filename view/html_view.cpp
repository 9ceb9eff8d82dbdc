/*
 * Reduces a drag to local file paths; an empty list means nothing to open.
 */
#include "view/html_view.h"

#include <QMimeData>
#include <QUrl>

namespace quillem {

QStringList DroppedFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // One non-local URL discards the paths already gathered.
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

}  // namespace quillem
