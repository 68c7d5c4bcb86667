/*
 * Sends a DTMF sequence one digit at a time, each after the previous one was acknowledged. The
 * front of the queue is the digit in flight, so a non-empty queue means a sequence is running.
 */
#include "voxline/dtmf_queue.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <cerrno>

int DtmfQueue::startProcessingSequence(mosaiq::voxsip::call* call, const QByteArray& digits)
{
  if (digits.isEmpty()) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Empty DTMF sequence!"), getLoggerName());
    return EINVAL;
  }
  if (!digits_.empty()) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Already processing DTMF sequence"), getLoggerName());
    return EBUSY;
  }
  digits_.assign(digits.begin(), digits.end());
  const char digit = digits_.front();
  const int err = mosaiq::voxsip::call_send_digit(call, digit);
  if (err != 0) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "initial call_send_digit error. digit: ", digit, " err:", err),
                  getLoggerName());
    // Without this the failed sequence would block every later one with EBUSY.
    digits_.clear();
  }
  return err;
}

// Called on each acknowledgement. For "12", the first call drops '1' and sends '2', the second
// empties the queue and returns 0. On a send error the digit stays queued, and the caller has to
// clear.
int DtmfQueue::processNextDigit(mosaiq::voxsip::call* call)
{
  if (!digits_.empty())
    digits_.pop_front();
  if (digits_.empty())
    return 0;
  const char digit = digits_.front();
  const int err = mosaiq::voxsip::call_send_digit(call, digit);
  if (err != 0)
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "failed to send DTMF digit. digit: ", digit, " err:", err),
                  getLoggerName());
  return err;
}

void DtmfQueue::clear()
{
  digits_.clear();
}

const char* callEventToStr(int event)
{
  static const char* const names[] = {
      "CALL_EVENT_INCOMING",     "CALL_EVENT_OUTGOING",     "CALL_EVENT_RINGING",
      "CALL_EVENT_PROGRESS",     "CALL_EVENT_ANSWERED",     "CALL_EVENT_ESTABLISHED",
      "CALL_EVENT_CLOSED",       "CALL_EVENT_TRANSFER",     "CALL_EVENT_TRANSFER_FAILED",
      "CALL_EVENT_MENC",         "CALL_EVENT_DTMF_SUCCESS", "CALL_EVENT_DTMF_TRANSFER_FAILED",
  };
  // The event number is the table index, so 11 is the last of the twelve names.
  if (event < 0 || event > 11)
    return "unknown call event";
  return names[event];
}
