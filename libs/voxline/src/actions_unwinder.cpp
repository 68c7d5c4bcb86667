/*
 * Keeps a stack of cleanup actions and runs them last in, first out, on an explicit unwind or from
 * the destructor. Each leaves the list once it has run, so a second unwind finds nothing to
 * repeat.
 */
#include "voxline/actions_unwinder.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <exception>

ActionsUnwinder::~ActionsUnwinder()
{
  unwind();
}

void ActionsUnwinder::append(std::function<void()> action)
{
  actions_.push_back(std::move(action));
}

void ActionsUnwinder::unwind()
{
  while (!actions_.empty()) {
    try {
      actions_.back()();
    } catch (const std::exception& e) {
      Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Unwind action failed: ", e.what()), getLoggerName());
      // What is left depends on the failed step: it is dropped unrun.
      actions_.clear();
      return;
    }
    actions_.pop_back();
  }
}
