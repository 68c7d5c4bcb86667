/*
 * Pins down the text given for each call event number, and what a queue returns and logs when it
 * has nothing to send or no call to send on.
 */
#include "voxline/dtmf_queue.h"

#include "logger/logger_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(CallEventToStr, NamesEveryEventAndNothingElse)
{
  // The last two rows lie just outside the named range 0 to 11, one on each side, so both bounds
  // of the lookup are checked.
  const std::vector<std::pair<int, std::string>> table = {
      {0, "CALL_EVENT_INCOMING"},     {1, "CALL_EVENT_OUTGOING"},     {2, "CALL_EVENT_RINGING"},
      {3, "CALL_EVENT_PROGRESS"},     {4, "CALL_EVENT_ANSWERED"},     {5, "CALL_EVENT_ESTABLISHED"},
      {6, "CALL_EVENT_CLOSED"},       {7, "CALL_EVENT_TRANSFER"},     {8, "CALL_EVENT_TRANSFER_FAILED"},
      {9, "CALL_EVENT_MENC"},         {10, "CALL_EVENT_DTMF_SUCCESS"}, {11, "CALL_EVENT_DTMF_TRANSFER_FAILED"},
      {12, "unknown call event"},     {-1, "unknown call event"},
  };
  for (const auto& [event, name] : table)
    EXPECT_EQ(callEventToStr(event), name) << event;
}

TEST(DtmfQueue, RefusesEmptySequencesAndUnsentFirstDigits)
{
  LoggerCapture capture;
  DtmfQueue queue;
  EXPECT_EQ(queue.startProcessingSequence(nullptr, QByteArray()), 22);
  // Without a call nothing can be sent: the queue is left empty.
  EXPECT_EQ(queue.startProcessingSequence(nullptr, QByteArray("x")), 22);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.processNextDigit(nullptr), 0);
  const auto records = capture.records();
  // Read after processNextDigit(), the count also shows that stepping an empty queue logs nothing.
  // The ASSERT keeps records[1] from being read out of range.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].message.endsWith(QStringLiteral(": Empty DTMF sequence!")));
  EXPECT_TRUE(records[1].message.endsWith(QStringLiteral(": initial call_send_digit error. digit: x err:22")));
  EXPECT_EQ(records[1].level, LoggerCapture::Level::Error);
}

} // namespace
