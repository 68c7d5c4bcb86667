#pragma once

class QObject;
class QQmlApplicationEngine;
class QString;
class QUrl;

namespace desktop::videowall {

// The exit code of a run whose root document produced no root object.
inline constexpr int kRootDocumentFailedExitCode = -1;

// Gives the engine what every root document of the program expects: the Basic controls style, the
// display name as the initial property titleBarName, and the design system's layout switch as the
// context property __videowall_direct_containers_layout_features__.
void prepareRootDocument(QQmlApplicationEngine& engine, const QString& titleBarName);

// Loads the program's root document into the engine. When the engine reports that the document at
// `url` produced no object, the event loop ends with kRootDocumentFailedExitCode (queued, with
// `context` as receiver). Returns the engine's first root object, null when there is none.
QObject* loadRootDocument(QQmlApplicationEngine& engine, const QUrl& url, QObject* context);

}  // namespace desktop::videowall
