#include "audio_device/audio_device.h"

#include <cubeb/cubeb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mosaiq::audio_device {
namespace {

struct ContextDeleter
{
  void operator()(cubeb* context) const { cubeb_destroy(context); }
};
using Context = std::unique_ptr<cubeb, ContextDeleter>;

Context openContext()
{
  cubeb* context = nullptr;
  if (cubeb_init(&context, "Voxline", nullptr) != CUBEB_OK)
    return nullptr;
  return Context(context);
}

// Finds the device of that name; the collection stays with the caller while the id is used.
cubeb_devid findDevice(cubeb* context, cubeb_device_collection& collection, bool input, const std::string& name)
{
  if (cubeb_enumerate_devices(context, input ? CUBEB_DEVICE_TYPE_INPUT : CUBEB_DEVICE_TYPE_OUTPUT, &collection) !=
      CUBEB_OK)
    return nullptr;
  for (size_t i = 0; i < collection.count; ++i) {
    const cubeb_device_info& info = collection.device[i];
    if (info.friendly_name != nullptr && name == info.friendly_name)
      return info.devid;
  }
  return nullptr;
}

// cubeb hands buffers of its own size; the driver works in fixed packets, so each stream keeps
// one packet staged between the two.
class CubebStream : public Stream
{
public:
  CubebStream(Context context, const StreamFormat& format, bool input, OutputFill fill, InputDeliver deliver)
    : context_(std::move(context))
    , format_(format)
    , input_(input)
    , fill_(std::move(fill))
    , deliver_(std::move(deliver))
    , frameBytes_(size_t{format.channels} * (format.isFloat ? 4 : 2))
    , staged_(frameBytes_ * format.framesPerBuffer)
  {
  }

  ~CubebStream() override
  {
    stop();
    if (stream_ != nullptr)
      cubeb_stream_destroy(stream_);
  }

  int open(cubeb_devid device)
  {
    cubeb_stream_params params{};
    params.format = format_.isFloat ? CUBEB_SAMPLE_FLOAT32NE : CUBEB_SAMPLE_S16NE;
    params.rate = format_.sampleRate;
    params.channels = format_.channels;
    params.layout = format_.channels == 1 ? CUBEB_LAYOUT_MONO : CUBEB_LAYOUT_STEREO;
    params.prefs = CUBEB_STREAM_PREF_VOICE;
    if (input_)
      stagedFill_ = 0;
    else
      stagedFill_ = staged_.size(); // nothing staged yet: the first callback asks for a packet
    const int rv = cubeb_stream_init(context_.get(), &stream_, "Voxline", input_ ? device : nullptr,
                                     input_ ? &params : nullptr, input_ ? nullptr : device,
                                     input_ ? nullptr : &params, format_.framesPerBuffer, dataCallback,
                                     stateCallback, this);
    if (rv != CUBEB_OK)
      return ENODEV;
    uint32_t frames = 0;
    if ((input_ ? cubeb_stream_get_input_latency(stream_, &frames) : cubeb_stream_get_latency(stream_, &frames)) ==
        CUBEB_OK)
      latencyUs_ = static_cast<uint32_t>(uint64_t{frames} * 1000000 / format_.sampleRate);
    if (cubeb_stream_start(stream_) != CUBEB_OK)
      return ENODEV;
    started_ = true;
    return 0;
  }

  void stop() override
  {
    if (started_ && stream_ != nullptr)
      cubeb_stream_stop(stream_);
    started_ = false;
  }

  uint32_t latencyUs() const override { return latencyUs_; }

private:
  static long dataCallback(cubeb_stream*, void* user, const void* in, void* out, long frames)
  {
    auto* self = static_cast<CubebStream*>(user);
    const size_t bytes = static_cast<size_t>(frames) * self->frameBytes_;
    if (self->input_) {
      const auto* source = static_cast<const unsigned char*>(in);
      size_t done = 0;
      while (done < bytes) {
        const size_t take = std::min(bytes - done, self->staged_.size() - self->stagedFill_);
        std::memcpy(self->staged_.data() + self->stagedFill_, source + done, take);
        self->stagedFill_ += take;
        done += take;
        if (self->stagedFill_ == self->staged_.size()) {
          self->deliver_(self->staged_.data(), self->format_.framesPerBuffer, steadyNowNs());
          self->stagedFill_ = 0;
        }
      }
    } else {
      auto* target = static_cast<unsigned char*>(out);
      size_t done = 0;
      while (done < bytes) {
        if (self->stagedFill_ == self->staged_.size()) {
          std::memset(self->staged_.data(), 0, self->staged_.size());
          self->fill_(self->staged_.data(), self->format_.framesPerBuffer);
          self->stagedFill_ = 0;
        }
        const size_t take = std::min(bytes - done, self->staged_.size() - self->stagedFill_);
        std::memcpy(target + done, self->staged_.data() + self->stagedFill_, take);
        self->stagedFill_ += take;
        done += take;
      }
    }
    return frames;
  }

  static void stateCallback(cubeb_stream*, void*, cubeb_state) {}

  Context context_;
  StreamFormat format_;
  bool input_;
  OutputFill fill_;
  InputDeliver deliver_;
  size_t frameBytes_;
  std::vector<unsigned char> staged_;
  size_t stagedFill_ = 0;
  cubeb_stream* stream_ = nullptr;
  uint32_t latencyUs_ = 0;
  bool started_ = false;
};

class CubebBackend : public Backend
{
public:
  int deviceNames(bool input, std::vector<std::string>& names) override
  {
    Context context = openContext();
    if (!context)
      return ENODEV;
    cubeb_device_collection collection{};
    if (cubeb_enumerate_devices(context.get(), input ? CUBEB_DEVICE_TYPE_INPUT : CUBEB_DEVICE_TYPE_OUTPUT,
                                &collection) != CUBEB_OK)
      return ENODEV;
    names.clear();
    for (size_t i = 0; i < collection.count; ++i) {
      if (collection.device[i].friendly_name != nullptr)
        names.emplace_back(collection.device[i].friendly_name);
    }
    cubeb_device_collection_destroy(context.get(), &collection);
    return 0;
  }

  int openOutput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                 OutputFill fill) override
  {
    return open(stream, device, format, false, std::move(fill), {});
  }

  int openInput(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format,
                InputDeliver deliver) override
  {
    return open(stream, device, format, true, {}, std::move(deliver));
  }

private:
  int open(std::unique_ptr<Stream>& stream, const std::string& device, const StreamFormat& format, bool input,
           OutputFill fill, InputDeliver deliver)
  {
    Context context = openContext();
    if (!context)
      return ENODEV;
    cubeb* raw = context.get();
    cubeb_device_collection collection{};
    cubeb_devid id = nullptr;
    if (!device.empty()) {
      id = findDevice(raw, collection, input, device);
      if (id == nullptr) {
        if (collection.device != nullptr)
          cubeb_device_collection_destroy(raw, &collection);
        return ENODEV;
      }
    }
    auto created = std::make_unique<CubebStream>(std::move(context), format, input, std::move(fill), std::move(deliver));
    const int err = created->open(id);
    if (collection.device != nullptr)
      cubeb_device_collection_destroy(raw, &collection);
    if (err != 0)
      return err;
    stream = std::move(created);
    return 0;
  }
};

} // namespace

std::shared_ptr<Backend> makeCubebBackend()
{
  return std::make_shared<CubebBackend>();
}

} // namespace mosaiq::audio_device
