#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

// The desktop's file manager as the platform service asks it to show a file.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
  std::vector<QStringList> shown;

public Q_SLOTS:
  void ShowItems(const QStringList& uris, const QString& /*startupId*/) { shown.push_back(uris); }
};
