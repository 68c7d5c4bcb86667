/*
 * Lets the user pick cameras and rights in a popup and sends one access request for them.
 * Repository updates become sorted rows in m_model, which m_channels filters for display, while
 * m_selectedCameras holds the picked ids that the rows only mirror. The switches are tied together
 * by signal handlers set up in the constructor, so turning one off also clears those that depend
 * on it. init() must run before anything else is useful, as it connects the repository and names
 * the player's own camera. Sending reads the rows, the selection and the switches at that moment
 * and runs as a coroutine that ends by closing the popup.
 */
#include "videowall/stores/player/request_access_in_space_store_impl.h"

#include "videowall/rpc/response_case_name.h"
#include "videowall/services/channel_preview_service/channel_preview_subscription_qml_proxy.h"
#include "videowall/services/push_service/i_push_service.h"

#include <coro_utils/spawn.h>
#include <qsyncable/qs_diff_runner.h>
#include <qt_asio/executor.h>

#include <QLoggingCategory>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcRequestAccessStore, "request_access_in_space_store")

namespace desktop::videowall {

namespace {

using Request = RequestAccessInSpaceService::Request;
using Permission = systems::orvo::api::desktop::v2::common::video::privacy::ChannelPermission;

// These names serve both as model roles and as keys of each row's map, so a row built in
// onUpdate() and the code reading it must use the same spelling.
const QString kId = QStringLiteral("id");
const QString kChannelName = QStringLiteral("channelName");
const QString kSelected = QStringLiteral("isCameraSelected");
const QString kRoomName = QStringLiteral("roomName");
// Holds the same keys as the rows that onUpdate() builds. A key added to a row needs its role here
// too before a delegate can read it by name.
const QStringList kRoles = {kId,         QStringLiteral("channelGuid"), kChannelName,
                            QStringLiteral("hasAccessToLive"), QStringLiteral("edgeId"), QStringLiteral("edgeColor"),
                            QStringLiteral("edgeType"), kSelected, kRoomName};

// The key of a row and of the selection sets: edge "E1" with channel "7" gives "E1_7". The
// player's own camera is found by the same function, so both sides must keep using it.
QString cameraId(const QString& edgeId, const QString& channelGuid) {
  return edgeId + u'_' + channelGuid;
}

// Picker indices 0 to 3 are 1, 2, 4 and 8 hours; anything else names no duration.
Request::TemporaryPermissionsDuration duration(int index) {
  // The cast relies on the enum numbering its durations from 1 in picker order: index 0 becomes
  // value 1 and index 3 becomes value 4. An index of -1 or 4 falls through to the unspecified
  // value.
  return index >= 0 && index <= 3 ? static_cast<Request::TemporaryPermissionsDuration>(index + 1)
                                   : Request::TEMPORARY_PERMISSIONS_DURATION_UNSPECIFIED;
}

}  // namespace

RequestAccessInSpaceStoreImpl::RequestAccessInSpaceStoreImpl(ChannelPreviewService* previewService,
                                                             RequestAccessInSpaceService& requestService,
                                                             IPushService& pushService,
                                                             std::unique_ptr<RequestAccessRepository> repository,
                                                             AbstractStore* parent)
    : RequestAccessInSpaceStore(parent),
      m_previewService(previewService),
      m_requestService(requestService),
      m_pushService(pushService),
      m_repository(std::move(repository)) {
  // The role names must be set before the filter role is looked up below, since that lookup
  // searches them.
  m_model.setRoleNames(kRoles);
  m_channels.setSourceModel(&m_model);
  m_channels.setFilterCaseSensitivity(Qt::CaseInsensitive);
  // The proxy filters by role number, not by name, so the number is found through the name. A name
  // missing from the table would give 0, which is Qt::DisplayRole, and the filter would then look
  // at the wrong data.
  m_channels.setFilterRole(m_model.roleNames().key(kChannelName.toUtf8()));

  // A right the role lacks cannot be asked for, and the extras of live access need live access.
  connect(this, &RequestAccessInSpaceStore::roleHasAccessToArchiveChanged, this, [this](bool value) {
    if (!value) {
      setAccessArchive(false);
      // Export is cleared directly here, so it does not depend on the handler of
      // accessArchiveChanged being run.
      setAccessArchiveExport(false);
    }
  });
  connect(this, &RequestAccessInSpaceStore::roleHasAccessToArchiveExportChanged, this, [this](bool value) {
    if (!value) {
      setAccessArchiveExport(false);
    }
  });
  connect(this, &RequestAccessInSpaceStore::roleHasAccessToSoundChanged, this, [this](bool value) {
    if (!value) {
      setAccessSound(false);
    }
  });
  connect(this, &RequestAccessInSpaceStore::roleHasAccessToPtzChanged, this, [this](bool value) {
    if (!value) {
      setAccessPtz(false);
    }
  });
  connect(this, &RequestAccessInSpaceStore::roleHasSpacePermanentAccessChanged, this, [this](bool value) {
    if (!value) {
      setAccessSpace(false);
    }
  });
  // Live access is the root of the video switches: once it goes off, the four others are cleared.
  // Turning it on again does not bring them back.
  connect(this, &RequestAccessInSpaceStore::accessLiveChanged, this, [this](bool value) {
    if (!value) {
      setAccessArchive(false);
      setAccessArchiveExport(false);
      setAccessSound(false);
      setAccessPtz(false);
    }
  });
  connect(this, &RequestAccessInSpaceStore::accessArchiveChanged, this, [this](bool value) {
    if (!value) {
      setAccessArchiveExport(false);
    }
  });
  // The text is matched literally anywhere in the channel name, so a dot in it stands for a dot
  // and not for any character.
  connect(this, &RequestAccessInSpaceStore::filterChanged, this,
          [this](const QString& value) { m_channels.setFilterFixedString(value); });
  // areSelectedCamerasDifferent is notified by selectedCamerasChanged, so a change of the
  // selection announced through the amount must be passed on for that property to be read again.
  connect(this, &RequestAccessInSpaceStore::selectedCamerasAmountChanged, this,
          &RequestAccessInSpaceStore::selectedCamerasChanged);
}

QAbstractItemModel* RequestAccessInSpaceStoreImpl::getChannels() {
  return &m_channels;
}

// Call it once: a second call would connect the repository again and run onUpdate() twice for each
// update. The connection comes before the repository's own init(), so an update raised during it
// is not missed, and the direct onUpdate() afterwards covers data that is ready at once. If the
// repository is still loading, that call simply returns.
void RequestAccessInSpaceStoreImpl::init(const QString& windowId, const std::string& spaceId, const QString& edgeId,
                                         const QString& channelGuid) {
  m_windowId = windowId;
  m_spaceId = spaceId;
  m_ownEdgeId = edgeId;
  m_ownChannelGuid = channelGuid;
  connect(m_repository.get(), &RequestAccessRepository::updated, this, &RequestAccessInSpaceStoreImpl::onUpdate);
  m_repository->init(QString::fromStdString(spaceId));
  onUpdate();
}

int RequestAccessInSpaceStoreImpl::getSelectedCamerasAmount() const {
  return static_cast<int>(m_selectedCameras.size());
}

// True when the sets differ, not when they match. Sets ignore order, so picking the same cameras
// in another sequence counts as no change.
bool RequestAccessInSpaceStoreImpl::compareSelectedCameras() const {
  return m_selectedCameras != m_savedSelectedCameras;
}

// A room is listed only if none of its cameras is unpicked. With a1 and a2 in room A, b1 in room B
// and {a1, b1} picked, A lands in partial and the result is [B]. The loop walks the source model,
// so a camera hidden by the filter still counts. Rooms come out in row order.
QVariantList RequestAccessInSpaceStoreImpl::getFullySelectedSections() const {
  // Derived from the rows each time, so a room that left the list is never left marked.
  QStringList rooms;
  QSet<QString> partial;
  for (int row = 0; row < m_model.count(); ++row) {
    const QVariantMap camera = m_model.get(row);
    const QString room = camera.value(kRoomName).toString();
    if (!rooms.contains(room)) {
      rooms.append(room);
    }
    if (!m_selectedCameras.contains(camera.value(kId).toString())) {
      partial.insert(room);
    }
  }
  QVariantList sections;
  for (const QString& room : std::as_const(rooms)) {
    if (!partial.contains(room)) {
      sections.append(room);
    }
  }
  return sections;
}

// The index refers to the filtered list. If the filter leaves source rows 2 and 5, index 1 maps to
// row 5. An index outside the list yields an invalid source and is ignored.
void RequestAccessInSpaceStoreImpl::selectCamera(int proxyIndex) {
  const QModelIndex source = m_channels.mapToSource(m_channels.index(proxyIndex, 0));
  if (source.isValid()) {
    toggleRow(source.row());
  }
}

// Takes the snapshot that compareSelectedCameras() and discardRecentlySelectedCameras() work
// against. The number of picked cameras stays the same here, but the difference from the snapshot
// disappears, hence this signal alone.
void RequestAccessInSpaceStoreImpl::saveSelectedCameras() {
  m_savedSelectedCameras = m_selectedCameras;
  Q_EMIT selectedCamerasChanged();
}

// Returns to the last snapshot and then empties it. A save belongs before each discard, because
// without one the selection goes back to no cameras at all.
void RequestAccessInSpaceStoreImpl::discardRecentlySelectedCameras() {
  if (m_savedSelectedCameras != m_selectedCameras) {
    for (int row = 0; row < m_model.count(); ++row) {
      m_model.setProperty(row, kSelected, m_savedSelectedCameras.contains(m_model.get(row).value(kId).toString()));
    }
    m_selectedCameras = m_savedSelectedCameras;
    // Emitted after the set is replaced, since getFullySelectedSections() computes its answer from
    // that set.
    Q_EMIT fullySelectedSectionsChanged();
  }
  m_savedSelectedCameras.clear();
  // Through the connection made in the constructor this also announces selectedCamerasChanged, so
  // it has to follow the clearing of the snapshot.
  Q_EMIT selectedCamerasAmountChanged();
  setFilter(QString());
}

// Works on the source rows, so cameras of the room that the filter hides are switched as well.
// Cameras already in the wanted state are unaffected, as inserting or removing twice leaves a set
// the same. The signals go out once after the loop, not for each camera.
void RequestAccessInSpaceStoreImpl::sectionCamerasSelection(const QString& section, bool select) {
  for (int row = 0; row < m_model.count(); ++row) {
    const QVariantMap camera = m_model.get(row);
    if (camera.value(kRoomName).toString() != section) {
      continue;
    }
    m_model.setProperty(row, kSelected, select);
    if (select) {
      m_selectedCameras.insert(camera.value(kId).toString());
    } else {
      m_selectedCameras.remove(camera.value(kId).toString());
    }
  }
  Q_EMIT fullySelectedSectionsChanged();
  Q_EMIT selectedCamerasAmountChanged();
}

// The proxy is created without a parent. When QML calls this, the QML engine takes ownership of
// the object; a C++ caller has to delete it or give it a parent.
QObject* RequestAccessInSpaceStoreImpl::subscribeToPreview(QString edgeID, QString channelGUID) const {
  return new ChannelPreviewSubscriptionQmlProxy(m_previewService, QString::fromStdString(m_spaceId), edgeID,
                                                channelGUID, nullptr);
}

void RequestAccessInSpaceStoreImpl::sendRequest() {
  // One request at a time: a second click while the first is on its way must not ask twice.
  if (isRequestInProgress()) {
    return;
  }
  // Raised before the coroutine is spawned, because the coroutine lowers it when done. Raised
  // afterwards, it could overwrite that and block later requests.
  setIsRequestInProgress(true);
  m_sending = CoroUtils::spawn(QtAsio::Executor<true>(this), sendRequestAsync());
}

// The video and space parts are independent, and a part that is not asked for stays absent. With
// no camera picked, live access alone yields a request holding only the space id.
RequestAccessInSpaceService::Request RequestAccessInSpaceStoreImpl::createRequest() const {
  Request request;
  request.set_space_id(m_spaceId);
  const bool anyVideoRight = accessLive() || accessArchive() || accessSound() || accessPtz() || accessArchiveExport();
  if (anyVideoRight && !m_selectedCameras.isEmpty()) {
    // In protobuf the mutable_ accessor marks the part as present, so it is called only once there
    // is something to put in it.
    auto* video = request.mutable_video_permissions();
    // Channels are added in row order, and only for ids that have a row, because the row supplies
    // the edge and channel ids sent.
    for (int row = 0; row < m_model.count(); ++row) {
      const QVariantMap camera = m_model.get(row);
      if (m_selectedCameras.contains(camera.value(kId).toString())) {
        auto* channel = video->add_channels();
        channel->set_video_edge_id(camera.value(QStringLiteral("edgeId")).toString().toStdString());
        channel->set_channel_id(camera.value(QStringLiteral("channelGuid")).toString().toStdString());
      }
    }
    const std::pair<bool, Permission> permissions[] = {
        {accessLive(), systems::orvo::api::desktop::v2::common::video::privacy::VIEW_LIVE_STREAM},
        {accessArchive(), systems::orvo::api::desktop::v2::common::video::privacy::VIEW_ARCHIVE},
        {accessSound(), systems::orvo::api::desktop::v2::common::video::privacy::SOUND},
        {accessPtz(), systems::orvo::api::desktop::v2::common::video::privacy::PTZ},
        {accessArchiveExport(), systems::orvo::api::desktop::v2::common::video::privacy::EXPORT_ARCHIVE},
    };
    for (const auto& [on, permission] : permissions) {
      if (on) {
        video->add_permissions(permission);
      }
    }
    video->set_duration(duration(camerasAccessDuration()));
  }
  if (accessSpace()) {
    auto* space = request.mutable_space_permissions();
    // The space picker has one more entry than the camera picker: index 4 means permanent access
    // and is caught before duration(), which would map it to the unspecified value.
    if (spaceAccessDuration() == 4) {
      // Called only for its effect: it marks the empty message as present, and the returned
      // pointer is not needed.
      space->mutable_permanent();
    } else {
      space->mutable_temporary()->set_duration(duration(spaceAccessDuration()));
    }
  }
  return request;
}

// Rebuilds all rows from the repository, at init() and on each update. While the repository is
// loading, the old rows stay as they are. The selected flag is taken from m_selectedCameras, so
// the user's picks survive a refresh.
void RequestAccessInSpaceStoreImpl::onUpdate() {
  if (!m_repository || m_repository->isLoading()) {
    return;
  }
  QVariantList rows;
  for (const RequestAccessRepository::VideoEdge& edge : m_repository->getVideoEdges()) {
    const QString id = cameraId(edge.edgeId, edge.channelGuid);
    rows.append(QVariantMap{{kId, id},
                            {QStringLiteral("channelGuid"), edge.channelGuid},
                            {kChannelName, edge.channelName},
                            {QStringLiteral("hasAccessToLive"), edge.hasAccessToLive},
                            {QStringLiteral("edgeId"), edge.edgeId},
                            {QStringLiteral("edgeColor"), edge.edgeColor},
                            {QStringLiteral("edgeType"), edge.edgeType},
                            {kSelected, m_selectedCameras.contains(id)},
                            {kRoomName, edge.roomName}});
  }
  // Case-sensitive on purpose: the popup's sections follow this order.
  std::stable_sort(rows.begin(), rows.end(), [](const QVariant& left, const QVariant& right) {
    // Compares by code unit, so "Zoo" comes before "attic" because Z is 90 and a is 97. The sort
    // is stable: cameras of one room keep the repository's order.
    return left.toMap().value(kRoomName).toString() < right.toMap().value(kRoomName).toString();
  });
  setData(rows);

  // Later updates stop here and refresh the rows only. Running the rest again would overwrite the
  // user's live switch and toggle the player's own camera off.
  if (!isLoading()) {
    return;
  }
  // The first complete update: the role's rights and the player's own camera.
  const EmployeeAccessRights rights = m_repository->getEmployeeAccessRights();
  setRoleHasAccessToLive(rights.viewLiveStream);
  setRoleHasAccessToArchive(rights.viewArchive);
  setRoleHasAccessToArchiveExport(rights.exportArchive);
  setRoleHasAccessToSound(rights.sound);
  setRoleHasAccessToPtz(rights.ptz);
  setRoleHasSpacePermanentAccess(m_repository->hasSpacePermanentAccess());
  setIsPrivacyManagerAbsent(!m_repository->hasPrivacyOfficer());
  // Live access can be asked for only if the role has it and a privacy officer exists. With the
  // right but no officer, the toggle is disabled and the switch starts off.
  setIsAccessLiveToggleEnabled(roleHasAccessToLive() && !isPrivacyManagerAbsent());
  setAccessLive(isAccessLiveToggleEnabled());
  const QString ownId = cameraId(m_ownEdgeId, m_ownChannelGuid);
  for (int row = 0; row < m_model.count(); ++row) {
    if (m_model.get(row).value(kId).toString() == ownId) {
      // Adds the own camera to the selection, provided it is not picked yet. If it is not among
      // the rows, nothing is preselected.
      toggleRow(row);
      break;
    }
  }
  // Comes last, so whoever reacts to the end of loading finds rows, rights and preselection in
  // place.
  setIsLoading(false);
}

// Applies the difference between old and new rows, matched by id, instead of resetting the model,
// so unchanged rows are left alone. Without any difference it returns early and emits nothing.
void RequestAccessInSpaceStoreImpl::setData(const QVariantList& rows) {
  QSDiffRunner runner;
  runner.setKeyField(kId);
  const auto patches = runner.compare(m_model.storage(), rows);
  if (patches.isEmpty()) {
    return;
  }
  runner.patch(&m_model, patches);
  QSet<QString> present;
  for (int row = 0; row < m_model.count(); ++row) {
    present.insert(m_model.get(row).value(kId).toString());
  }
  // Forgets picked cameras that have left the list: {E1_1, E2_1} becomes {E1_1} once E2_1 has no
  // row. The signals follow this step because their getters read the set.
  m_selectedCameras.intersect(present);
  Q_EMIT fullySelectedSectionsChanged();
  Q_EMIT selectedCamerasAmountChanged();
}

// Takes a row of the source model, not of the filtered list. The set decides the direction and the
// row's flag is written to match, so the two must be changed together; the signals wait until both
// are.
void RequestAccessInSpaceStoreImpl::toggleRow(int row) {
  const QVariantMap camera = m_model.get(row);
  const QString id = camera.value(kId).toString();
  const bool select = !m_selectedCameras.contains(id);
  if (select) {
    m_selectedCameras.insert(id);
  } else {
    m_selectedCameras.remove(id);
  }
  m_model.setProperty(row, kSelected, select);
  Q_EMIT selectedCamerasAmountChanged();
  Q_EMIT fullySelectedSectionsChanged();
}

boost::asio::awaitable<void> RequestAccessInSpaceStoreImpl::sendRequestAsync() {
  // Built before the first suspension and kept in the coroutine frame, so switches changed while
  // waiting do not alter what is sent, and the object lives until the answer arrives.
  const auto request = createRequest();
  try {
    const auto response = co_await m_requestService.requestAccessInSpace(request);
    if (response.has_success()) {
      Q_EMIT m_pushService.showSnackbar(QStringLiteral("request_sent"), QStringLiteral("wait_request_review"), true,
                                        m_windowId);
    } else {
      // The name of the failure case in the response picks the snackbar, which is shown in the
      // window given to init().
      Q_EMIT m_pushService.buildSnackbar(QString::fromStdString(rpc::failureCaseName(response)), false, m_windowId);
    }
  } catch (const std::exception& error) {
    // The popup closes either way: the user must learn that the request did not go.
    qCCritical(lcRequestAccessStore) << "Access request failed" << error.what();
    Q_EMIT m_pushService.buildSnackbar(QStringLiteral("kBadRequest"), false, m_windowId);
  }
  // Placed after the try block so that success, a refusal and a caught exception all release the
  // flag and close the popup.
  setIsRequestInProgress(false);
  Q_EMIT closeAccessRequestPopup();
}

}  // namespace desktop::videowall
