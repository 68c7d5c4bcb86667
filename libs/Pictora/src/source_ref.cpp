/*
 * Treats a handle without a string, or with a null one, as null.
 */
#include "pictora/source_ref.h"

#include <utility>

SourceRef::SourceRef(QSharedPointer<QString> data)
    : data_(std::move(data))
{
}

QString SourceRef::getData() const
{
  return data_ ? *data_ : QString();
}

bool SourceRef::isNull() const
{
  return getData().isNull();
}
