/*
 * Plays short WAV prompts through a registered audio driver. play_file reads the whole file into
 * memory, picks a driver from baresip_auplayl and hands it playWrite as the callback that fills
 * its frames. The playback state is a libre reference-counted object, and releasing its last
 * reference runs playDestructor. All callers share one player, so a directory set with
 * play_set_path applies to every later play_file.
 */
#include "core.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace mosaiq::voxsip {

struct player
{
  std::string path;
};

struct play
{
  std::mutex mutex;
  std::vector<int16_t> samples;
  size_t position = 0;
  int repeatsLeft = 0;
  auplay_st* st = nullptr;
};

namespace {

player gPlayer;

// Sound files are short prompts; anything larger is refused.
constexpr size_t kMaxWavBytes = 16 * 1024 * 1024;

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more shifted by
// 24 does not fit a signed int. The bytes 44 AC 00 00 give 68 + 172 * 256 = 44100.
uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Reads a RIFF WAVE file of 16-bit PCM.
int readWav(const std::string& file, std::vector<int16_t>& samples, uint32_t& rate, uint8_t& channels)
{
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return ENOENT;
  std::vector<unsigned char> bytes;
  bytes.reserve(4096);
  char chunk[4096];
  // The last block is usually short: read() then fails but gcount() still tells how many bytes
  // arrived, so the loop has to test both.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    if (bytes.size() > kMaxWavBytes)
      return EFBIG;
  }
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return EBADMSG;
  bool haveFormat = false;
  size_t offset = 12;
  while (offset + 8 <= bytes.size()) {
    const unsigned char* header = bytes.data() + offset;
    const size_t size = le32(header + 4);
    const size_t body = offset + 8;
    // The loop condition ensures body does not pass the end, so this subtraction cannot wrap
    // around. A chunk that claims more bytes than remain is refused.
    if (size > bytes.size() - body)
      return EBADMSG;
    if (std::memcmp(header, "fmt ", 4) == 0 && size >= 16) {
      const unsigned char* f = bytes.data() + body;
      if (le16(f) != 1 || le16(f + 14) != 16 || le16(f + 2) == 0 || le16(f + 2) > 2)
        return ENOTSUP;
      channels = static_cast<uint8_t>(le16(f + 2));
      rate = le32(f + 4);
      // A data chunk counts only after a format with a nonzero rate; one that comes earlier is
      // skipped like an unknown chunk.
      haveFormat = rate != 0;
    } else if (std::memcmp(header, "data", 4) == 0 && haveFormat) {
      samples.resize(size / 2);
      for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(le16(bytes.data() + body + 2 * i));
      return 0;
    }
    // Chunks start on even offsets, so an odd size is followed by a padding byte: a 5-byte body at
    // 44 puts the next header at 50.
    offset = body + size + (size & 1);
  }
  return EBADMSG;
}

void playWrite(auframe* af, void* arg)
{
  auto* p = static_cast<struct play*>(arg);
  auto* out = static_cast<int16_t*>(af->sampv);
  const size_t count = af->sampc;
  std::lock_guard lock(p->mutex);
  for (size_t i = 0; i < count; ++i) {
    // The first pass uses up no repeat, so a count of 2 gives three passes. Once none is left, the
    // rest of the frame and later frames are filled with silence.
    if (p->position >= p->samples.size() && p->repeatsLeft > 0) {
      --p->repeatsLeft;
      p->position = 0;
    }
    out[i] = p->position < p->samples.size() ? p->samples[p->position++] : 0;
  }
}

void playDestructor(void* data)
{
  auto* p = static_cast<struct play*>(data);
  // The driver's stream goes first, while the samples and mutex that playWrite uses still exist.
  // The destructor is then called by hand, since libre frees the memory without running it.
  p->st = static_cast<auplay_st*>(mem_deref(p->st));
  p->~play();
}

} // namespace

namespace detail {
void playerClose()
{
  gPlayer.path.clear();
}
} // namespace detail

struct player* baresip_player()
{
  return &gPlayer;
}

void play_set_path(struct player* player, const char* path)
{
  if (player != nullptr)
    player->path = path != nullptr ? path : "";
}

int play_file(struct play** playp, struct player* player, const char* filename, int repeat, const char* play_mod,
              const char* play_dev)
{
  // A name with a slash is refused, so the file is looked up directly in the player's directory,
  // or in the working directory when no path is set.
  if (player == nullptr || filename == nullptr || *filename == '\0' || std::strchr(filename, '/') != nullptr)
    return EINVAL;
  std::vector<int16_t> samples;
  uint32_t rate = 0;
  uint8_t channels = 0;
  const std::string file = player->path.empty() ? std::string(filename) : player->path + "/" + filename;
  int err = readWav(file, samples, rate, channels);
  if (err != 0) {
    warning("play: %s: could not read (%m)\n", filename, err);
    return err;
  }
  const struct auplay* driver = nullptr;
  for (::le* le = list_head(baresip_auplayl()); le != nullptr; le = le->next) {
    const auto* candidate = static_cast<const struct auplay*>(le->data);
    if (play_mod == nullptr || str_casecmp(candidate->name, play_mod) == 0) {
      driver = candidate;
      break;
    }
  }
  if (driver == nullptr)
    return ENOENT;
  void* memory = mem_zalloc(sizeof(struct play), playDestructor);
  if (memory == nullptr)
    return ENOMEM;
  auto* p = new (memory) play{};
  p->samples = std::move(samples);
  p->repeatsLeft = repeat > 0 ? repeat : 0;
  // The format has to match the int16_t samples that playWrite stores.
  auplay_prm prm{rate, channels, 20, AUFMT_S16LE};
  err = driver->alloch(&p->st, driver, &prm, play_dev, playWrite, p);
  if (err != 0) {
    mem_deref(p);
    return err;
  }
  debug("play: '%s' (%u Hz, %u channels)\n", filename, rate, unsigned{channels});
  if (playp != nullptr)
    *playp = p;
  else
    mem_deref(p);
  return 0;
}

} // namespace mosaiq::voxsip
