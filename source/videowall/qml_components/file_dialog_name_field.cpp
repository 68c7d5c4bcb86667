#include "videowall/qml_components/file_dialog_name_field.h"

#include <QQuickItem>
#include <QWindow>

namespace desktop::videowall {

QQuickItem* FileDialogNameField::of(QWindow* window, const QUrl& file) const {
  if (window == nullptr) {
    return nullptr;
  }
  // Every dialog of the window keeps its own once opened, inside the dialog that owns it, and may
  // outlive its view: of those opened on the file, the one that shows, else the newest.
  QQuickItem* found = nullptr;
  for (QQuickItem* field : window->findChildren<QQuickItem*>(QStringLiteral("fileNameTextField"))) {
    const QObject* dialog = field->parent();
    while (dialog != nullptr && !dialog->inherits("QQuickFileDialogImpl")) {
      dialog = dialog->parent();
    }
    if (dialog == nullptr || dialog->property("selectedFile").toUrl() != file) {
      continue;
    }
    if (field->isVisible()) {
      return field;
    }
    found = field;
  }
  return found;
}

}  // namespace desktop::videowall
