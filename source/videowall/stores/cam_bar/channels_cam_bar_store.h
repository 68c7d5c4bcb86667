/*
 * Gives QML one face for the camera bar's channels: the model, its filter and grouping, and the
 * actions on its sections. Most of the state sits in bindable properties, which emit their signals
 * themselves on a change, so those setters are bare assignments. The filter, the grouping mode and
 * channelsNotFound have no such property behind them, and whoever changes them must emit. A
 * subclass supplies the model and the actions and writes the state that QML may only read, such as
 * showingZombies.
 */
#pragma once

#include "videowall/stores/cam_bar/channels_grouping_mode_class.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/wall/video_wall_cell.h"

#include <QAbstractItemModel>
#include <QList>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QStringList>

namespace desktop::videowall {

// The channels of the space open in the camera bar, in sections by the grouping mode.
class ChannelsCamBarStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(QAbstractItemModel* channels READ getChannels CONSTANT)
  Q_PROPERTY(desktop::videowall::ChannelsGroupingModeClass::GroupingMode groupingMode READ groupingMode WRITE
                 setGroupingMode NOTIFY groupingModeChanged)
  Q_PROPERTY(bool channelsNotFound READ isChannelsNotFound NOTIFY channelsNotFoundChanged)
  Q_PROPERTY(QStringList channelsInGrid READ channelsInGrid WRITE setChannelsInGrid NOTIFY channelsInGridChanged
                 BINDABLE bindableChannelsInGrid FINAL)
  // QML reads these two as arrays: a list of the enumeration's values and the section names as a
  // string list (QML has no set type).
  Q_PROPERTY(QList<int> availableGroupingModes READ availableGroupingModeValues WRITE setAvailableGroupingModeValues
                 NOTIFY availableGroupingModesChanged FINAL)
  Q_PROPERTY(QStringList hiddenSections READ hiddenSectionList WRITE setHiddenSectionList NOTIFY hiddenSectionsChanged
                 FINAL)
  Q_PROPERTY(QString standaloneCamerasSectionName READ standaloneCamerasSectionName WRITE
                 setStandaloneCamerasSectionName NOTIFY standaloneCamerasSectionNameChanged BINDABLE
                     bindableStandaloneCamerasSectionName FINAL)
  Q_PROPERTY(bool zombiesAvailable READ zombiesAvailable NOTIFY zombiesAvailableChanged BINDABLE bindableZombiesAvailable
                 FINAL)
  Q_PROPERTY(bool showingZombies READ showingZombies NOTIFY showingZombiesChanged BINDABLE bindableShowingZombies FINAL)
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading FINAL)

public:
  using GroupingMode = ChannelsGroupingModeClass::GroupingMode;

  using AbstractStore::AbstractStore;

  QString filter() const { return _filter; }
  // Stores the text; filterChanged() only when it differs.
  void setFilter(const QString& value);

  QStringList channelsInGrid() const { return _channelsInGrid; }
  // An assignment here removes a binding set on the property, and a list equal to the stored one
  // emits nothing.
  void setChannelsInGrid(const QStringList& value) { _channelsInGrid = value; }
  // Lets C++ code bind the list to other properties, after which it follows them without calls to
  // the setter.
  QBindable<QStringList> bindableChannelsInGrid() { return &_channelsInGrid; }

  // The enumeration's own type is for C++ callers; the QML property of the same name goes through
  // the integer versions below.
  QList<GroupingMode> availableGroupingModes() const { return _availableGroupingModes; }
  void setAvailableGroupingModes(const QList<GroupingMode>& value) { _availableGroupingModes = value; }
  QBindable<QList<GroupingMode>> bindableAvailableGroupingModes() { return &_availableGroupingModes; }
  QList<int> availableGroupingModeValues() const;
  // The numbers are cast as they stand, so callers must pass values of GroupingMode.
  void setAvailableGroupingModeValues(const QList<int>& values);

  QSet<QString> hiddenSections() const { return _hiddenSections; }
  void setHiddenSections(const QSet<QString>& value) { _hiddenSections = value; }
  QBindable<QSet<QString>> bindableHiddenSections() { return &_hiddenSections; }
  // A set keeps no order, so the names may come back in another order than they were given.
  QStringList hiddenSectionList() const { return _hiddenSections.value().values(); }
  // Repeated names fold into one and order does not count: B, A, A stored over a set of A and B is
  // an equal set, and no signal goes out.
  void setHiddenSectionList(const QStringList& value) { _hiddenSections = QSet<QString>(value.begin(), value.end()); }

  QString standaloneCamerasSectionName() const { return _standaloneCamerasSectionName; }
  void setStandaloneCamerasSectionName(const QString& value) { _standaloneCamerasSectionName = value; }
  QBindable<QString> bindableStandaloneCamerasSectionName() { return &_standaloneCamerasSectionName; }

  // Neither zombie flag has a setter or a WRITE: a subclass assigns the protected field, and that
  // sends the signal.
  bool zombiesAvailable() const { return _zombiesAvailable; }
  QBindable<bool> bindableZombiesAvailable() { return &_zombiesAvailable; }
  bool showingZombies() const { return _showingZombies; }
  QBindable<bool> bindableShowingZombies() { return &_showingZombies; }

  bool isLoading() const { return _isLoading; }
  // Unlike the zombie flags, this one may also be set from outside and from QML.
  void setIsLoading(bool value) { _isLoading = value; }
  QBindable<bool> bindableIsLoading() { return &_isLoading; }

  // Must return the same model every time: the property is CONSTANT, so QML would not learn of a
  // replacement.
  virtual QAbstractItemModel* getChannels() = 0;
  // Answered by the subclass, which must also emit channelsNotFoundChanged(), or bindings keep the
  // old answer.
  virtual bool isChannelsNotFound() = 0;
  // A new preview subscription of one channel of this space, without a parent: QML owns it.
  Q_INVOKABLE virtual QObject* subscribeToPreview(QString edgeID, QString channelGUID) const = 0;
  // The QML engine takes over a returned object that has no parent, while one with a parent stays
  // with it; the implementation's choice of parent therefore settles who deletes the player store.
  Q_INVOKABLE virtual QObject* createPlayerStore(QString edgeID, QString channelGUID) = 0;
  // Shows (true) or removes (false) the closed-hand drag cursor; calls come in pairs.
  Q_INVOKABLE virtual void setDragCursor(bool v) = 0;
  // QML cannot assign showingZombies, so it asks for the change through this call.
  Q_INVOKABLE virtual void toggleZombies() = 0;
  Q_INVOKABLE virtual void setSectionState(QString section, bool collapse) = 0;
  Q_INVOKABLE virtual void collapseAllSections() = 0;
  Q_INVOKABLE virtual void expandAllSections() = 0;
  // Emits addSectionToWallRequested with the cells of the section's rows.
  Q_INVOKABLE virtual void addSectionToGrid(QString sectionName) = 0;
  // The space is neither a property nor invokable: it is read and set from C++, and QML can only
  // listen to spaceIdChanged().
  virtual QString spaceId() const = 0;
  virtual void setSpaceId(QString id) = 0;
  // The WRITE side of groupingMode. No bindable property stands behind it, so implementations emit
  // groupingModeChanged() themselves.
  virtual void setGroupingMode(desktop::videowall::ChannelsGroupingModeClass::GroupingMode mode) = 0;
  virtual GroupingMode groupingMode() const = 0;

Q_SIGNALS:
  // A signal tied to a bindable property takes either no argument or the new value in the
  // property's type, so these signatures must match the fields below.
  void channelsInGridChanged(QStringList value);
  // Carries enumeration values although the property gives integers; a QML binding rereads the
  // property and so still gets the integers. The hidden sections differ in the same way, a set
  // here and a string list there.
  void availableGroupingModesChanged(QList<desktop::videowall::ChannelsGroupingModeClass::GroupingMode> value);
  void hiddenSectionsChanged(QSet<QString> value);
  void standaloneCamerasSectionNameChanged(QString value);
  void zombiesAvailableChanged(bool value);
  void showingZombiesChanged(bool value);
  void isLoadingChanged(bool value);
  // There is no getter for the name in this class, so listeners have to take it from the argument.
  void spaceNameChanged(QString spaceName);
  // Loading the channels failed.
  void errorOccurred();
  void spaceIdChanged(QString spaceId);
  void filterChanged();
  void channelsNotFoundChanged();
  void groupingModeChanged();
  // The cells of a whole section, to be added to the grid.
  void addSectionToWallRequested(QList<desktop::videowall::VideoWallCell> cells);

protected:
  // Each macro ties a field to its signal, which goes out when a different value is stored. The
  // fields are protected so that subclasses can assign or bind them directly.
  Q_OBJECT_BINDABLE_PROPERTY(ChannelsCamBarStore, QStringList, _channelsInGrid,
                             &ChannelsCamBarStore::channelsInGridChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ChannelsCamBarStore, QList<GroupingMode>, _availableGroupingModes,
                             &ChannelsCamBarStore::availableGroupingModesChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ChannelsCamBarStore, QSet<QString>, _hiddenSections,
                             &ChannelsCamBarStore::hiddenSectionsChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ChannelsCamBarStore, QString, _standaloneCamerasSectionName,
                             &ChannelsCamBarStore::standaloneCamerasSectionNameChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ChannelsCamBarStore, bool, _zombiesAvailable, false,
                                       &ChannelsCamBarStore::zombiesAvailableChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ChannelsCamBarStore, bool, _showingZombies, false,
                                       &ChannelsCamBarStore::showingZombiesChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ChannelsCamBarStore, bool, _isLoading, false,
                                       &ChannelsCamBarStore::isLoadingChanged)

private:
  // Private, unlike the fields above: a subclass can change it only through setFilter(), so no
  // change goes without filterChanged().
  QString _filter;
};

}  // namespace desktop::videowall
