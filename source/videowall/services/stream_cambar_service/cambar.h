#pragma once

#include "videowall/services/multi_space_videowall_service/employee_access_rights.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// The camera bar of one space as readers see it: a plain value copied out on every request.
struct Cambar {
  enum ConnectionState { Unknown = 0, Online = 1, Offline = 2 };
  enum SourceKind { Primary = 0, Nvr = 1, CloudArchive = 2 };

  struct Room {
    QString id;
    QString name;

    bool operator==(const Room&) const = default;
  };

  struct Group {
    QString id;
    QString name;

    bool operator==(const Group&) const = default;
  };

  struct Source {
    QString videoEdgeId;
    QString channelId;
    // Primary sources only: the About.Color and About.Type value names, empty for undeclared values.
    QString color;
    QString type;
    SourceKind kind = Primary;
    // Primary sources only: the About.Type value when it is one of the six basic device kinds, else 0.
    int32_t baseType = 0;

    bool operator==(const Source&) const = default;
  };

  struct Channel {
    QString id;
    QString groupId;
    QString roomId;
    QString name;
    // The cloud grants it and the member holds the live-view right.
    bool hasLiveAccess = false;
    bool isOnline = false;
    bool zombie = false;
    std::vector<Source> sources;

    bool operator==(const Channel&) const = default;
  };

  struct VideoEdge {
    QString id;
    QString name;
    std::vector<Channel> channels;
    bool monoChannel = false;
    // Present exactly when the edge has power management.
    std::optional<std::chrono::milliseconds> pauseInterval;
    ConnectionState connectionState = Unknown;

    bool operator==(const VideoEdge&) const = default;
  };

  std::vector<Room> rooms;
  std::vector<Group> groups;
  std::vector<VideoEdge> videoEdges;
  // 1 regular, 2 group, 0 anything else.
  int32_t securityMode = 0;
  QString spaceName;
  desktop::videowall::EmployeeAccessRights employeeAccessRights;

  bool operator==(const Cambar&) const = default;
};
