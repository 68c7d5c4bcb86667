// One in-stream metadata frame (an orvo.dcp.v1.Frame as an edge sends it) through the record
// builders, whatever its type names.

#include <cstddef>
#include <cstdint>

#include "metadata_frame_check.h"
#include "quiet_protobuf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvo::dcp::v1::Frame frame;
  if (!frame.ParseFromArray(data, static_cast<int>(size))) {
    return 0;
  }
  mosaiq::fuzz::checkMetadataFrame(frame);
  return 0;
}
