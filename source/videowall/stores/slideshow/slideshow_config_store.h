/*
 * Defines what QML can read and call while a slideshow is edited. Filters, selection counts and
 * the loaded mark are stored here in bindable properties, whereas the frames, the lists to pick
 * from and all operations come from the derived class. Methods change the edited state, and
 * signals tell QML what to read again, some of them naming the one space or section concerned.
 * setSlideshow() supplies the slideshow against which tabsHasChanges() compares.
 */
#pragma once

#include "videowall/services/slideshow_service/slideshow_service.h"
#include "videowall/stores/cam_bar/i_spaces_cam_bar_store.h"
#include "videowall/stores/framework/abstract_store.h"

#include <QAbstractListModel>
#include <QProperty>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace desktop::videowall {

// The editor of one slideshow: its frames (layouts and single channels), the layouts and channels
// offered to pick from, and saving.
class SlideshowConfigStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QAbstractListModel* slideshowData READ getSlideshowData NOTIFY slideshowDataChanged)
  Q_PROPERTY(QVariantList layoutsToSelect READ getLayoutsToSelect NOTIFY layoutsToSelectChanged)
  Q_PROPERTY(QAbstractListModel* channelsToSelect READ getChannelsToSelect NOTIFY channelsToSelectChanged)
  Q_PROPERTY(bool tabsHasChanges READ tabsHasChanges NOTIFY tabsHasChangesChanged)
  Q_PROPERTY(desktop::videowall::ISpacesCamBarStore* spacesStore READ getSpacesStore CONSTANT)
  Q_PROPERTY(QString channelsFilter READ channelsFilter NOTIFY channelsFilterChanged BINDABLE bindableChannelsFilter FINAL)
  Q_PROPERTY(QString layoutsFilter READ layoutsFilter NOTIFY layoutsFilterChanged BINDABLE bindableLayoutsFilter FINAL)
  Q_PROPERTY(QString spacesFilter READ spacesFilter NOTIFY spacesFilterChanged BINDABLE bindableSpacesFilter FINAL)
  Q_PROPERTY(int channelsSelected READ channelsSelected NOTIFY channelsSelectedChanged BINDABLE bindableChannelsSelected
                 FINAL)
  Q_PROPERTY(int layoutsSelected READ layoutsSelected NOTIFY layoutsSelectedChanged BINDABLE bindableLayoutsSelected FINAL)
  Q_PROPERTY(int channelsLoaded READ channelsLoaded NOTIFY channelsLoadedChanged BINDABLE bindableChannelsLoaded FINAL)
  Q_PROPERTY(int activeSpaceChannelsSelected READ activeSpaceChannelsSelected NOTIFY activeSpaceChannelsSelectedChanged
                 BINDABLE bindableActiveSpaceChannelsSelected FINAL)

public:
  using AbstractStore::AbstractStore;

  // Reading the value inside a binding makes that binding depend on it, so a filter change reaches
  // code bound to this getter.
  QString channelsFilter() const { return _channelsFilter; }
  QBindable<QString> bindableChannelsFilter() { return &_channelsFilter; }
  QString layoutsFilter() const { return _layoutsFilter; }
  QBindable<QString> bindableLayoutsFilter() { return &_layoutsFilter; }
  QString spacesFilter() const { return _spacesFilter; }
  QBindable<QString> bindableSpacesFilter() { return &_spacesFilter; }
  // Frames that are not layouts.
  int channelsSelected() const { return _channelsSelected; }
  // Gives C++ code the property itself, to observe or to bind to, where the getter gives only the
  // current number.
  QBindable<int> bindableChannelsSelected() { return &_channelsSelected; }
  int layoutsSelected() const { return _layoutsSelected; }
  QBindable<int> bindableLayoutsSelected() { return &_layoutsSelected; }
  // 1 once the channel list of the selected space has been announced.
  int channelsLoaded() const { return _channelsLoaded; }
  QBindable<int> bindableChannelsLoaded() { return &_channelsLoaded; }
  // Channel frames of the selected space.
  int activeSpaceChannelsSelected() const { return _activeSpaceChannelsSelected; }
  QBindable<int> bindableActiveSpaceChannelsSelected() { return &_activeSpaceChannelsSelected; }

  Q_INVOKABLE virtual void addTab(const QVariantMap& newData) = 0;
  // Takes the id of a frame as text, whereas addTab() gets a whole map of data whose keys the
  // implementing class defines.
  Q_INVOKABLE virtual void removeTab(const QString& id) = 0;
  Q_INVOKABLE virtual void applyTabs() = 0;
  Q_INVOKABLE virtual void discardTabChanges() = 0;
  Q_INVOKABLE virtual void discardChannelsChanges() = 0;
  // The saved slideshow's id; empty when nothing was saved.
  Q_INVOKABLE virtual QString saveSlideshow(const QVariantMap& data) = 0;
  // The sequence of frames differs from the slideshow's as it was set.
  Q_INVOKABLE virtual bool tabsHasChanges() const = 0;
  // A preview subscription that the caller (QML) owns.
  Q_INVOKABLE virtual QObject* subscribeToPreview(QString edgeID, QString channelGUID, QString spaceId) const = 0;
  // Returns a model whose rows announce their own changes. channelsToSelectChanged() is the
  // notification for the property itself, such as when another model is returned.
  virtual QAbstractListModel* getChannelsToSelect() = 0;
  // Returns the list by value, so QML holds a copy: any change to the layouts on offer shows only
  // after layoutsToSelectChanged().
  virtual QVariantList getLayoutsToSelect() const = 0;
  Q_INVOKABLE virtual void selectSpace(const QString& spaceId) = 0;
  // The three filter properties declare no WRITE accessor, so their text is changed through these
  // methods. The implementing class both stores the value and can rebuild the lists that depend on
  // it.
  Q_INVOKABLE virtual void setLayoutsFilter(const QString& filter) = 0;
  Q_INVOKABLE virtual void setChannelsFilter(const QString& filter) = 0;
  Q_INVOKABLE virtual void setSpacesFilter(const QString& filter) = 0;
  // The result of a method call is not refreshed by a property notification.
  // channelsInSpaceChanged() carries the id of the space whose number should be asked for again.
  Q_INVOKABLE virtual int channelsInSpace(const QString& spaceId) const = 0;
  // Also a plain call: sectionSelectionChanged() names the section to ask about again, so the
  // others need not be evaluated.
  Q_INVOKABLE virtual bool isSectionFullyChecked(const QString& sectionName) const = 0;
  // Needs the space as well as the section name, since the name by itself does not say which space
  // is meant.
  Q_INVOKABLE virtual void toggleSectionSelection(const QString& sectionName, const QString& spaceId) = 0;
  Q_INVOKABLE virtual void toggleChannelSelection(const QString& channelId, const QString& spaceId) = 0;
  virtual QString slideshowId() const = 0;
  virtual QAbstractListModel* getSlideshowData() = 0;
  // The property built on it is CONSTANT, so the implementing class must return the same object
  // throughout its lifetime.
  virtual ISpacesCamBarStore* getSpacesStore() const = 0;
  // Loads the slideshow to edit.
  virtual void setSlideshow(const SlideshowService::Slideshow& slideshow) = 0;

Q_SIGNALS:
  void channelsFilterChanged(QString value);
  void layoutsFilterChanged(QString value);
  void spacesFilterChanged(QString value);
  void channelsSelectedChanged(int value);
  void layoutsSelectedChanged(int value);
  void channelsLoadedChanged(int value);
  void activeSpaceChannelsSelectedChanged(int value);
  // No stored property stands behind this signal, so the implementing class emits it when the
  // answer of tabsHasChanges() turns.
  void tabsHasChangesChanged(bool value);
  void slideshowDataChanged();
  void channelsToSelectChanged();
  void layoutsToSelectChanged();
  // The slideshow with that id is to be opened on the wall.
  void slideshowChanged(QString id);
  void channelsInSpaceChanged(QString spaceId);
  void sectionSelectionChanged(QString sectionName);

protected:
  // Protected, so derived classes write these values directly; the assignment alone emits the
  // signal with the new value, and only if it differs from the old one. The counters start at 0,
  // which for _channelsLoaded means that no channel list has been announced yet.
  Q_OBJECT_BINDABLE_PROPERTY(SlideshowConfigStore, QString, _channelsFilter,
                             &SlideshowConfigStore::channelsFilterChanged)
  Q_OBJECT_BINDABLE_PROPERTY(SlideshowConfigStore, QString, _layoutsFilter, &SlideshowConfigStore::layoutsFilterChanged)
  Q_OBJECT_BINDABLE_PROPERTY(SlideshowConfigStore, QString, _spacesFilter, &SlideshowConfigStore::spacesFilterChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SlideshowConfigStore, int, _channelsSelected, 0,
                                       &SlideshowConfigStore::channelsSelectedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SlideshowConfigStore, int, _layoutsSelected, 0,
                                       &SlideshowConfigStore::layoutsSelectedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SlideshowConfigStore, int, _channelsLoaded, 0,
                                       &SlideshowConfigStore::channelsLoadedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(SlideshowConfigStore, int, _activeSpaceChannelsSelected, 0,
                                       &SlideshowConfigStore::activeSpaceChannelsSelectedChanged)
};

}  // namespace desktop::videowall
