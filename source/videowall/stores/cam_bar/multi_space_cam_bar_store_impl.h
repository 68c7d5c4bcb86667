#pragma once

#include "videowall/stores/cam_bar/multi_space_cam_bar_store.h"

#include <QPointer>

namespace desktop::videowall {

// The camera bar of a window: which of the spaces list, the channels of one space and the search it
// shows, with the child store behind each (made through the store context).
class MultiSpaceCamBarStoreImpl : public MultiSpaceCamBarStore {
  Q_OBJECT

public:
  // Creates the spaces store and asks it for the first page.
  explicit MultiSpaceCamBarStoreImpl(AbstractStore* parent);
  ~MultiSpaceCamBarStoreImpl() override;

  ChannelsCamBarStore* getChannelsCambarStore() const override;
  ISpacesCamBarStore* getSpacesCambarStore() const override;
  SearchCamBarStore* getSearchCambarStore() const override;
  QString activeSpaceName() const override;
  QString spaceId() const override;
  Q_INVOKABLE void openSpacesList() override;
  Q_INVOKABLE void openSpace(const QString& spaceId) override;
  Q_INVOKABLE void openSearch() override;
  Q_INVOKABLE void startDrag(const QString& spaceId) override;
  Q_INVOKABLE void drop(Qt::DropAction action) override;

private:
  void updateCambarState(CambarState state);
  void resetChannelsStore();
  void setUpChannelsStore();
  // Whether there was one.
  bool removeSearchStore();
  void setActiveSpaceName(const QString& name);

  QString _spaceId;
  QString _activeSpaceName;
  QPointer<ChannelsCamBarStore> _channelsStore;
  QPointer<ISpacesCamBarStore> _spacesStore;
  QPointer<SearchCamBarStore> _searchStore;
};

}  // namespace desktop::videowall
