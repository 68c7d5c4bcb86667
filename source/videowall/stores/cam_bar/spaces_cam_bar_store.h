#pragma once

#include "videowall/services/space_list_service/cambar_space.h"
#include "videowall/stores/cam_bar/i_spaces_cam_bar_store.h"
#include "videowall/stores/cam_bar/spaces_cambar_model.h"

#include <v3/hx27svc/commonmodels/space/pagination.pb.h>

#include <vector>

namespace desktop::videowall {

// The spaces list as a sliding window over all spaces: asks (newDataRequested) for the next or
// previous page when the view creates a delegate near either end. Its factory answers the requests
// through updateSpaceItems.
class SpacesCamBarStore : public ISpacesCamBarStore {
  Q_OBJECT

public:
  using Pagination = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination;

  explicit SpacesCamBarStore(AbstractStore* parent);

  Q_INVOKABLE QString getSearchPhrase() const override;
  Q_INVOKABLE void lastCreatedItem(qsizetype index) override;
  void setSearchPhrase(const QString& phrase) override;
  void loadSpaces(QString token) override;
  void clearItems() override;
  int size() const override;
  QAbstractListModel* getSpacesModel() override;

  // One answered page: limit is the page size, forward whether it was asked for forward.
  void updateSpaceItems(const std::vector<CambarSpace>& items, qint64 limit, bool forward);
  void fetchMoreForward();
  void fetchMoreBackward();
  bool canFetchMoreForward() const;
  bool canFetchMoreBackward() const;

Q_SIGNALS:
  void newDataRequested(systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination pagination);

private:
  std::vector<std::string> loadedTokens() const;

  bool _backwardExhausted = false;
  bool _forwardExhausted = false;
  int _lastCreatedIndex = -1;
  orvo::desktop::SpacesCambarModel* _model;
};

}  // namespace desktop::videowall
