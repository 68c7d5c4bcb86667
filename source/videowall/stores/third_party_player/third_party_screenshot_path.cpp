/*
 * Gathers the locale and the current local time for a screenshot and lets the screenshot service
 * build the path from them.
 */
#include "third_party_screenshot_path.h"

#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/stores/framework/abstract_store.h"

#include <QDateTime>

namespace desktop::videowall {

QUrl thirdPartyScreenshotPath(ScreenshotService& screenshots, const AbstractStore& store, const QString& name,
                              const QString& extension) {
  // A store without a context falls back to the default QLocale.
  const QLocale locale = store.context() ? store.context()->locale() : QLocale();
  return screenshots.path(name, locale, QDateTime::currentDateTime(), extension);
}

}  // namespace desktop::videowall
