/*
 * Hands out media streams from one streaming client and passes each through the registered
 * interceptors. The client is either built from the fixed configuration and dependencies or handed
 * in; setChannel gives it its connection and createStream asks it for streams. Shutdown lets go of
 * the client, after which createStream returns an empty pointer and setChannel does nothing.
 */
#include "driftwing_service_impl.h"

#include <webrtc_facade/gst/webrtcbin_factory.h>

#include <utility>

namespace desktop::videowall {

namespace {

Orvo::Driftwing::IService::Dependencies applicationDependencies() {
  Orvo::Driftwing::IService::Dependencies dependencies;
  // No audio source and no signalling transport of our own: the client's audio device and the
  // cloud's signalling service over the channel. The media layer is GStreamer's webrtcbin.
  dependencies.peerConnectionFactory =
      [](const Orvo::Driftwing::Rtc::FactoryDependencies& rtc) -> std::shared_ptr<Orvo::Driftwing::Rtc::PeerConnectionFactory> {
    return Orvo::Driftwing::Rtc::WebrtcbinFactory::create(rtc);
  };
  return dependencies;
}

}  // namespace

DriftwingServiceImpl::DriftwingServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : DriftwingServiceImpl(Orvo::Driftwing::createService(configuration(), applicationDependencies(), context),
                           parent) {}

// Both constructors end here. With a null client the object behaves as it does after shutdown.
DriftwingServiceImpl::DriftwingServiceImpl(std::shared_ptr<Orvo::Driftwing::IService> service, QObject* parent)
    : DriftwingService(parent), service(std::move(service)) {}

DriftwingServiceImpl::~DriftwingServiceImpl() = default;

Orvo::Driftwing::IService::Configuration DriftwingServiceImpl::configuration() {
  Orvo::Driftwing::IService::Configuration configuration;
  configuration.clientRemovalDelay = 60000;
  configuration.allowLargeRtpPackets = true;
  // Both transports and all three ICE candidate types are on: host for a direct path, reflexive
  // for one through NAT, relay for when neither works.
  configuration.iceProtocolTcp = true;
  configuration.iceProtocolUdp = true;
  configuration.forceTcpForTurn = false;
  configuration.turnOverTcp = false;
  configuration.iceTypeHost = true;
  configuration.iceTypeReflexive = true;
  configuration.iceTypeRelay = true;
  configuration.allowHardwareDecoding = true;
  configuration.headless = false;
  return configuration;
}

void DriftwingServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  if (service) {
    // The channel is passed on as it is, even when empty or unchanged; telling these cases apart
    // is left to the client.
    service->connect(channel);
  }
}

void DriftwingServiceImpl::addStreamInterceptor(std::shared_ptr<StreamInterceptor> interceptor) {
  // Affects only streams created from now on. The pointer must not be null, since intercept calls
  // it unchecked.
  interceptors.push_back(std::move(interceptor));
}

std::shared_ptr<Orvo::Driftwing::IStream> DriftwingServiceImpl::createStream(
    const Orvo::Driftwing::StreamRequestData& request) {
  if (!service) {
    return {};
  }
  return intercept(service->createStream(request), request);
}

std::shared_ptr<Orvo::Driftwing::IStream> DriftwingServiceImpl::createStream(
    const Orvo::Driftwing::StreamRequestData& request, Orvo::Driftwing::IStream::StreamCallbacks callbacks) {
  if (!service) {
    return {};
  }
  // The callbacks go to the client alone; interceptors see just the stream and the request.
  return intercept(service->createStream(request, std::move(callbacks)), request);
}

void DriftwingServiceImpl::shutdown() {
  if (service) {
    // Disconnecting comes first because the reset only drops this object's share: an adopted
    // client may have other owners and would otherwise stay connected.
    service->disconnect();
    service.reset();
  }
}

// Whichever of the two calls comes first does the work; the later one finds no client.
void DriftwingServiceImpl::stopGrpcThread() { shutdown(); }

std::shared_ptr<Orvo::Driftwing::IStream> DriftwingServiceImpl::intercept(
    std::shared_ptr<Orvo::Driftwing::IStream> stream, const Orvo::Driftwing::StreamRequestData& request) const {
  // Each interceptor gets whatever the one before it returned, even an empty stream.
  for (const auto& interceptor : interceptors) {
    // With two interceptors, the second receives the first one's result and the caller gets the
    // second one's. With none, the client's stream is returned unchanged.
    stream = interceptor->onStreamCreated(std::move(stream), request);
  }
  return stream;
}

}  // namespace desktop::videowall
