#pragma once

#include "voxline/voxline_export.h"

#include <deque>
#include <functional>

// Undo actions of a staged set-up, run newest first.
class VOXLINE_EXPORT ActionsUnwinder
{
public:
  ActionsUnwinder() = default;
  ActionsUnwinder(const ActionsUnwinder&) = delete;
  ActionsUnwinder& operator=(const ActionsUnwinder&) = delete;
  ~ActionsUnwinder();

  void append(std::function<void()> action);
  // Runs and removes the actions, newest first; a throwing action stops the run, and it and the
  // older ones are dropped unrun.
  void unwind();
  bool empty() const { return actions_.empty(); }

private:
  std::deque<std::function<void()>> actions_;
};
