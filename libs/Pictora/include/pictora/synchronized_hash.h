#pragma once

#include <QHash>
#include <QVariant>

#include <boost/thread/mutex.hpp>
#include <boost/thread/synchronized_value.hpp>

// A QHash behind one mutex. Owners lock `data` with synchronize() for a multi-step operation, or take
// unique_synchronize(boost::defer_lock) of two of them and lock both with boost::lock.
template <typename K, typename V>
class SynchronizedHash
{
public:
  bool contains(const K& key) const
  {
    const auto locked = data.synchronize();
    return locked->contains(key);
  }

  // The value under key, or a null QVariant when there is none.
  QVariant valueIfContains(const K& key) const
  {
    const auto locked = data.synchronize();
    const auto found = locked->constFind(key);
    if (found == locked->constEnd())
      return {};
    return QVariant::fromValue(found.value());
  }

  boost::synchronized_value<QHash<K, V>, boost::mutex> data;
};
