/*
 * Keeps the streams requested from the server in step with the live Stream objects. updateStreams
 * builds wantedStreams_ and signals askStreamsLoop, which copies it to requestedStreams_, sends
 * that, waits for the answer and then makes it acceptedStreams_. A change that arrives during a
 * request only alters wantedStreams_, and comparing it with the accepted list afterwards decides
 * whether another round follows.
 */
#include "client.h"
#include "service.h"
#include "stream.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <google/protobuf/util/message_differencer.h>

#include <algorithm>

namespace Orvo::Driftwing {

using namespace boost::asio::experimental::awaitable_operators;

namespace {

// Order counts: the same streams in another order are a different list. The size test comes first
// because this std::equal reads b as far as a reaches.
bool sameLists(const std::vector<SignallingStream>& a, const std::vector<SignallingStream>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const SignallingStream& x, const SignallingStream& y) {
           return google::protobuf::util::MessageDifferencer::Equals(x, y);
         });
}

std::string channelGuidOf(const SignallingStream& stream) {
  return stream.source_union_case() == SignallingStream::kChannelGuid ? stream.channel_guid() : std::string();
}

}  // namespace

void Client::updateStreams() {
  std::vector<SignallingStream> list;
  bool microphoneProvided = false;
  const std::vector<std::shared_ptr<Stream>> streams = liveStreams();
  const bool anyWantsStatistics =
      std::any_of(streams.begin(), streams.end(), [](const auto& stream) { return stream->request().statistics; });
  for (const auto& stream : streams) {
    const StreamRequestData& request = stream->request();
    bool provided = false;
    if (request.live && request.microphone && request.exportRanges.empty() && !stream->isMicrophoneMuted()) {
      provideMicrophone(stream);
      provided = true;
      microphoneProvided = true;
    }
    // A reset statisticsEvent_ means that the task is running. Setting it ends the task, and the
    // task sets it again on the way out, so a later update can start a new one.
    if (request.statistics && statisticsEvent_.isSet()) {
      statisticsEvent_.reset();
      // The lambda captures nothing and takes the client as a parameter, since parameters are
      // copied into the coroutine frame while captures would die with the lambda object.
      auto task = [](Client* self) -> boost::asio::awaitable<void> {
        co_await (self->runStatistics() || self->restartEvent_.wait() || self->statisticsEvent_.wait());
        self->statisticsEvent_.set();
      };
      spawn(task(this), false);
    } else if (!request.statistics && !statisticsEvent_.isSet() && !anyWantsStatistics) {
      statisticsEvent_.set();
    }
    if (auto message = buildSignallingStream(request, request.numericId, stream->dcpTag(), provided)) {
      list.push_back(std::move(*message));
    }
  }
  if (!microphoneProvided && microphoneTrack_) {
    removeMicrophone(microphoneTrack_->id());
  }
  if (sameLists(list, wantedStreams_) && !askingStreams_) {
    mjpegEvent_.set();
    return;
  }
  wantedStreams_ = std::move(list);
  logger_.warn("Streams collect ended event reset");
  forceRequestEvent_.reset();
  streamsChangedEvent_.set();
  mjpegEvent_.set();
}

boost::asio::awaitable<void> Client::askStreamsLoop() {
  for (;;) {
    co_await streamsChangedEvent_.wait();
    // Changes within 200 ms are gathered into one request unless forceRequest cuts the wait short.
    // A stream added and removed in that time leaves the lists equal, and nothing is sent.
    co_await (waitFor(std::chrono::milliseconds(200)) || forceRequestEvent_.wait());
    co_await waitFor(std::chrono::milliseconds(10));
    if (sameLists(wantedStreams_, acceptedStreams_)) {
      streamsChangedEvent_.reset();
      continue;
    }
    askingStreams_ = true;
    requestedStreams_ = wantedStreams_;
    std::vector<std::string> restartList;
    for (const SignallingStream& requested : requestedStreams_) {
      const auto accepted = std::find_if(acceptedStreams_.begin(), acceptedStreams_.end(),
                                         [&](const SignallingStream& stream) { return stream.id() == requested.id(); });
      // The id stayed but the channel changed, for example id 2 moving from one channel to
      // another, so the existing track has to be restarted; new ids are left out.
      if (accepted != acceptedStreams_.end() && channelGuidOf(*accepted) != channelGuidOf(requested)) {
        restartList.push_back(requested.id());
      }
    }
    for (const auto& stream : liveStreams()) {
      if (std::find(restartList.begin(), restartList.end(), std::to_string(stream->request().numericId)) !=
          restartList.end()) {
        stream->beforeTrackRestart();
      }
    }
    co_await askStreams();
    co_await waitFor(std::chrono::milliseconds(50));
    co_await restartReceivers(restartList);
    restartStreams(restartList);
    acceptedStreams_ = std::move(requestedStreams_);
    requestedStreams_.clear();
    askingStreams_ = false;
    if (sameLists(wantedStreams_, acceptedStreams_)) {
      streamsChangedEvent_.reset();
    }
  }
}

boost::asio::awaitable<bool> Client::askStreams() {
  signalling::StreamWebrtcRequest_AskStreams request;
  for (const SignallingStream& stream : requestedStreams_) {
    *request.add_streams() = stream;
  }
  // Reset before sending, or an answer to this request could be wiped out and the wait below would
  // never end.
  askStreamsAnsweredEvent_.reset();
  co_await sendRequest(SignalingRequest(std::in_place_index<1>, std::move(request)));
  co_await askStreamsAnsweredEvent_.wait();
  co_return true;
}

void Client::forceRequest() {
  UseCounter::Use use = useCounter_.use();
  if (grpcContext_.is_stopped()) {
    return;
  }
  boost::asio::post(grpcContext_, [this, use = std::move(use)] { forceRequestEvent_.set(); });
}

// Reads requestedStreams_, so it has to run before askStreamsLoop moves that list away. A refused
// id may match a stream's number or its request id.
void Client::processFilteredStreams(const google::protobuf::RepeatedPtrField<SignallingStream>& answered) {
  for (const std::string& id : refusedStreamIds(requestedStreams_, answered)) {
    for (const auto& stream : liveStreams()) {
      if (std::to_string(stream->request().numericId) == id || stream->request().id == id) {
        logger_.warn("Stream id={} filtered out by edge", id);
        stream->setConnectionError(ConnectionError::kPermissionDenied);
        break;
      }
    }
  }
}

}  // namespace Orvo::Driftwing
