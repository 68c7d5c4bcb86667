#include "direct_export_archive_saver.h"

namespace desktop::videowall {

DirectExportArchiveSaver::DirectExportArchiveSaver(std::unique_ptr<QFile> file) : m_file(file.release()) {
  m_file->setParent(this);
}

DirectExportArchiveSaver::~DirectExportArchiveSaver() {
  if (m_file->isOpen()) {
    m_file->close();
  }
}

void DirectExportArchiveSaver::processChunk(const std::string& bytes) {
  // A file removed behind our back would swallow every later chunk without a write error.
  if (!m_file->exists()) {
    m_failed = true;
    Q_EMIT saveFailed(m_file->fileName());
    return;
  }
  const qint64 written = m_file->write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Push the bytes to the disk now, so a full disk shows as a failed write, not as a silent loss at close.
  if (written != static_cast<qint64>(bytes.size()) || !m_file->flush()) {
    m_failed = true;
    Q_EMIT saveFailed(m_file->fileName());
  }
}

bool DirectExportArchiveSaver::done(bool keep) {
  if (!m_file->isOpen()) {
    return !m_failed;
  }
  const bool flushed = m_file->flush();
  m_file->close();
  if (!keep) {
    m_file->remove();
  }
  return flushed && !m_failed;
}

}  // namespace desktop::videowall
