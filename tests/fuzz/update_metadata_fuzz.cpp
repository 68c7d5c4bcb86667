// Update metadata as downloaded: the bounded inflation, then the signed-text reader. The signature is
// taken as good here so that the JSON reader behind it is reached; the real check is tested apart.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "metadata_decompressor.h"
#include "metadata_serialization.h"
#include "metadata_signer.h"

namespace {

class AnySignature : public Updates::SignatureVerifier {
public:
  bool verifyMetadataSignature(const std::string_view&, const std::string&) const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    const std::string text = Updates::GzipMetadataDecompressor().decompress(bytes);
    if (text.size() > Updates::kMaxMetadataTextSize) {
      __builtin_trap();  // the inflation bound did not hold
    }
  } catch (const std::exception&) {
  }
  const AnySignature verifier;
  (void)Updates::JsonMetadataDeserializer(verifier).validateAndDeserialize(
      std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
