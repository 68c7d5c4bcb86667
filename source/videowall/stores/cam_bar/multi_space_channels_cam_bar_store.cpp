/*
 * Turns the latest Cambar snapshot into the rows of a list model. update() stores the snapshot,
 * then updateData() builds the whole row list anew and patches the model with the difference;
 * changes of the filter, of the channels in the grid and of the zombie switch lead to the same
 * rebuild. A row's groupingProperty names its section, and the calls that collapse, expand or add
 * a section work on that same string. A subscription to the space decides whether zombies can be
 * shown, and showing them forces the Nvr mode.
 */
#include "multi_space_channels_cam_bar_store.h"

#include "videowall/model/main_stream_size.h"
#include "videowall/model/space_rules.h"
#include "videowall/services/channel_preview_service/channel_preview_subscription_qml_proxy.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <qsyncable/qs_diff_runner.h>

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSet>
#include <QSize>

namespace desktop::videowall {
namespace {

Q_LOGGING_CATEGORY(lcChannelsCamBar, "channels_cam_bar_store")

using GroupingMode = ChannelsGroupingModeClass::GroupingMode;

const QString kStandaloneCamerasSection = QStringLiteral("z_primary_source");
// The picture of a channel without a known main-stream size.
constexpr QSize kDefaultAspectRatio{14, 9};

// Roles of the list model, set before it has rows. The names have to match the keys addChannel
// writes: a key added there needs its entry here too.
const QStringList kRowFields{"id",          "spaceId",      "primaryEdgeId",   "primaryChannelGuid", "channelName",
                             "roomName",    "groupName",    "isMonoChannel",   "isZombie",           "isOnline",
                             "isUpdating",  "isAddedToWall", "hasAccessToLive", "edgeColor",          "edgeType",
                             "aspectRatio", "groupingProperty"};

// The key of a channel's row: the model is patched by it.
QString rowId(const Cambar::VideoEdge& edge, const Cambar::Channel& channel) {
  return edge.id + "_" + channel.id;
}

// The first match wins. An id with no entry gives an empty name, which in Rooms and Groups mode
// then also becomes the row's section.
template <typename Named>
QString nameOf(const std::vector<Named>& entries, const QString& id) {
  const QByteArray key = id.toUtf8();
  for (const Named& entry : entries) {
    if (entry.id.toUtf8() == key) {
      return entry.name;
    }
  }
  return {};
}

// Where a new row goes among the rows built so far: before the first row the mode's order puts
// after it; rows.size() to append.
qsizetype insertionRow(const QVariantList& rows, GroupingMode mode, const QString& groupingProperty,
                       const QString& sortName, bool isMono) {
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const QVariantMap existing = rows[i].toMap();
    const QString existingGroup = existing.value("groupingProperty").toString();
    const QString existingName = existing.value("channelName").toString();
    // Recorder rows stay ahead of mono rows whatever the names say: a recorder called zz sorts
    // after z_primary_source as text, yet the mono check puts it in front. Among recorder rows
    // A/Door and B/Gate, a new A/Yard passes row 0, since Yard is not below Door, and returns 1
    // because A is below B.
    if (mode == GroupingMode::Nvr) {
      const bool existingMono = existing.value("isMonoChannel").toBool();
      if (!isMono && existingMono) {
        return i;
      }
      if (!isMono && !existingMono &&
          (groupingProperty < existingGroup || (groupingProperty == existingGroup && sortName < existingName))) {
        return i;
      }
      if (isMono && existingMono && sortName < existingName) {
        return i;
      }
    } else if ((groupingProperty == existingGroup && sortName < existingName) || groupingProperty < existingGroup) {
      return i;
    }
  }
  return rows.size();
}

}  // namespace

// settings and spaceService may be null, which aspectRatio and updateSpaceSubscription check for.
// Both are kept as plain pointers and read again on later updates, so they have to outlive the
// store.
MultiSpaceChannelsCamBarStore::MultiSpaceChannelsCamBarStore(
    ChannelPreviewService* previewService, const orvo::desktop::videowall::v1::settings::PersistedSettings* settings,
    SpaceService* spaceService, AbstractStore* parent)
    : ChannelsCamBarStore(parent), _previewService(previewService), _settings(settings), _spaceService(spaceService) {
  _channels.setRoleNames(kRowFields);
  connect(this, &ChannelsCamBarStore::channelsInGridChanged, this, &MultiSpaceChannelsCamBarStore::updateData);
  connect(this, &ChannelsCamBarStore::showingZombiesChanged, this, &MultiSpaceChannelsCamBarStore::updateData);
  connect(this, &ChannelsCamBarStore::filterChanged, this, &MultiSpaceChannelsCamBarStore::onFilterChanged);
  connect(this, &ChannelsCamBarStore::availableGroupingModesChanged, this,
          &MultiSpaceChannelsCamBarStore::onAvailableGroupingModesChanged);
  setStandaloneCamerasSectionName(kStandaloneCamerasSection);
  setAvailableGroupingModes({GroupingMode::Rooms, GroupingMode::Nvr});
}

MultiSpaceChannelsCamBarStore::~MultiSpaceChannelsCamBarStore() {
  // The camera bar can drop the store in the middle of a drag (its stream failed): the cursor the
  // drag pushed must not stay for the whole application.
  for (; _dragCursors > 0; --_dragCursors) {
    QGuiApplication::restoreOverrideCursor();
  }
}

// The order matters: the name is compared with the old snapshot, the available modes may force
// another grouping before the rows are built, and pruning reads the finished rows. Other rebuilds
// do not prune, so typing a filter that empties a section leaves its collapsed state alone.
void MultiSpaceChannelsCamBarStore::update(const Cambar& cambar) {
  if (cambar.spaceName != _cambar.spaceName) {
    Q_EMIT spaceNameChanged(cambar.spaceName);
  }
  _cambar = cambar;
  updateGroupModes();
  updateData();
  pruneHiddenSections();
  updateSpaceSubscription();
}

QAbstractItemModel* MultiSpaceChannelsCamBarStore::getChannels() {
  return &_channels;
}

bool MultiSpaceChannelsCamBarStore::isChannelsNotFound() {
  return _channels.count() == 0;
}

// The proxy has no parent: by default QML takes ownership of such an object when an invokable
// returns it, while a C++ caller has to delete it itself.
QObject* MultiSpaceChannelsCamBarStore::subscribeToPreview(QString edgeID, QString channelGUID) const {
  return new ChannelPreviewSubscriptionQmlProxy(_previewService, _spaceId, edgeID, channelGUID, nullptr);
}

QObject* MultiSpaceChannelsCamBarStore::createPlayerStore(QString, QString) {
  return nullptr;
}

void MultiSpaceChannelsCamBarStore::setDragCursor(bool v) {
  if (v) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
    ++_dragCursors;
    return;
  }
  // Only a cursor this store pushed is taken back.
  if (_dragCursors > 0) {
    QGuiApplication::restoreOverrideCursor();
    --_dragCursors;
  }
}

void MultiSpaceChannelsCamBarStore::toggleZombies() {
  if (zombiesAvailable()) {
    _showingZombies = !_showingZombies.value();
  }
}

void MultiSpaceChannelsCamBarStore::setSectionState(QString section, bool collapse) {
  QSet<QString> sections = hiddenSections();
  if (collapse) {
    sections.insert(section);
  } else {
    sections.remove(section);
  }
  setHiddenSections(sections);
}

void MultiSpaceChannelsCamBarStore::collapseAllSections() {
  QSet<QString> sections = hiddenSections();
  for (const QVariant& row : _channels.storage()) {
    sections.insert(row.toMap().value("groupingProperty").toString());
  }
  setHiddenSections(sections);
}

void MultiSpaceChannelsCamBarStore::expandAllSections() {
  setHiddenSections({});
}

// Works on the rows as listed, so channels the filter turned away are not sent, while rows of a
// collapsed section still are. The signal goes out even when the list is empty.
void MultiSpaceChannelsCamBarStore::addSectionToGrid(QString sectionName) {
  QList<VideoWallCell> cells;
  for (const QVariant& value : _channels.storage()) {
    const QVariantMap row = value.toMap();
    if (row.value("groupingProperty").toString() != sectionName) {
      continue;
    }
    // A recorder row without a camera of its own is shown, but the grid would open a player on
    // an empty source.
    const QString edgeId = row.value("primaryEdgeId").toString();
    const QString channelId = row.value("primaryChannelGuid").toString();
    if (edgeId.isEmpty() || channelId.isEmpty()) {
      continue;
    }
    cells.append({edgeId, channelId, row.value("spaceId").toString()});
  }
  Q_EMIT addSectionToWallRequested(cells);
}

QString MultiSpaceChannelsCamBarStore::spaceId() const {
  return _spaceId;
}

void MultiSpaceChannelsCamBarStore::setSpaceId(QString id) {
  if (id == _spaceId) {
    return;
  }
  _spaceId = id;
  Q_EMIT spaceIdChanged(id);
}

void MultiSpaceChannelsCamBarStore::setGroupingMode(GroupingMode mode) {
  if (mode == _storedGroupingMode) {
    return;
  }
  expandAllSections();
  _storedGroupingMode = mode;
  // Starts the model from empty, so the new order arrives as plain inserts rather than as a patch
  // between two orderings. _storedGroupingMode has to be set by now, since the rebuild reads it.
  _channels.clear();
  updateData();
  Q_EMIT groupingModeChanged();
}

// Zombies are listed in Nvr mode whatever mode is chosen: Rooms and Groups would drop those
// without a room or group id. The chosen mode stays stored and applies again once zombies are
// hidden.
ChannelsCamBarStore::GroupingMode MultiSpaceChannelsCamBarStore::groupingMode() const {
  return showingZombies() ? GroupingMode::Nvr : _storedGroupingMode;
}

void MultiSpaceChannelsCamBarStore::onFilterChanged() {
  updateData();
  Q_EMIT channelsNotFoundChanged();
}

void MultiSpaceChannelsCamBarStore::onAvailableGroupingModesChanged() {
  if (!availableGroupingModes().contains(groupingMode())) {
    setGroupingMode(GroupingMode::Rooms);
  }
}

QVariantList MultiSpaceChannelsCamBarStore::preparePrimarySourceBasedChannels() {
  QVariantList rows;
  QSet<QString> listed;
  const GroupingMode mode = groupingMode();
  for (const Cambar::VideoEdge& edge : _cambar.videoEdges) {
    bool edgeIsRecorder = false;
    for (const Cambar::Channel& channel : edge.channels) {
      // The patches need one row per key, whatever the cloud lists: its first entry keeps it.
      const QString id = rowId(edge, channel);
      if (listed.contains(id)) {
        if (!_duplicateKeysTold.contains(id)) {
          _duplicateKeysTold.insert(id);
          qCWarning(lcChannelsCamBar) << "channel listed twice, keeping its first entry:" << id;
        }
        continue;
      }
      // Noted before the checks below, so a first entry they turn away still keeps later ones with
      // that key out.
      listed.insert(id);
      if (channel.zombie != showingZombies()) {
        continue;
      }
      if (!channel.zombie && channel.sources.empty()) {
        continue;
      }
      Cambar::Source chosen;
      // A zombie may come without sources, so its own edge and channel serve as the default, which
      // a primary source below overrides.
      if (channel.zombie) {
        chosen.videoEdgeId = edge.id;
        chosen.channelId = channel.id;
        edgeIsRecorder = true;
      }
      bool noRecorderSource = true;
      for (const Cambar::Source& source : channel.sources) {
        // The last primary source wins. A live channel without one keeps empty ids: Nvr mode can
        // still list it, but the other modes cannot, as they want the chosen source on this edge.
        if (source.kind == Cambar::Primary) {
          chosen = source;
        }
        if (!edgeIsRecorder && source.videoEdgeId == edge.id && source.type.contains("NVR", Qt::CaseInsensitive)) {
          edgeIsRecorder = true;
        }
        if (source.kind == Cambar::Nvr) {
          noRecorderSource = false;
        }
      }
      const bool onOwnCamera = chosen.videoEdgeId == edge.id;
      bool take = false;
      // Each mode picks among the entries of a channel. Say camera k1 and recorder r1 both list
      // it, with the primary source on k1 and another source of kind Nvr: Nvr mode skips the k1
      // entry, which has a recorder source, and takes the r1 entry, whose chosen source lies
      // elsewhere. Rooms mode skips r1 and takes k1, provided that entry has a room id.
      switch (mode) {
        case GroupingMode::Nvr: take = !onOwnCamera || noRecorderSource; break;
        case GroupingMode::Groups: take = onOwnCamera && !channel.groupId.isEmpty(); break;
        case GroupingMode::Rooms: take = onOwnCamera && !channel.roomId.isEmpty(); break;
        default: take = onOwnCamera; break;
      }
      if (take) {
        addChannel(channel, edge, chosen, !edgeIsRecorder && noRecorderSource, rows);
      }
    }
  }
  return rows;
}

void MultiSpaceChannelsCamBarStore::addChannel(const Cambar::Channel& channel, const Cambar::VideoEdge& edge,
                                               const Cambar::Source& source, bool isMonoChannel,
                                               QVariantList& rows) const {
  const QString displayName = isMonoChannel ? edge.name : channel.name;
  // The filter applies to the name shown, so a mono channel is found by its edge's name. An empty
  // filter lets every name pass.
  if (!displayName.contains(filter(), Qt::CaseInsensitive)) {
    return;
  }
  // The grid knows a channel by its source, not by the row key: channel c1 of recorder r1 with its
  // source at k1, p1 has row key r1_c1 and grid key k1_p1.
  const QString gridKey = source.videoEdgeId + "_" + source.channelId;
  QVariantMap row{
      {"id", rowId(edge, channel)},
      {"spaceId", _spaceId},
      {"primaryEdgeId", source.videoEdgeId},
      {"primaryChannelGuid", source.channelId},
      {"channelName", displayName},
      {"roomName", nameOf(_cambar.rooms, channel.roomId)},
      {"groupName", nameOf(_cambar.groups, channel.groupId)},
      {"isMonoChannel", isMonoChannel},
      {"isZombie", channel.zombie},
      {"isOnline", edge.connectionState == Cambar::Online && channel.isOnline},
      {"isUpdating", false},
      {"isAddedToWall", channelsInGrid().contains(gridKey)},
      {"hasAccessToLive", channel.hasLiveAccess},
      {"edgeColor", source.color},
      {"edgeType", source.type},
      {"aspectRatio", aspectRatio(source.videoEdgeId, source.channelId)},
  };
  const GroupingMode mode = groupingMode();
  QString groupingProperty;
  switch (mode) {
    case GroupingMode::None: rows.append(row); return;
    case GroupingMode::Nvr: groupingProperty = isMonoChannel ? standaloneCamerasSectionName() : edge.name; break;
    case GroupingMode::Groups: groupingProperty = row.value("groupName").toString(); break;
    case GroupingMode::Rooms: groupingProperty = row.value("roomName").toString(); break;
    default: rows.append(row); return;
  }
  row.insert("groupingProperty", groupingProperty);
  rows.insert(insertionRow(rows, mode, groupingProperty, channel.name, isMonoChannel), row);
}

QSize MultiSpaceChannelsCamBarStore::aspectRatio(const QString& edgeId, const QString& channelId) const {
  if (!_settings) {
    return kDefaultAspectRatio;
  }
  const std::string edge = edgeId.toStdString();
  const std::string channel = channelId.toStdString();
  for (const auto& entry : _settings->ui().player_settings()) {
    // The first entry for the pair decides, even if its size is unusable: 1920 by 0 gives the
    // default 14 by 9.
    if (entry.video_edge_id() == edge && entry.channel_id() == channel) {
      if (entry.main_stream_width() > 0 && entry.main_stream_height() > 0 &&
          entry.main_stream_width() <= model::kMaxVideoDimension &&
          entry.main_stream_height() <= model::kMaxVideoDimension) {
        return QSize(static_cast<int>(entry.main_stream_width()), static_cast<int>(entry.main_stream_height()));
      }
      return kDefaultAspectRatio;
    }
  }
  return kDefaultAspectRatio;
}

void MultiSpaceChannelsCamBarStore::updateData() {
  setData(preparePrimarySourceBasedChannels());
  Q_EMIT channelsNotFoundChanged();
}

// Patches the model by key instead of resetting it: going from e1_c1, e1_c2 to e1_c2, e1_c3
// removes the first row, appends the last and keeps the one in common. This needs unique keys,
// which the listed set in preparePrimarySourceBasedChannels provides.
void MultiSpaceChannelsCamBarStore::setData(const QVariantList& rows) {
  QSDiffRunner runner;
  runner.setKeyField("id");
  runner.patch(&_channels, runner.compare(_channels.storage(), rows));
}

void MultiSpaceChannelsCamBarStore::updateGroupModes() {
  if (_cambar.securityMode == 2) {
    setAvailableGroupingModes({GroupingMode::Rooms, GroupingMode::Nvr, GroupingMode::Groups});
  } else {
    setAvailableGroupingModes({GroupingMode::Rooms, GroupingMode::Nvr});
  }
}

// With A and B hidden and rows in A and C, only A stays hidden. In None mode the rows name no
// section, and pruning would forget the collapsed ones.
void MultiSpaceChannelsCamBarStore::pruneHiddenSections() {
  if (hiddenSections().isEmpty() || groupingMode() == GroupingMode::None) {
    return;
  }
  QSet<QString> present;
  for (const QVariant& row : _channels.storage()) {
    present.insert(row.toMap().value("groupingProperty").toString());
  }
  setHiddenSections(hiddenSections() & present);
}

void MultiSpaceChannelsCamBarStore::updateSpaceSubscription() {
  if (_spaceId.isEmpty()) {
    disconnect(_spaceUpdated);
    _spaceSubscription.reset();
  } else if (!_spaceSubscription || _spaceSubscription->getSpace().id() != _spaceId.toStdString()) {
    if (_spaceService) {
      _spaceSubscription = _spaceService->subscribe(_spaceId);
    }
    // The old subscription may still be held elsewhere and go on signalling. If the handle is
    // empty or its sender is gone, disconnecting does nothing.
    disconnect(_spaceUpdated);
    if (_spaceSubscription) {
      _spaceUpdated = connect(_spaceSubscription.get(), &SpaceSubscription::updated, this,
                              &MultiSpaceChannelsCamBarStore::updateZombieAvailability);
    }
  }
  updateZombieAvailability();
}

// No subscription counts as no zombies. Clearing both flags together keeps zombies from being
// shown while they are unavailable, and the change of the second one brings the live channels back
// through updateData.
void MultiSpaceChannelsCamBarStore::updateZombieAvailability() {
  if (_spaceSubscription && model::zombiesAvailable(_spaceSubscription->getSpace(), _spaceSubscription->isLoading())) {
    _zombiesAvailable = true;
    return;
  }
  _zombiesAvailable = false;
  _showingZombies = false;
}

}  // namespace desktop::videowall
