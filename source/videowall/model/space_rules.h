#pragma once

#include "v2/common/connection_status.pb.h"
#include "v2/common/space/lite_space.pb.h"
#include "v2/common/space/space.pb.h"

#include <QString>

#include <optional>
#include <string>

namespace desktop::videowall::model {

using CloudSpace = systems::orvo::api::desktop::v2::common::space::Space;

// The space is granted to a Kordel or employee member permanently and with full permissions.
bool hasSpacePermanentAccess(const CloudSpace& space);

// The space's capabilities say that a privacy officer is present.
bool hasPrivacyOfficer(const CloudSpace& space);

// Zombie channels are offered only to a plain user member with the privacy-settings permission of
// a space that has finished loading.
bool zombiesAvailable(const CloudSpace& space, bool spaceLoading);

// The current member may switch the automation devices of the given hub: one of its device
// permission entries is for that hub and holds SET_STATE_COMMANDS.
bool hasAccessToSetStateCommands(const CloudSpace& space, const std::string& hubId);

// Re-evaluates the kept access; while the space is loading the kept value stays. Returns whether it
// changed.
bool updateAccessToSetStateCommands(bool& access, const CloudSpace& space, const std::string& hubId,
                                    bool spaceLoading);

// The automation bar is offered once the space and the hub's devices have loaded, with access to
// switch them and at least one device.
bool hasAutomation(bool spaceLoading, bool devicesLoading, bool accessToSetStateCommands, int deviceCount);

// Name of the first room with the given id; empty when there is none.
QString roomName(const CloudSpace& space, const std::string& roomId);

// A tab imported from the desktop application takes its space's name: "<name> (<space name>)".
// Nothing when the space has no profile; such a tab is left out.
std::optional<std::string> migratedTabName(const std::string& tabName, const CloudSpace& space);

// The hub's connection as the spaces list keeps it: online and offline kept, all else unspecified.
systems::orvo::hx27::grpc::v2::common::ConnectionStatus normalizedHubConnectionStatus(int status);
// Shown online unless the hub is known to be offline.
bool isHubShownOnline(int status);

// One camera-bar entry of the spaces list.
struct SpaceListEntry {
  std::string spaceId;
  std::string spaceName;
  std::string hubId;
  std::string paginationToken;
  std::string iconUrl;     // the last 64x64 image
  std::string previewUrl;  // the last 300x300 image
  systems::orvo::hx27::grpc::v2::common::ConnectionStatus hubConnectionStatus =
      systems::orvo::hx27::grpc::v2::common::CONNECTION_STATUS_UNSPECIFIED;

  bool operator==(const SpaceListEntry&) const = default;
};

SpaceListEntry spaceListEntryOf(const systems::orvo::api::desktop::v2::common::space::LiteSpace& space);

}  // namespace desktop::videowall::model
