/*
 * Tries the folder as it stands, then makes it with its missing parents, and falls back to the
 * home folder when neither works.
 */
#include "default_save_folder.h"

#include <QDir>

namespace desktop::videowall {

QString defaultSaveFolder(const QString& folder, const QLoggingCategory& category) {
  // QDir takes an empty path as the current directory, which exists, so it must be caught first.
  if (folder.isEmpty()) {
    return QDir::homePath();
  }
  if (QDir(folder).exists()) {
    return folder;
  }
  if (QDir().mkpath(folder)) {
    qCInfo(category).noquote() << "Save folder made:" << folder;
    return folder;
  }
  qCWarning(category).noquote() << "Cannot make the save folder" << folder << "- offering the home folder";
  return QDir::homePath();
}

}  // namespace desktop::videowall
