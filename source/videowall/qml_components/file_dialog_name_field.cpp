#include "videowall/qml_components/file_dialog_name_field.h"

#include <QDir>
#include <QQuickItem>
#include <QWindow>

namespace desktop::videowall {

namespace {

// The Qt Quick file dialog a name field is inside of; null for any other item.
QObject* owningDialog(const QObject* field) {
  QObject* dialog = field->parent();
  while (dialog != nullptr && !dialog->inherits("QQuickFileDialogImpl")) {
    dialog = dialog->parent();
  }
  return dialog;
}

}  // namespace

QQuickItem* FileDialogNameField::of(QWindow* window, const QUrl& file) const {
  if (window == nullptr) {
    return nullptr;
  }
  // Every dialog of the window keeps its own once opened, inside the dialog that owns it, and may
  // outlive its view: of those opened on the file, the one that shows, else the newest.
  QQuickItem* found = nullptr;
  for (QQuickItem* field : window->findChildren<QQuickItem*>(QStringLiteral("fileNameTextField"))) {
    const QObject* dialog = owningDialog(field);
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

void FileDialogNameField::chooseShownName(QQuickItem* field) const {
  if (field == nullptr) {
    return;
  }
  QObject* dialog = owningDialog(field);
  const QString name = field->property("text").toString();
  if (dialog == nullptr || name.isEmpty()) {
    return;
  }
  const QUrl folder = dialog->property("currentFolder").toUrl();
  if (!folder.isLocalFile()) {
    return;
  }
  dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name)));
}

}  // namespace desktop::videowall
