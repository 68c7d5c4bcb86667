/*
 * Declares the store behind the access request popup, which QML reads through properties and
 * drives through invokable methods. The source model holds all cameras, the proxy shows the
 * filtered ones, and two sets of ids hold the current and the last saved selection. Selection
 * methods change the set and the row flags together, and the notify signals make QML read the
 * computed properties again.
 */
#pragma once

#include "videowall/repositories/request_access_repository/request_access_repository.h"
#include "videowall/services/request_services/request_access_in_space_service.h"
#include "videowall/stores/player/request_access_in_space_store.h"

#include <coro_utils/cancelable.h>
#include <qsyncable/qs_list_model.h>

#include <boost/asio/awaitable.hpp>

#include <QSet>
#include <QSortFilterProxyModel>

#include <memory>

namespace desktop::videowall {

class ChannelPreviewService;
class IPushService;

// channels is CONSTANT because the proxy is a member whose address stays the same; its contents
// change through model signals. The other three properties are computed on each read, so their
// notify signals must be emitted after the sets change.
class RequestAccessInSpaceStoreImpl : public RequestAccessInSpaceStore {
  Q_OBJECT
  Q_PROPERTY(QAbstractItemModel* channels READ getChannels CONSTANT)
  Q_PROPERTY(int selectedCamerasAmount READ getSelectedCamerasAmount NOTIFY selectedCamerasAmountChanged)
  Q_PROPERTY(bool areSelectedCamerasDifferent READ compareSelectedCameras NOTIFY selectedCamerasChanged)
  Q_PROPERTY(QVariantList fullySelectedSections READ getFullySelectedSections NOTIFY fullySelectedSectionsChanged)

public:
  RequestAccessInSpaceStoreImpl(ChannelPreviewService* previewService, RequestAccessInSpaceService& requestService,
                                IPushService& pushService, std::unique_ptr<RequestAccessRepository> repository,
                                AbstractStore* parent);

  QAbstractItemModel* getChannels() override;
  void init(const QString& windowId, const std::string& spaceId, const QString& edgeId,
            const QString& channelGuid) override;
  int getSelectedCamerasAmount() const override;
  bool compareSelectedCameras() const override;
  QVariantList getFullySelectedSections() const override;
  Q_INVOKABLE void selectCamera(int proxyIndex) override;
  Q_INVOKABLE void saveSelectedCameras() override;
  Q_INVOKABLE void discardRecentlySelectedCameras() override;
  Q_INVOKABLE void sectionCamerasSelection(const QString& section, bool select) override;
  Q_INVOKABLE QObject* subscribeToPreview(QString edgeID, QString channelGUID) const override;
  Q_INVOKABLE void sendRequest() override;

  // The request as the switches, durations and picked cameras give it now.
  RequestAccessInSpaceService::Request createRequest() const;

private Q_SLOTS:
  void onUpdate();

private:
  void setData(const QVariantList& rows);
  void toggleRow(int row);
  boost::asio::awaitable<void> sendRequestAsync();

  ChannelPreviewService* m_previewService;
  // This reference and the next are not owned: both services must outlive the store.
  RequestAccessInSpaceService& m_requestService;
  IPushService& m_pushService;
  QString m_windowId;
  std::string m_spaceId;
  QString m_ownEdgeId;
  QString m_ownChannelGuid;
  // All cameras, unfiltered. It is declared before the proxy, so the proxy is destroyed first and
  // does not outlive its source.
  QSListModel m_model;
  QSortFilterProxyModel m_channels;
  // Ids as cameraId() builds them. This set is the authority on what is picked; the flag in the
  // rows follows it.
  QSet<QString> m_selectedCameras;
  QSet<QString> m_savedSelectedCameras;
  CoroUtils::Cancelable m_sending;
  // Declared last, so it goes first: its updates must not reach a store being torn down.
  std::unique_ptr<RequestAccessRepository> m_repository;
};

}  // namespace desktop::videowall
