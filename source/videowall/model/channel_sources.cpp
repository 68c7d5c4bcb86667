#include "videowall/model/channel_sources.h"

namespace desktop::videowall::model {

using systems::orvo::api::desktop::v2::common::video::videoedge::channel::SourceAliases;
using systems::orvo::api::desktop::v2::common::video::videoedge::channel::VideoSource;

std::vector<CameraBarSource> cameraBarSources(const SourceAliases& aliases) {
  std::vector<CameraBarSource> sources;
  sources.reserve(static_cast<size_t>(aliases.sources_size()));
  for (const VideoSource& source : aliases.sources()) {
    CameraBarSource entry;
    switch (source.kind_case()) {
      case VideoSource::kPrimarySource:
        entry.kind = CameraBarSource::Kind::kPrimary;
        entry.videoEdgeId = source.primary_source().video_edge_id();
        entry.channelId = source.primary_source().channel_id();
        entry.typeName = aboutTypeName(source.primary_source().type());
        entry.colorName = aboutColorName(source.primary_source().color());
        entry.deviceKind = deviceKindOf(source.primary_source().type());
        break;
      case VideoSource::kNvrSource:
        entry.kind = CameraBarSource::Kind::kNvr;
        entry.videoEdgeId = source.nvr_source().video_edge_id();
        entry.channelId = source.nvr_source().channel_id();
        break;
      case VideoSource::kCloudArchiveSource:
        entry.kind = CameraBarSource::Kind::kCloudArchive;
        entry.videoEdgeId = source.cloud_archive_source().video_edge_id();
        entry.channelId = source.cloud_archive_source().channel_id();
        break;
      case VideoSource::KIND_NOT_SET: break;
    }
    sources.push_back(std::move(entry));
  }
  return sources;
}

}  // namespace desktop::videowall::model
