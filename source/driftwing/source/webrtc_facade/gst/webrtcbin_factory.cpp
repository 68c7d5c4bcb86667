#include "webrtc_facade/gst/webrtcbin_factory.h"

#include "webrtc_facade/gst/exit_awaited_threads.h"
#include "webrtc_facade/gst/factory_video_decoders.h"
#include "webrtc_facade/gst/webrtcbin_media.h"
#include "webrtc_facade/gst/webrtcbin_peer_connection.h"

#include <gst/gst.h>

namespace Orvo::Driftwing::Rtc {

namespace {

// What the first remote description makes webrtcbin load (DTLS, SRTP, SCTP, ICE, RTP and the receive
// chains), and the process's DTLS certificate that the first DTLS decoder generates: done once
// ahead, while the program starts, instead of between the first camera's offer and its answer.
void warmUp() {
  for (const char* name : {"webrtcbin", "dtlssrtpenc", "dtlssrtpdec", "nicesrc", "nicesink", "sctpenc", "sctpdec",
                           "rtprtxreceive", "rtph264depay", "rtph265depay", "h264parse", "h265parse", "appsink"}) {
    if (GstElement* element = gst_element_factory_make(name, nullptr)) {
      gst_object_unref(gst_object_ref_sink(element));
    }
  }
}

}  // namespace

std::unique_ptr<WebrtcbinFactory> WebrtcbinFactory::create(FactoryDependencies dependencies) {
  if (!dependencies.signalling) {
    return nullptr;
  }
  if (!gst_is_initialized()) {
    gst_init(nullptr, nullptr);
  }
  for (const char* element : {"webrtcbin", "nicesrc", "dtlsdec", "srtpdec", "sctpdec", "rtph264depay", "appsink"}) {
    GstElementFactory* factory = gst_element_factory_find(element);
    if (factory == nullptr) {
      return nullptr;
    }
    gst_object_unref(factory);
  }
  return std::unique_ptr<WebrtcbinFactory>(new WebrtcbinFactory(std::move(dependencies)));
}

WebrtcbinFactory::WebrtcbinFactory(FactoryDependencies dependencies)
    : dependencies_(std::move(dependencies)),
      decoders_(dependencies_.videoDecoders ? std::make_shared<FactoryVideoDecoders>(dependencies_.videoDecoders) : nullptr),
      worker_(std::make_shared<QueueThread>("rtc-worker")) {
  if (dependencies_.audioDevice) {
    mixer_ = std::make_shared<PlayoutMixer>();
    auto device = dependencies_.audioDevice;
    worker_->post([device, mixer = mixer_] {
      device->registerAudioTransport(mixer.get());
      device->init();
    });
  }
  worker_->post(warmUp);
}

WebrtcbinFactory::~WebrtcbinFactory() {
  // Its connections' decoding threads end first: one still configuring its decoder as the process
  // exits would work on with the libraries that decoder loaded, which the exit tears down first.
  ExitAwaitedThreads::instance().awaitEnd(decoders_.get());
  if (dependencies_.audioDevice) {
    auto device = dependencies_.audioDevice;
    worker_->blockingCall([device] {
      if (device->playing()) {
        device->stopPlayout();
      }
      if (device->recording()) {
        device->stopRecording();
      }
      device->terminate();
      device->registerAudioTransport(nullptr);
    });
  }
  worker_->stop();
}

std::shared_ptr<PeerConnection> WebrtcbinFactory::createPeerConnection(PeerConnectionObserver* observer,
                                                                       const PeerConnectionConfig& config) {
  if (observer == nullptr) {
    return nullptr;
  }
  FactoryServices services;
  services.log = dependencies_.log;
  if (mixer_) {
    services.mixer = mixer_;
    // The device plays out from the first received audio stream on (worker thread).
    services.start = [worker = std::weak_ptr<QueueThread>(worker_), device = dependencies_.audioDevice] {
      if (auto thread = worker.lock()) {
        thread->post([device] {
          if (!device->playing() && device->initPlayout() == 0) {
            device->startPlayout();
          }
        });
      }
    };
  }
  if (mixer_) {
    services.startRecording = [worker = std::weak_ptr<QueueThread>(worker_), device = dependencies_.audioDevice] {
      if (auto thread = worker.lock()) {
        thread->post([device] {
          if (!device->recording() && device->initRecording() == 0) {
            device->startRecording();
          }
        });
      }
    };
  }
  return WebrtcbinPeerConnection::create(dependencies_.signalling, worker_, observer, config,
                                         decoders_, std::move(services));
}

std::shared_ptr<MediaTrack> WebrtcbinFactory::createAudioTrack(const std::string& id, const AudioOptions&) {
  // Echo cancellation and the other capture options belong to the audio device here.
  return std::make_shared<WebrtcbinLocalTrack>(id);
}

}  // namespace Orvo::Driftwing::Rtc
