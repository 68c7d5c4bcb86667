#pragma once

#include <QFile>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

namespace desktop::videowall {

// Writes the chunks of one exported file, on the saver thread, in the order they are posted.
class DirectExportArchiveSaver : public QObject {
  Q_OBJECT

public:
  // Takes an open file; the file becomes the saver's child.
  explicit DirectExportArchiveSaver(std::unique_ptr<QFile> file);
  ~DirectExportArchiveSaver() override;

  void processChunk(const std::string& bytes);
  // Closes the file; removes it unless keep is set. False when any write of the file failed.
  bool done(bool keep);

Q_SIGNALS:
  void saveFailed(QString file);

private:
  QFile* m_file;
  bool m_failed = false;
};

}  // namespace desktop::videowall
