#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace desktop::videowall {

// Writes the chunks of one exported file, on the saver thread, in the order they are posted. The
// bytes go to a temporary file in the target's folder that takes the target's name only when the
// export keeps it: a cancelled, failed or interrupted export leaves nothing under that name.
class DirectExportArchiveSaver : public QObject {
  Q_OBJECT

public:
  // Null when the file cannot be created. With replace, the file takes the place of one already
  // at path when it is kept; without, path must be free and is held from now on by an empty file,
  // so that no other file comes to it meanwhile.
  static std::unique_ptr<DirectExportArchiveSaver> create(const QString& path, bool replace);
  // Removes from folder the temporaries of exports that did not finish (a crash, a power cut): files
  // named as a saver names them that no saver of any process holds. The paths removed.
  static QStringList removeLeftovers(const QString& folder);
  ~DirectExportArchiveSaver() override;

  void processChunk(const std::string& bytes);
  // Closes the file and, with keep, gives it its name; otherwise, or when that fails, removes it.
  // False when any write of the file failed or it could not take its name.
  bool done(bool keep);

Q_SIGNALS:
  void saveFailed(QString file);
  // A chunk of that many bytes is on its way to the disk (handed to the system).
  void chunkWritten(qint64 bytes);

private:
  DirectExportArchiveSaver(QString path, std::unique_ptr<QFile> file, bool holdsPath);
  void fail();
  bool flush();
  void discard();

  QString m_path;
  QFile* m_file;
  // An empty file of ours stands at m_path.
  bool m_holdsPath;
  QElapsedTimer m_sinceFlush;
  bool m_failed = false;
  bool m_done = false;
};

}  // namespace desktop::videowall
