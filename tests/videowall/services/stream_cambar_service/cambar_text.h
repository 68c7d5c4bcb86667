/*
 * Gives the camera-bar tests two opposite conversions: protobuf text into wire messages to send,
 * and the resulting value model into one short line to compare. A test can so state both its input
 * and its expected outcome as strings, and a failed comparison prints the whole model.
 */
#pragma once

#include <videowall/services/stream_cambar_service/cambar.h>

#include <v3/hx27svc/service/stream_cambar/response.pb.h>

#include <google/protobuf/text_format.h>

#include <stdexcept>
#include <string>

// Camera-bar messages from their text form, and a compact text form of the value model, shared by
// the camera-bar tests.
namespace desktop::videowall::test {

namespace cambar_wire = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar;

// Throws on text that does not parse, so a typo in a test's message ends that test with the text
// shown instead of sending a half-filled message. Message has to be named by the caller, since it
// can't be deduced from the argument.
template <typename Message>
Message parsed(const std::string& text) {
  Message message;
  if (!google::protobuf::TextFormat::ParseFromString(text, &message)) {
    throw std::invalid_argument("not a message: " + text);
  }
  return message;
}

// "e1:Gate:1{c1:Door:r1:g1:LOZ;c2::::} e2::0{}|rooms=r1:Hall|groups=g1:Team g2:|mode=0|name=Home":
// per channel L live access, O online, Z zombie.
inline std::string describe(const Cambar& model) {
  std::string text;
  for (const Cambar::VideoEdge& edge : model.videoEdges) {
    // An empty text marks the first edge: even an edge without id and name adds "::" and its
    // state, so later edges get the separating space.
    text += (text.empty() ? "" : " ") + edge.id.toStdString() + ":" + edge.name.toStdString() + ":" +
            std::to_string(edge.connectionState) + "{";
    for (size_t i = 0; i < edge.channels.size(); ++i) {
      const Cambar::Channel& channel = edge.channels[i];
      text += (i ? ";" : "") + channel.id.toStdString() + ":" + channel.name.toStdString() + ":" +
              channel.roomId.toStdString() + ":" + channel.groupId.toStdString() + ":" +
              (channel.hasLiveAccess ? "L" : "") + (channel.isOnline ? "O" : "") + (channel.zombie ? "Z" : "");
    }
    text += "}";
  }
  text += "|rooms=";
  for (size_t i = 0; i < model.rooms.size(); ++i) {
    text += (i ? " " : "") + model.rooms[i].id.toStdString() + ":" + model.rooms[i].name.toStdString();
  }
  text += "|groups=";
  for (size_t i = 0; i < model.groups.size(); ++i) {
    text += (i ? " " : "") + model.groups[i].id.toStdString() + ":" + model.groups[i].name.toStdString();
  }
  return text + "|mode=" + std::to_string(model.securityMode) + "|name=" + model.spaceName.toStdString();
}

}  // namespace desktop::videowall::test
