#include "inflation.h"

#include <google/protobuf/io/gzip_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

namespace Orvo::Driftwing {

Inflated inflate(std::string_view data, std::size_t cap, std::string& content) {
  google::protobuf::io::ArrayInputStream input(data.data(), static_cast<int>(data.size()));
  google::protobuf::io::GzipInputStream gzip(&input, google::protobuf::io::GzipInputStream::AUTO);
  const void* chunk = nullptr;
  int size = 0;
  while (gzip.Next(&chunk, &size)) {
    if (content.size() + static_cast<std::size_t>(size) > cap) {
      return Inflated::kTooLarge;
    }
    content.append(static_cast<const char*>(chunk), static_cast<std::size_t>(size));
  }
  return gzip.ZlibErrorCode() < 0 ? Inflated::kDamaged : Inflated::kOk;
}

}  // namespace Orvo::Driftwing
