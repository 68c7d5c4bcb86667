/*
 * Compresses and inflates whole in-memory buffers with zlib, collecting the output in chunks of
 * 16384 bytes. Both loops are steered by the output: a completely filled chunk means more may
 * follow, a partly filled one ends the work. The zlib state has no owning object, so the error
 * branches call the matching End function before they throw.
 */
#include "gzip.h"

#include <zlib.h>

#include <array>
#include <limits>
#include <stdexcept>

namespace Archive::Gzip {

namespace {

constexpr std::size_t kChunk = 16384;

// zlib counts input in 32 bits.
uInt inputLength(std::size_t size)
{
  if (size > std::numeric_limits<uInt>::max())
    throw std::runtime_error("Input exceeds 4 GiB");
  return static_cast<uInt>(size);
}

} // namespace

std::vector<std::uint8_t> compressString(const std::string& text)
{
  const uInt length = inputLength(text.size());
  z_stream stream{};
  // 31 is 15 + 16: the largest window, plus 16 to ask for a gzip wrapper instead of a zlib one.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("Failed to initialize zlib deflate");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = length;
  std::vector<std::uint8_t> result;
  std::array<Bytef, kChunk> out;
  // 20000 bytes of output take two passes: 16384, then 3616, which leaves room in the chunk and
  // stops the loop.
  do {
    stream.next_out = out.data();
    stream.avail_out = out.size();
    if (deflate(&stream, Z_FINISH) == Z_STREAM_ERROR) {
      deflateEnd(&stream);
      throw std::runtime_error("zlib deflate error");
    }
    result.insert(result.end(), out.data(), out.data() + (out.size() - stream.avail_out));
  } while (stream.avail_out == 0);
  deflateEnd(&stream);
  return result;
}

std::string decompressString(const std::span<const std::uint8_t>& data, std::size_t maxSize)
{
  const uInt length = inputLength(data.size());
  z_stream stream{};
  // 47 is 15 + 32: the largest window, plus 32 to detect a gzip or zlib header.
  if (inflateInit2(&stream, 47) != Z_OK)
    throw std::runtime_error("Failed to initialize zlib inflate");
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = length;
  std::string result;
  std::array<Bytef, kChunk> out;
  do {
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Empty input ends here too, since inflate cannot make progress and returns Z_BUF_ERROR.
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      throw std::runtime_error("zlib inflate error");
    }
    result.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    // Tested after each chunk, so a small input that inflates enormously is stopped at no more
    // than 16384 bytes past the limit.
    if (result.size() > maxSize) {
      inflateEnd(&stream);
      throw std::runtime_error("Decompressed data exceeds maximum size");
    }
  } while (stream.avail_out == 0);
  inflateEnd(&stream);
  return result;
}

} // namespace Archive::Gzip
