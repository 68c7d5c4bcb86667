#pragma once

#include "videowall/stores/archive/export_store.h"

#include <QString>
#include <QStringList>

namespace desktop::videowall::test {

// The export panel's store as the player store drives it: opening and closing set export mode as
// the real store does, the rest is recorded.
class RecordingExportStore : public ExportStore {
  Q_OBJECT

public:
  using ExportStore::ExportStore;

  void startCloudExport() override { calls << "startCloudExport"; }
  void startDirectExport(const QUrl&) override { calls << "startDirectExport"; }
  bool isBusyDownloading() const override { return false; }
  bool hasSpaceInStorage(const QUrl&) const override { return true; }
  bool isFileNameEmpty(const QUrl&) const override { return false; }
  QUrl suggestSaveFile() const override { return {}; }
  void requestSeek(bool) override {}
  void openExport(bool) override { setExportMode(true); }
  void closeExport() override {
    calls << "closeExport";
    setExportMode(false);
  }
  void setCloudArchive(bool cloudArchive) override { calls << QStringLiteral("setCloudArchive %1").arg(cloudArchive); }

  QStringList calls;
};

}  // namespace desktop::videowall::test
