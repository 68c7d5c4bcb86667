#include "videowall/qml_components/file_dialog_name_field.h"

#include <QDir>
#include <QFileInfo>
#include <QGenericReturnArgument>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QWindow>
#include <QtQuickDialogs2QuickImpl/private/qquickfiledialogimpl_p.h>
#include <QtQuickDialogs2QuickImpl/private/qquickplatformfiledialog_p.h>
#include <qpa/qplatformdialoghelper.h>

namespace desktop::videowall {

namespace {

// The Qt Quick popup an object is inside of: the file dialog itself, or its overwrite question.
QObject* owningPopup(const QObject* object) {
  QObject* popup = object->parent();
  while (popup != nullptr && !popup->inherits("QQuickPopup")) {
    popup = popup->parent();
  }
  return popup;
}

// The Qt Quick file dialog a name field is inside of; null for any other item.
QObject* owningDialog(const QObject* field) {
  QObject* dialog = field->parent();
  while (dialog != nullptr && !dialog->inherits("QQuickFileDialogImpl")) {
    dialog = dialog->parent();
  }
  return dialog;
}

// Return and Enter on a button of the overwrite question press it, as in a platform's dialog; Qt's
// buttons take only Space.
class ReturnPressesQuestionButton : public QObject {
public:
  ReturnPressesQuestionButton(QObject* question, QWindow* window) : QObject(question), _question(question) {
    setObjectName(QStringLiteral("returnPressesQuestionButton"));
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* window = qobject_cast<QQuickWindow*>(watched);
    QQuickItem* focused = window == nullptr ? nullptr : window->activeFocusItem();
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || focused == nullptr ||
        !focused->inherits("QQuickAbstractButton") || owningPopup(focused) != _question ||
        !_question->property("visible").toBool()) {
      return false;
    }
    QMetaObject::invokeMethod(focused, "click");
    return true;
  }

private:
  QObject* _question;
};

// Tab and Shift+Tab in the dialog stop once at its list of the folder's entries, in the order of
// Qt's tab chain, as at every other control: Qt's own handling passes the list by going forward, and
// from an entry goes back to the name field past the controls above the list.
class TabStopsAtTheList : public QObject {
public:
  explicit TabStopsAtTheList(QQuickItem* list) : QObject(list), _list(list) {
    setObjectName(QStringLiteral("tabStopsAtTheList"));
  }

  // Takes the keys of the window the dialog shows in now.
  void watch(QWindow* window) {
    if (window == _window) {
      return;
    }
    if (_window != nullptr) {
      _window->removeEventFilter(this);
    }
    _window = window;
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || others != Qt::NoModifier) {
      return false;
    }
    const bool forward = key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier);
    auto* window = qobject_cast<QQuickWindow*>(watched);
    QQuickItem* focused = window == nullptr ? nullptr : window->activeFocusItem();
    // The dialog's own controls: its overwrite question and an open filter list show over it, in
    // items of their own.
    QQuickItem* dialogItem = _list->parentItem();
    if (focused == nullptr || dialogItem == nullptr || !_list->isVisible() || !dialogItem->isAncestorOf(focused)) {
      return false;
    }
    // Out of the list, past its other entries (each seen once: the chain goes round).
    QSet<QQuickItem*> seen{focused};
    QQuickItem* next = focused->nextItemInFocusChain(forward);
    while (next != nullptr && inList(focused) && inList(next) && !seen.contains(next)) {
      seen.insert(next);
      next = next->nextItemInFocusChain(forward);
    }
    if (next == nullptr || seen.contains(next)) {
      return false;
    }
    (inList(next) ? _list : next)->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

private:
  bool inList(const QQuickItem* item) const { return item == _list || _list->isAncestorOf(item); }

  QQuickItem* _list;
  QPointer<QWindow> _window;
};

}  // namespace

QQuickItem* FileDialogNameField::of(QObject* dialog) const {
  // Qt's own dialog of this FileDialog is the one its platform helper shows: several can show over
  // one window (a cell's while another cell's shows), each with a name field of its own.
  const auto* helper = dialog == nullptr ? nullptr
                                         : dialog->findChild<QQuickPlatformFileDialog*>(QString(), Qt::FindDirectChildrenOnly);
  const QObject* shown = helper == nullptr ? nullptr : helper->dialog();
  if (shown == nullptr) {
    return nullptr;
  }
  for (QQuickItem* field : shown->findChildren<QQuickItem*>(QStringLiteral("fileNameTextField"))) {
    if (field->isVisible()) {
      return field;
    }
  }
  return nullptr;
}

QUrl FileDialogNameField::fileNamed(QQuickItem* field, const QString& name) const {
  const QObject* dialog = field == nullptr ? nullptr : owningDialog(field);
  if (dialog == nullptr || name.isEmpty()) {
    return {};
  }
  const QUrl folder = dialog->property("currentFolder").toUrl();
  if (!folder.isLocalFile()) {
    return {};
  }
  // "~" begins a path in the home folder, as a platform's dialog reads it.
  const bool fromHome = name == QLatin1String("~") || name.startsWith(QLatin1String("~/"));
  QString path = QDir(folder.toLocalFile()).filePath(fromHome ? QDir::homePath() + name.mid(1) : name);
  // An existing folder named is a folder, which the dialog opens, as a platform's does.
  if (!path.endsWith(QLatin1Char('/')) && QFileInfo(path).isDir()) {
    path += QLatin1Char('/');
  }
  return QUrl::fromLocalFile(path);
}

QObject* FileDialogNameField::overwriteQuestion(QQuickItem* field) const {
  const QObject* dialog = field == nullptr ? nullptr : owningDialog(field);
  return dialog == nullptr ? nullptr : dialog->findChild<QObject*>(QStringLiteral("confirmationDialog"));
}

void FileDialogNameField::letReturnAnswer(QQuickItem* field) const {
  QObject* question = overwriteQuestion(field);
  if (question == nullptr || field->window() == nullptr ||
      question->findChild<QObject*>(QStringLiteral("returnPressesQuestionButton"), Qt::FindDirectChildrenOnly)) {
    return;
  }
  new ReturnPressesQuestionButton(question, field->window());
}

void FileDialogNameField::giveTheKeyboard(QQuickItem* field) const {
  QWindow* shown = field == nullptr ? nullptr : field->window();
  if (shown != nullptr && shown->isVisible() && QGuiApplication::focusWindow() != shown) {
    shown->requestActivate();
  }
}

void FileDialogNameField::letTabReachTheList(QQuickItem* field) const {
  const QObject* dialog = field == nullptr ? nullptr : owningDialog(field);
  auto* list = dialog == nullptr ? nullptr : dialog->findChild<QQuickItem*>(QStringLiteral("fileDialogListView"));
  if (list == nullptr || field->window() == nullptr) {
    return;
  }
  // Made only here, under that name.
  auto* stops = static_cast<TabStopsAtTheList*>(
      list->findChild<QObject*>(QStringLiteral("tabStopsAtTheList"), Qt::FindDirectChildrenOnly));
  (stops != nullptr ? stops : new TabStopsAtTheList(list))->watch(field->window());
}

void FileDialogNameField::leaveTheChoice(QQuickItem* field) const {
  const QObject* dialog = field == nullptr ? nullptr : owningDialog(field);
  if (dialog == nullptr) {
    return;
  }
  // The dialog's handler of the field is its attached object's, made with the dialog.
  for (QObject* attached : dialog->findChildren<QObject*>(Qt::FindDirectChildrenOnly)) {
    if (attached->inherits("QQuickFileDialogImplAttached")) {
      QObject::disconnect(field, SIGNAL(editingFinished()), attached, nullptr);
    }
  }
}

void FileDialogNameField::choose(QQuickItem* field, const QUrl& file) const {
  QObject* dialog = field == nullptr ? nullptr : owningDialog(field);
  if (dialog != nullptr && !file.isEmpty()) {
    dialog->setProperty("selectedFile", file);
  }
}

void FileDialogNameField::accept(QQuickItem* field) const {
  QObject* dialog = field == nullptr ? nullptr : owningDialog(field);
  if (dialog == nullptr) {
    return;
  }
  for (QObject* box : dialog->findChildren<QObject*>()) {
    if (!box->inherits("QQuickDialogButtonBox") || owningPopup(box) != dialog) {
      continue;
    }
    // The dialog's accept button is its standard Open button, named Save in a save dialog.
    QObject* button = nullptr;
    const QPlatformDialogHelper::StandardButton open = QPlatformDialogHelper::Open;
    QMetaObject::invokeMethod(box, "standardButton", QGenericReturnArgument("QQuickAbstractButton*", &button),
                              QGenericArgument("QPlatformDialogHelper::StandardButton", &open));
    if (button != nullptr) {
      QMetaObject::invokeMethod(button, "click");
      return;
    }
  }
}

}  // namespace desktop::videowall
