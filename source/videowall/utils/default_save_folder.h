#pragma once

#include <QLoggingCategory>
#include <QString>

namespace desktop::videowall {

// The folder a save dialog opens on while the user has chosen none: `folder`, made when it is missing
// (an account without it, a minimal install, gets it as a file manager would make it); the home folder
// where it cannot be made or none is known. A dialog on a folder that is not there could write nothing.
QString defaultSaveFolder(const QString& folder, const QLoggingCategory& category);

}  // namespace desktop::videowall
