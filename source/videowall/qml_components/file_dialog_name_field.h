#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QQuickItem;

namespace desktop::videowall {

// The name field of Qt's own save dialog, the Qt Quick one shown where the platform has none. That
// dialog puts only an existing file's name in its field, joins a typed name to its folder as text
// (into no file in the root folder, and under the folder even for a full path), looks for an
// existing file before a missing extension is added, and does not save on Return: a save dialog
// writes its suggestion there, chooses the file the field names, and saves from it. Offered to QML
// as the singleton FileDialogNameField of the module videowall.
class FileDialogNameField : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // The name field of the Qt Quick dialog that `dialog` (a FileDialog) shows; null while it shows
  // none (or a platform's own dialog).
  Q_INVOKABLE QQuickItem* of(QObject* dialog) const;

  // The file `name` names in the dialog that owns `field`: an absolute path is that file, one that
  // begins with "~" is in the home folder, any other name is joined as a file path to the folder the
  // dialog shows. An existing folder ends in "/". Empty where there is no such dialog, or it shows no
  // local folder.
  Q_INVOKABLE QUrl fileNamed(QQuickItem* field, const QString& name) const;

  // The question the dialog that owns `field` asks before it replaces a file (a Dialog); null where
  // there is no such dialog.
  Q_INVOKABLE QObject* overwriteQuestion(QQuickItem* field) const;

  // Makes Return and Enter press the button of that question that has the keyboard, as Space does
  // (and as in a platform's dialog). Once per question.
  Q_INVOKABLE void letReturnAnswer(QQuickItem* field) const;

  // Gives the keyboard to the window of the dialog that owns `field` where another window has it.
  // That window counts as active while the window it belongs to has the keyboard, and, without a
  // window manager, nothing else hands the keyboard to it.
  Q_INVOKABLE void giveTheKeyboard(QQuickItem* field) const;

  // Makes Tab and Shift+Tab stop at the dialog's list of the folder's entries (where the arrow keys
  // move and Return opens a folder or chooses a file), between Cancel and Up, as at each of its other
  // controls, in the window the dialog shows in now.
  Q_INVOKABLE void letTabReachTheList(QQuickItem* field) const;

  // Leaves the choice of the file the field names to `choose`: the dialog's own joining of the
  // field's text to its folder as the editing ends (as text, before an extension is added, and
  // again as the overwrite question takes the keyboard) no longer happens.
  Q_INVOKABLE void leaveTheChoice(QQuickItem* field) const;

  // Chooses `file` in the dialog that owns `field`.
  Q_INVOKABLE void choose(QQuickItem* field, const QUrl& file) const;

  // Presses the accept button (Save) of the dialog that owns `field`, as a click does: a folder
  // chosen is opened, an existing file is asked about before it is replaced.
  Q_INVOKABLE void accept(QQuickItem* field) const;
};

}  // namespace desktop::videowall
