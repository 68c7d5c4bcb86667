#pragma once

#include <QString>
#include <QUrl>

namespace desktop::videowall {

class AbstractStore;
class ScreenshotService;

// The file the screenshot service suggests for a picture of name taken now, in the locale of the
// store's context (read as a binding dependency).
QUrl thirdPartyScreenshotPath(ScreenshotService& screenshots, const AbstractStore& store, const QString& name,
                              const QString& extension);

}  // namespace desktop::videowall
