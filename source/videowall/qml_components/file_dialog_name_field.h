#pragma once

#include <QObject>
#include <QUrl>

class QQuickItem;
class QWindow;

namespace desktop::videowall {

// The name field of Qt's own save dialog, the Qt Quick one shown where the platform has none: it puts
// only an existing file's name there, and a save dialog opened on a suggested file would show an empty
// name. Offered to QML as the singleton FileDialogNameField of the module videowall.
class FileDialogNameField : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // The name field of the Qt Quick save dialog over `window` that is opened on `file`; null where none
  // is (a platform's own dialog shows the file itself).
  Q_INVOKABLE QQuickItem* of(QWindow* window, const QUrl& file) const;

  // Chooses, in the dialog that owns `field`, the file the field names in the folder the dialog shows,
  // as a person's edit of the field does. The name is joined to the folder as a file path is: the
  // dialog's own joining makes no file in the root folder.
  Q_INVOKABLE void chooseShownName(QQuickItem* field) const;
};

}  // namespace desktop::videowall
