#pragma once

#include "videowall/stores/cam_bar/multi_space_cam_bar_store.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/slideshow/slideshow_store.h"
#include "videowall/stores/wall/i_tab_store.h"
#include "videowall/stores/wall/i_toolbar_store.h"
#include "videowall/stores/wall/search_layout_store.h"
#include "videowall/stores/wall/window_state.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <qsyncable/qs_list_model.h>

#include <QAbstractListModel>
#include <QMetaObject>
#include <QProperty>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace desktop::videowall {

class ChannelPreviewService;
class TabsService;

// The store behind one video-wall window: the user's saved tabs (or the tabs of the open
// slideshow), the selected one handed to the tab store, what the window body shows, and the
// window's child stores (tab store, slideshow, camera bar, toolbar and, while its popup is open,
// the layout search).
class WindowStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(WindowState::State windowState READ windowState WRITE assignWindowState NOTIFY windowStateChanged)
  Q_PROPERTY(bool isSidebarHidden READ isSidebarHidden WRITE setSidebarHidden NOTIFY isSidebarHiddenChanged)
  Q_PROPERTY(QAbstractListModel* tabs READ tabs NOTIFY tabsChanged)
  Q_PROPERTY(int selectedTabIndex READ getSelectedTabIndex WRITE setSelectedTabIndex NOTIFY selectedTabIndexChanged)
  Q_PROPERTY(QVariantMap tabData READ getTabData NOTIFY tabDataChanged)
  Q_PROPERTY(desktop::videowall::ITabStore* tabStore READ tabStore CONSTANT)
  Q_PROPERTY(desktop::videowall::MultiSpaceCamBarStore* camBarStore READ camBarStore CONSTANT)
  Q_PROPERTY(desktop::videowall::SlideshowStore* slideshowStore READ slideshowStore CONSTANT)
  Q_PROPERTY(desktop::videowall::IToolbarStore* toolbarStore READ toolbarStore CONSTANT)
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged BINDABLE bindableMode FINAL)
  Q_PROPERTY(bool isFullscreenVideo READ isFullscreenVideo WRITE setIsFullscreenVideo NOTIFY isFullscreenVideoChanged
                 BINDABLE bindableIsFullscreenVideo FINAL)
  Q_PROPERTY(QString windowId READ windowId WRITE setWindowId NOTIFY windowIdChanged BINDABLE bindableWindowId FINAL)
  Q_PROPERTY(desktop::videowall::SearchLayoutStore* searchLayoutStore READ searchLayoutStore WRITE setSearchLayoutStore
                 NOTIFY searchLayoutStoreChanged BINDABLE bindableSearchLayoutStore FINAL)

public:
  // The tab the window is kept with under a session's settings key; empty when none.
  using KeptTabOf = std::function<std::string(const std::string& userKey)>;

  // Creates the child stores through the context's factories (throws when one is missing). keptTabOf,
  // when given, is the tab the window returns to in a session it is switched to.
  WindowStore(std::shared_ptr<StoreContext> context, QString windowId, std::string userKey, TabsService& tabsService,
              ChannelPreviewService* channelPreviewService, std::optional<std::string> initialTabId,
              std::optional<std::string> initialCamBarSpaceId, KeptTabOf keptTabOf = {});

  WindowState::State windowState() const;
  bool isSidebarHidden() const;
  void setSidebarHidden(bool hidden);
  QAbstractListModel* tabs();
  int getSelectedTabIndex() const;
  // Clamped to the rows; -1 without rows.
  void setSelectedTabIndex(int index);
  QVariantMap getTabData() const;
  ITabStore* tabStore() const;
  MultiSpaceCamBarStore* camBarStore() const;
  SlideshowStore* slideshowStore() const;
  IToolbarStore* toolbarStore() const;

  QString mode() const;
  void setMode(const QString& value);
  QBindable<QString> bindableMode();
  bool isFullscreenVideo() const;
  void setIsFullscreenVideo(bool value);
  QBindable<bool> bindableIsFullscreenVideo();
  QString windowId() const;
  void setWindowId(const QString& value);
  QBindable<QString> bindableWindowId();
  SearchLayoutStore* searchLayoutStore() const;
  void setSearchLayoutStore(SearchLayoutStore* value);
  QBindable<SearchLayoutStore*> bindableSearchLayoutStore();

  Q_INVOKABLE void addTab(QVariantMap data);
  // A new tab from the tab store's current grid and cells; their unsaved changes stay as they are.
  Q_INVOKABLE void saveTabAs(QString name);
  Q_INVOKABLE void removeTab(QString id);
  // Whether a saved tab already has this name: the callers check a new layout's name with it.
  Q_INVOKABLE bool tabExists(const QString& name);
  Q_INVOKABLE void updateTab(QVariantMap data);
  Q_INVOKABLE void moveTab(int sourceIndex, int targetIndex);
  Q_INVOKABLE void selectNextTab(bool isForward, bool shouldRestartTimer);
  Q_INVOKABLE void selectNextTab(bool isForward);
  Q_INVOKABLE bool hasUnsavedChanges() const;
  Q_INVOKABLE void saveChanges();
  Q_INVOKABLE void discardChanges();
  Q_INVOKABLE void openSearchLayoutPopup();
  Q_INVOKABLE void closeSearchLayoutPopup();

  // For the root store, which keeps them in the settings.
  std::optional<std::string> activeTabId() const;
  std::optional<std::string> activeCamBarSpaceId() const;
  // The settings key of the session whose tabs the window shows: the one it was made with, until the
  // tabs of another session arrive.
  const std::string& userKey() const;

  // The saved-tab form of a tab map: cells fill the grid in order, big cells where "bigCells"
  // places them; a missing "id" gets a new braced UUID.
  static orvo::desktop::videowall::v1::types::Tab createTab(const QVariantMap& data);
  static QVariantMap tabToVariantMap(const orvo::desktop::videowall::v1::types::Tab& tab);

Q_SIGNALS:
  void modeChanged(QString value);
  void isFullscreenVideoChanged(bool value);
  void windowIdChanged(QString value);
  void searchLayoutStoreChanged(desktop::videowall::SearchLayoutStore* value);
  void isSidebarHiddenChanged();
  void tabDataChanged();
  void tabsChanged();
  void selectedTabIndexChanged(int index);
  void unsavedChangesAvailable();
  // activeTabId() or activeCamBarSpaceId() may have changed.
  void activeIdsChanged();
  void videoEdgesUpdated();
  void windowStateChanged();

private Q_SLOTS:
  void onTabChangesAvailable();
  void onTabsUpdated();
  void updateMultiSpaceWindowState();

private:
  void assignWindowState(WindowState::State state);
  void setWindowState(WindowState::State state);
  // keepsEditedTab: a tab deleted elsewhere stays listed while the user's unsaved edits of it are shown.
  void syncTabs(const std::optional<std::string>& id, bool keepsEditedTab = false);
  bool showsUnsavedEditsOf(const QString& id) const;
  bool isStored(const QString& id) const;
  void syncSlideshowsTabs();
  void updateTabs(const QVariantList& tabs);
  void updateTabData();
  void setTabData(const QVariantMap& data);
  void resetTabs();
  void onSlideshowModeChanged();
  void onSlideshowNext();
  void onTabStoreIdChanged();
  void onTabIndexSelected(const QString& tabId);

  Q_OBJECT_BINDABLE_PROPERTY(WindowStore, QString, _mode, &WindowStore::modeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WindowStore, bool, _isFullscreenVideo, false,
                                       &WindowStore::isFullscreenVideoChanged)
  Q_OBJECT_BINDABLE_PROPERTY(WindowStore, QString, _windowId, &WindowStore::windowIdChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(WindowStore, SearchLayoutStore*, _searchLayoutStore, nullptr,
                                       &WindowStore::searchLayoutStoreChanged)
  std::string _userKey;
  KeptTabOf _keptTabOf;
  ChannelPreviewService* _channelPreviewService;
  MultiSpaceCamBarStore* _camBarStore = nullptr;
  IToolbarStore* _toolbarStore = nullptr;
  ITabStore* _tabStore = nullptr;
  SlideshowStore* _slideshowStore = nullptr;
  TabsService& _tabsService;
  QSListModel _tabs;
  QVariantMap _tabData;
  int _selectedTabIndex = 0;
  QString _selectedTabId;
  QString _wallTabId;
  bool _isSidebarHidden = false;
  bool _lastUnsavedChanges = false;
  WindowState::State _windowState = WindowState::State::Loading;
  QMetaObject::Connection _firstTabsUpdate;
};

}  // namespace desktop::videowall
