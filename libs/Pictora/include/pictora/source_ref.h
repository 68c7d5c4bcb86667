#pragma once

#include "pictora/pictora_export.h"

#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// The shared handle of a cached image's URL: the image stays in the cache while any copy lives.
class PICTORA_EXPORT SourceRef
{
  Q_GADGET
  Q_PROPERTY(QString data READ getData)

public:
  SourceRef() = default;
  explicit SourceRef(QSharedPointer<QString> data);
  SourceRef(const SourceRef&) = default;
  SourceRef& operator=(const SourceRef&) = default;

  QString getData() const;
  bool isNull() const;

private:
  QSharedPointer<QString> data_;
};
Q_DECLARE_METATYPE(SourceRef)
