#pragma once

namespace orvo::desktop::utils::video {

// Counts the key-frame packets in a row that a hardware decoder failed on; a run of kLimit of them makes the
// decoder fall back to software.
class HardwareErrorCounter {
 public:
  static constexpr int kLimit = 4;

  // Takes the result of decoding one packet; true when the decoder should fall back to software now.
  bool onDecodeResult(int result, bool hardware, bool keyFrame);
  void reset() { errors = 0; }
  int count() const { return errors; }

 private:
  int errors = 0;
};

}  // namespace orvo::desktop::utils::video
