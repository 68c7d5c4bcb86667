#include "frame_transformer.h"

#include "library_logging.h"
#include "stream.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace Orvo::Driftwing {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// "<pt> <name>/<clock>[/<channels>]".
std::optional<std::pair<int, FrameTransformer::Codec>> rtpmapEntry(std::string_view rest) {
  rest = trim(rest);
  const size_t space = rest.find(' ');
  if (space == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<int> payloadType = wholeNumber(trim(rest.substr(0, space)));
  const std::string_view codec = trim(rest.substr(space + 1));
  const size_t slash = codec.find('/');
  if (!payloadType || codec.empty() || slash == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view after = codec.substr(slash + 1);
  const size_t second = after.find('/');
  std::optional<int> clock;
  std::optional<int> channels = 1;
  if (!after.empty() && second != std::string_view::npos) {
    clock = wholeNumber(trim(after.substr(0, second)));
    channels = wholeNumber(trim(after.substr(second + 1)));
  } else {
    clock = wholeNumber(trim(after));
  }
  if (!clock || *clock <= 0 || !channels || *channels <= 0) {
    return std::nullopt;
  }
  return std::pair{*payloadType, FrameTransformer::Codec{std::string(trim(codec.substr(0, slash))), *clock, *channels}};
}

}  // namespace

FrameTransformer::FrameTransformer(Type type, bool passOn) : type_(type), passOn_(passOn) {}

FrameTransformer::PayloadMap FrameTransformer::payloadMap(std::string_view sdp, std::string_view mid) {
  PayloadMap result;
  bool inSection = false;
  std::optional<std::string> sectionMid;
  PayloadMap entries;
  auto close = [&] {
    if (inSection && sectionMid && *sectionMid == mid) {
      result = entries;
    }
    entries.clear();
    return !result.empty();
  };
  while (!sdp.empty()) {
    const size_t end = sdp.find('\n');
    std::string_view line = sdp.substr(0, end);
    sdp = end == std::string_view::npos ? std::string_view() : sdp.substr(end + 1);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    line = trim(line);
    if (line.empty()) {
      continue;
    }
    if (line.starts_with("m=")) {
      if (close()) {
        return result;
      }
      inSection = true;
      sectionMid.reset();
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (line.starts_with("a=mid:") && !trim(line.substr(6)).empty()) {
      sectionMid = std::string(trim(line.substr(6)));
      continue;
    }
    if (sectionMid && *sectionMid != mid) {
      continue;
    }
    if (line.starts_with("a=rtpmap:")) {
      if (auto entry = rtpmapEntry(line.substr(9))) {
        entries[entry->first] = entry->second;
      }
    }
  }
  close();
  return result;
}

void FrameTransformer::set(std::weak_ptr<Stream> stream, std::string_view sdp, std::string_view mid) {
  PayloadMap payloads = payloadMap(sdp, mid);
  std::lock_guard lock(mutex_);
  stream_ = std::move(stream);
  payloads_ = std::move(payloads);
  lastTimestamp_.reset();
}

void FrameTransformer::transform(std::unique_ptr<Rtc::EncodedFrame> frame) {
  std::lock_guard lock(mutex_);
  if (auto stream = stream_.lock()) {
    const std::string_view kind = type_ == Type::kVideo ? "kVideo" : "kAudio";
    if (lastTimestamp_) {
      const auto delta = static_cast<int32_t>(frame->rtpTimestamp - *lastTimestamp_);
      if (delta <= 0) {
        registeredLogger("webrtc")->trace("Dropping {} frame with old RTP timestamp. Current: {}, Last: {}, Delta: {}",
                                          kind, frame->rtpTimestamp, *lastTimestamp_, delta);
        return;
      }
    }
    const auto codec = payloads_.find(frame->payloadType);
    if (codec == payloads_.end()) {
      warnLimited(*registeredLogger("webrtc"), unknownPayloadLines_, fmt::format("Payload type {} not found in rtp map", frame->payloadType));
      return;
    }
    if (type_ == Type::kVideo) {
      if (frame->kind == Rtc::MediaKind::kVideo) {
        stream->onEncodedRtcFrame(*frame, codec->second.name, codec->second.clockRate);
      } else {
        warnLimited(*registeredLogger("webrtc"), nonVideoLines_, "Video transformer received a non-video frame");
      }
    } else {
      stream->onEncodedRtcFrame(*frame, codec->second.name, codec->second.clockRate);
    }
    lastTimestamp_ = frame->rtpTimestamp;
  }
  if (passOn_ && sink_) {
    sink_->onTransformedFrame(std::move(frame));
  }
}

void FrameTransformer::registerSink(std::shared_ptr<Rtc::TransformedFrameSink> sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void FrameTransformer::unregisterSink() {
  std::lock_guard lock(mutex_);
  sink_.reset();
}

}  // namespace Orvo::Driftwing
