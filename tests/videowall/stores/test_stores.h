#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QString>

// Store interfaces and implementations of a small store tree.
namespace desktop::videowall::test {

class ICounterStore : public AbstractStore {
  Q_OBJECT

public:
  using AbstractStore::AbstractStore;
  virtual int count() const = 0;
};

// Derives from an interface that has a factory, but has none of its own.
class IResettableCounterStore : public ICounterStore {
  Q_OBJECT

public:
  using ICounterStore::ICounterStore;
  virtual void reset() = 0;
};

class CounterStore : public ICounterStore {
  Q_OBJECT

public:
  CounterStore(AbstractStore* parent, int count) : ICounterStore(parent), _count(count) {}
  int count() const override { return _count; }

private:
  int _count;
};

// Made with creation arguments.
class ILabelStore : public AbstractStore {
  Q_OBJECT

public:
  using AbstractStore::AbstractStore;
  virtual QString label() const = 0;
};

class LabelStore : public ILabelStore {
  Q_OBJECT

public:
  LabelStore(AbstractStore* parent, QString label) : ILabelStore(parent), _label(std::move(label)) {}
  QString label() const override { return _label; }

private:
  QString _label;
};

// A store tree's root.
class RootStore : public AbstractStore {
  Q_OBJECT

public:
  using AbstractStore::AbstractStore;
};

}  // namespace desktop::videowall::test
