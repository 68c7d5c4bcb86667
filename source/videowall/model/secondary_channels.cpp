/*
 * Fills the channel records through which a camera is reached via its recorders.
 * refreshSecondaryChannels walks the camera's source aliases, derives a key for each NVR source,
 * gets the record from the caller's callback and has refreshSecondaryChannel fill it. Each record
 * has two origins: identity and connection come from the NVR source, name and media properties
 * from the camera.
 */
#include "videowall/model/secondary_channels.h"

#include "videowall/model/cloud_models.h"

namespace desktop::videowall::model {

using commonmodels::video::videoedge::channel::ChannelSpaceReference;
using multispace::VideoWallChannel;
using multispace::VideoWallNvrSource;
using multispace::VideoWallVideoSource;

// Both the lookup key and the reference stored in the record are made here, so the two agree.
ChannelSpaceReference secondaryChannelReference(const VideoWallChannel& camera, const VideoWallNvrSource& nvr) {
  return channelSpaceReference(camera.channel_space_reference().space_id(), nvr.video_edge_id(), nvr.channel_id());
}

// Fields are overwritten one at a time instead of copying the whole camera message, which is what
// lets the record's other fields survive a refresh.
void refreshSecondaryChannel(VideoWallChannel& record, const VideoWallChannel& camera, const VideoWallNvrSource& nvr) {
  *record.mutable_channel_space_reference() = secondaryChannelReference(camera, nvr);
  record.set_name(camera.name());

  record.set_video_edge_name(nvr.nvr_name());
  record.set_timezone_id(nvr.timezone_id());
  record.set_video_edge_connection_state(nvr.nvr_connection_state());
  *record.mutable_states() = nvr.states();
  // With this flag false, isChannelOnline has to find ONLINE in the states copied from the
  // recorder; the recorder being online is not enough.
  record.set_mono_channel(false);

  *record.mutable_detector_types() = camera.detector_types();
  *record.mutable_permissions() = camera.permissions();
  record.set_has_speaker(camera.has_speaker());
  record.set_has_audio(camera.has_audio());
  record.set_has_sub_stream_flag(camera.has_sub_stream_flag());
  record.set_main_bitrate(camera.main_bitrate());
  record.set_sub_bitrate(camera.sub_bitrate());
  record.set_audio_bitrate(camera.audio_bitrate());
  *record.mutable_ptz() = camera.ptz();
  *record.mutable_main_resolution() = camera.main_resolution();
  // Calling the mutable accessor would create the message, so the test keeps has_power_management
  // false on a new record. A record filled earlier keeps its previous value when the camera has
  // none.
  if (camera.has_power_management()) {
    *record.mutable_power_management() = camera.power_management();
  }
}

void refreshSecondaryChannels(const VideoWallChannel& camera,
                              const std::function<VideoWallChannel&(const ChannelSpaceReference&)>& recordFor) {
  for (const VideoWallVideoSource& alias : camera.video_wall_source_aliases().sources()) {
    if (alias.has_nvr_source()) {
      // recordFor may add a record, so the camera reference must stay valid across that call.
      refreshSecondaryChannel(recordFor(secondaryChannelReference(camera, alias.nvr_source())), camera,
                              alias.nvr_source());
    }
  }
}

}  // namespace desktop::videowall::model
