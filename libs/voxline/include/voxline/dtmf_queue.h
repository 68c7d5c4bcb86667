#pragma once

#include "voxline/voxline_export.h"

#include <voxsip/voxsip.h>

#include <QByteArray>

#include <deque>

// The digits of one DTMF sequence; the front one is the digit whose INFO request is outstanding.
// Used only on the re thread or under the re lock.
class VOXLINE_EXPORT DtmfQueue
{
public:
  // 0 when the first digit went out; 22 for an empty sequence, 16 while one runs, else the send error.
  int startProcessingSequence(mosaiq::voxsip::call* call, const QByteArray& digits);
  // The front digit was confirmed: sends the next one. 0 when sent or none is left, else the send error.
  int processNextDigit(mosaiq::voxsip::call* call);
  void clear();
  bool empty() const { return digits_.empty(); }

private:
  std::deque<char> digits_;
};

VOXLINE_EXPORT const char* callEventToStr(int event);
