/*
 * Gives the access-request popup its bindable state and the interface a subclass must implement.
 * Rights, durations and progress flags are plain stored values that announce their own changes,
 * with no rule in the setters linking one to another. The camera selection is different: this
 * class stores none of it, so the subclass computes the count, the comparison and the full rooms,
 * and emits their signals itself. Control runs from init(), which lists the cameras, through
 * picking and then saving or discarding the picks, to sendRequest(), whose end is announced by
 * closeAccessRequestPopup().
 */
#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QAbstractItemModel>
#include <QBindable>
#include <QObjectBindableProperty>
#include <QString>
#include <QVariantList>

#include <string>

namespace desktop::videowall {

// The popup in which a user asks a space's managers for access, as QML sees it: the requested
// rights, the cameras of the space grouped by room and which of them are picked. The property values
// live here; the implementation lists the cameras and sends the request.
class RequestAccessInSpaceStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(bool accessSpace READ accessSpace WRITE setAccessSpace
                 NOTIFY accessSpaceChanged BINDABLE bindableAccessSpace FINAL)
  Q_PROPERTY(bool accessLive READ accessLive WRITE setAccessLive
                 NOTIFY accessLiveChanged BINDABLE bindableAccessLive FINAL)
  Q_PROPERTY(bool isAccessLiveToggleEnabled READ isAccessLiveToggleEnabled WRITE setIsAccessLiveToggleEnabled
                 NOTIFY isAccessLiveToggleEnabledChanged BINDABLE bindableIsAccessLiveToggleEnabled FINAL)
  Q_PROPERTY(bool accessArchive READ accessArchive WRITE setAccessArchive
                 NOTIFY accessArchiveChanged BINDABLE bindableAccessArchive FINAL)
  Q_PROPERTY(bool accessArchiveExport READ accessArchiveExport WRITE setAccessArchiveExport
                 NOTIFY accessArchiveExportChanged BINDABLE bindableAccessArchiveExport FINAL)
  Q_PROPERTY(bool accessSound READ accessSound WRITE setAccessSound
                 NOTIFY accessSoundChanged BINDABLE bindableAccessSound FINAL)
  Q_PROPERTY(bool accessPtz READ accessPtz WRITE setAccessPtz NOTIFY accessPtzChanged BINDABLE bindableAccessPtz FINAL)
  Q_PROPERTY(bool roleHasAccessToLive READ roleHasAccessToLive WRITE setRoleHasAccessToLive
                 NOTIFY roleHasAccessToLiveChanged BINDABLE bindableRoleHasAccessToLive FINAL)
  Q_PROPERTY(bool roleHasAccessToArchive READ roleHasAccessToArchive WRITE setRoleHasAccessToArchive
                 NOTIFY roleHasAccessToArchiveChanged BINDABLE bindableRoleHasAccessToArchive FINAL)
  Q_PROPERTY(bool roleHasAccessToSound READ roleHasAccessToSound WRITE setRoleHasAccessToSound
                 NOTIFY roleHasAccessToSoundChanged BINDABLE bindableRoleHasAccessToSound FINAL)
  Q_PROPERTY(bool roleHasAccessToPtz READ roleHasAccessToPtz WRITE setRoleHasAccessToPtz
                 NOTIFY roleHasAccessToPtzChanged BINDABLE bindableRoleHasAccessToPtz FINAL)
  Q_PROPERTY(bool roleHasAccessToArchiveExport READ roleHasAccessToArchiveExport WRITE setRoleHasAccessToArchiveExport
                 NOTIFY roleHasAccessToArchiveExportChanged BINDABLE bindableRoleHasAccessToArchiveExport FINAL)
  Q_PROPERTY(bool roleHasSpacePermanentAccess READ roleHasSpacePermanentAccess WRITE setRoleHasSpacePermanentAccess
                 NOTIFY roleHasSpacePermanentAccessChanged BINDABLE bindableRoleHasSpacePermanentAccess FINAL)
  Q_PROPERTY(bool isPrivacyManagerAbsent READ isPrivacyManagerAbsent WRITE setIsPrivacyManagerAbsent
                 NOTIFY isPrivacyManagerAbsentChanged BINDABLE bindableIsPrivacyManagerAbsent FINAL)
  Q_PROPERTY(int spaceAccessDuration READ spaceAccessDuration WRITE setSpaceAccessDuration
                 NOTIFY spaceAccessDurationChanged BINDABLE bindableSpaceAccessDuration FINAL)
  Q_PROPERTY(int camerasAccessDuration READ camerasAccessDuration WRITE setCamerasAccessDuration
                 NOTIFY camerasAccessDurationChanged BINDABLE bindableCamerasAccessDuration FINAL)
  Q_PROPERTY(bool isLoading READ isLoading WRITE setIsLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading FINAL)
  Q_PROPERTY(bool isRequestInProgress READ isRequestInProgress NOTIFY isRequestInProgressChanged
                 BINDABLE bindableIsRequestInProgress FINAL)
  Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged BINDABLE bindableFilter FINAL)
  Q_PROPERTY(QAbstractItemModel* channels READ getChannels CONSTANT)
  Q_PROPERTY(int selectedCamerasAmount READ getSelectedCamerasAmount NOTIFY selectedCamerasAmountChanged)
  Q_PROPERTY(bool areSelectedCamerasDifferent READ compareSelectedCameras NOTIFY selectedCamerasChanged)
  Q_PROPERTY(QVariantList fullySelectedSections READ getFullySelectedSections NOTIFY fullySelectedSectionsChanged)

public:
  // Sets isLoading to true; whoever fills the camera list has to set it back to false, as nothing
  // in this class does.
  explicit RequestAccessInSpaceStore(AbstractStore* parent);

  // This trio repeats for the values below. Reading through value() inside a binding records a
  // dependency, so the binding is evaluated again when the value changes. setValue() removes a
  // binding set on the property and sends no signal when the value is the same.
  bool accessSpace() const { return _accessSpace.value(); }
  void setAccessSpace(bool value) { _accessSpace.setValue(value); }
  QBindable<bool> bindableAccessSpace() { return &_accessSpace; }

  // Holds what is being asked for; roleHasAccessToLive is stored apart, and writing one leaves the
  // other as it was.
  bool accessLive() const { return _accessLive.value(); }
  void setAccessLive(bool value) { _accessLive.setValue(value); }
  QBindable<bool> bindableAccessLive() { return &_accessLive; }

  // Describes the switch, not the right: accessLive can still be written while this is false,
  // because its setter does not look here.
  bool isAccessLiveToggleEnabled() const { return _isAccessLiveToggleEnabled.value(); }
  void setIsAccessLiveToggleEnabled(bool value) { _isAccessLiveToggleEnabled.setValue(value); }
  QBindable<bool> bindableIsAccessLiveToggleEnabled() { return &_isAccessLiveToggleEnabled; }

  // Separate from accessArchiveExport: turning this off leaves the export request on unless the
  // caller turns that off too.
  bool accessArchive() const { return _accessArchive.value(); }
  void setAccessArchive(bool value) { _accessArchive.setValue(value); }
  QBindable<bool> bindableAccessArchive() { return &_accessArchive; }

  bool accessArchiveExport() const { return _accessArchiveExport.value(); }
  void setAccessArchiveExport(bool value) { _accessArchiveExport.setValue(value); }
  QBindable<bool> bindableAccessArchiveExport() { return &_accessArchiveExport; }

  bool accessSound() const { return _accessSound.value(); }
  void setAccessSound(bool value) { _accessSound.setValue(value); }
  QBindable<bool> bindableAccessSound() { return &_accessSound; }

  bool accessPtz() const { return _accessPtz.value(); }
  void setAccessPtz(bool value) { _accessPtz.setValue(value); }
  QBindable<bool> bindableAccessPtz() { return &_accessPtz; }

  // The roleHas values are inputs to the popup: nothing in this class derives them, and they start
  // as false until they are written.
  bool roleHasAccessToLive() const { return _roleHasAccessToLive.value(); }
  void setRoleHasAccessToLive(bool value) { _roleHasAccessToLive.setValue(value); }
  QBindable<bool> bindableRoleHasAccessToLive() { return &_roleHasAccessToLive; }

  bool roleHasAccessToArchive() const { return _roleHasAccessToArchive.value(); }
  void setRoleHasAccessToArchive(bool value) { _roleHasAccessToArchive.setValue(value); }
  QBindable<bool> bindableRoleHasAccessToArchive() { return &_roleHasAccessToArchive; }

  bool roleHasAccessToSound() const { return _roleHasAccessToSound.value(); }
  void setRoleHasAccessToSound(bool value) { _roleHasAccessToSound.setValue(value); }
  QBindable<bool> bindableRoleHasAccessToSound() { return &_roleHasAccessToSound; }

  bool roleHasAccessToPtz() const { return _roleHasAccessToPtz.value(); }
  void setRoleHasAccessToPtz(bool value) { _roleHasAccessToPtz.setValue(value); }
  QBindable<bool> bindableRoleHasAccessToPtz() { return &_roleHasAccessToPtz; }

  bool roleHasAccessToArchiveExport() const { return _roleHasAccessToArchiveExport.value(); }
  void setRoleHasAccessToArchiveExport(bool value) { _roleHasAccessToArchiveExport.setValue(value); }
  QBindable<bool> bindableRoleHasAccessToArchiveExport() { return &_roleHasAccessToArchiveExport; }

  // A flag of its own, not a special value of spaceAccessDuration; the two can be written in
  // either order.
  bool roleHasSpacePermanentAccess() const { return _roleHasSpacePermanentAccess.value(); }
  void setRoleHasSpacePermanentAccess(bool value) { _roleHasSpacePermanentAccess.setValue(value); }
  QBindable<bool> bindableRoleHasSpacePermanentAccess() { return &_roleHasSpacePermanentAccess; }

  // Phrased as a negative: the starting false means that a manager is taken to be present until
  // this is set to true.
  bool isPrivacyManagerAbsent() const { return _isPrivacyManagerAbsent.value(); }
  void setIsPrivacyManagerAbsent(bool value) { _isPrivacyManagerAbsent.setValue(value); }
  QBindable<bool> bindableIsPrivacyManagerAbsent() { return &_isPrivacyManagerAbsent; }

  // The number is stored as given, with no range check, and starts as 0. It is kept apart from
  // camerasAccessDuration, so access to the space and to its cameras can be asked for with
  // different lengths.
  int spaceAccessDuration() const { return _spaceAccessDuration.value(); }
  void setSpaceAccessDuration(int value) { _spaceAccessDuration.setValue(value); }
  QBindable<int> bindableSpaceAccessDuration() { return &_spaceAccessDuration; }

  int camerasAccessDuration() const { return _camerasAccessDuration.value(); }
  void setCamerasAccessDuration(int value) { _camerasAccessDuration.setValue(value); }
  QBindable<int> bindableCamerasAccessDuration() { return &_camerasAccessDuration; }

  // Starts as true through the constructor, not through the property's declaration, so a fresh
  // object already reports loading.
  bool isLoading() const { return _isLoading.value(); }
  void setIsLoading(bool value) { _isLoading.setValue(value); }
  QBindable<bool> bindableIsLoading() { return &_isLoading; }

  // True from sendRequest() until the answer is in: the popup's send button waits for it.
  bool isRequestInProgress() const { return _isRequestInProgress.value(); }
  // The property has no WRITE and the setter is protected, so QML follows this flag but cannot
  // assign it.
  QBindable<bool> bindableIsRequestInProgress() { return &_isRequestInProgress; }

  // Narrows the list shown and not the selection: a camera that the filter hides can still be
  // picked, as sectionCamerasSelection() reaches hidden ones too.
  QString filter() const { return _filter.value(); }
  void setFilter(const QString& value) { _filter.setValue(value); }
  QBindable<QString> bindableFilter() { return &_filter; }

  // The cameras as the popup lists them, filtered by name.
  virtual QAbstractItemModel* getChannels() = 0;
  // Lists the space's cameras and preselects the player's own camera once they are known.
  virtual void init(const QString& windowId, const std::string& spaceId, const QString& edgeId,
                    const QString& channelGuid) = 0;
  // QML bindings keep the last number until selectedCamerasAmountChanged arrives, so an
  // implementation emits that signal whenever the count moves, including on preselection, discard
  // and whole-room picks.
  virtual int getSelectedCamerasAmount() const = 0;
  // Whether the selection differs from the one saved when the camera picker opened.
  virtual bool compareSelectedCameras() const = 0;
  // The rooms all of whose cameras are picked, in no particular order.
  virtual QVariantList getFullySelectedSections() const = 0;
  // Toggles the camera at that row of the filtered list.
  Q_INVOKABLE virtual void selectCamera(int proxyIndex) = 0;
  // Makes the current picks the reference for the two neighbouring calls. With A and B saved,
  // picking C makes compareSelectedCameras() true; discardRecentlySelectedCameras() returns to A
  // and B, and the comparison is false again.
  Q_INVOKABLE virtual void saveSelectedCameras() = 0;
  // Restores the saved selection and clears the filter.
  Q_INVOKABLE virtual void discardRecentlySelectedCameras() = 0;
  // Picks or unpicks every camera of a room, shown by the filter or not.
  Q_INVOKABLE virtual void sectionCamerasSelection(const QString& section, bool select) = 0;
  // A new preview of that camera; the caller owns it.
  Q_INVOKABLE virtual QObject* subscribeToPreview(QString edgeID, QString channelGUID) const = 0;
  // Ends with closeAccessRequestPopup, whatever the outcome.
  Q_INVOKABLE virtual void sendRequest() = 0;

Q_SIGNALS:
  // The signals that carry a value are sent by the stored properties when that value changes;
  // emitting one by hand would announce a change that did not happen.
  void accessSpaceChanged(bool value);
  void accessLiveChanged(bool value);
  void isAccessLiveToggleEnabledChanged(bool value);
  void accessArchiveChanged(bool value);
  void accessArchiveExportChanged(bool value);
  void accessSoundChanged(bool value);
  void accessPtzChanged(bool value);
  void roleHasAccessToLiveChanged(bool value);
  void roleHasAccessToArchiveChanged(bool value);
  void roleHasAccessToSoundChanged(bool value);
  void roleHasAccessToPtzChanged(bool value);
  void roleHasAccessToArchiveExportChanged(bool value);
  void roleHasSpacePermanentAccessChanged(bool value);
  void isPrivacyManagerAbsentChanged(bool value);
  void spaceAccessDurationChanged(int value);
  void camerasAccessDurationChanged(int value);
  void isLoadingChanged(bool value);
  void isRequestInProgressChanged(bool value);
  void filterChanged(QString value);
  // This and the next two carry no value, so receivers call the matching getter. The subclass
  // emits them, since the base has no stored selection to watch.
  void selectedCamerasAmountChanged();
  // Needed beside the count signal: swapping camera A for camera B leaves the amount at 1 but
  // changes the set, and with it possibly the answer of compareSelectedCameras().
  void selectedCamerasChanged();
  // In a room of three cameras, picking the third adds the room to the list and unpicking one
  // takes it out again; picks that leave the set of full rooms unchanged need no signal.
  void fullySelectedSectionsChanged();
  // Not tied to a property: it asks the view to close the popup, after a failed request as well as
  // after a successful one.
  void closeAccessRequestPopup();

private:
  // The macro places a member that finds its owner by its offset inside the class, so the class
  // name given must be the enclosing one and the property cannot be moved to another object.
  // Without an initial value it starts as false or 0, and the named signal is called with the new
  // value after a change.
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _accessSpace,
                             &RequestAccessInSpaceStore::accessSpaceChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _accessLive,
                             &RequestAccessInSpaceStore::accessLiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _isAccessLiveToggleEnabled,
                             &RequestAccessInSpaceStore::isAccessLiveToggleEnabledChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _accessArchive,
                             &RequestAccessInSpaceStore::accessArchiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _accessArchiveExport,
                             &RequestAccessInSpaceStore::accessArchiveExportChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _accessSound,
                             &RequestAccessInSpaceStore::accessSoundChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _accessPtz, &RequestAccessInSpaceStore::accessPtzChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _roleHasAccessToLive,
                             &RequestAccessInSpaceStore::roleHasAccessToLiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _roleHasAccessToArchive,
                             &RequestAccessInSpaceStore::roleHasAccessToArchiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _roleHasAccessToSound,
                             &RequestAccessInSpaceStore::roleHasAccessToSoundChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _roleHasAccessToPtz,
                             &RequestAccessInSpaceStore::roleHasAccessToPtzChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _roleHasAccessToArchiveExport,
                             &RequestAccessInSpaceStore::roleHasAccessToArchiveExportChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _roleHasSpacePermanentAccess,
                             &RequestAccessInSpaceStore::roleHasSpacePermanentAccessChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _isPrivacyManagerAbsent,
                             &RequestAccessInSpaceStore::isPrivacyManagerAbsentChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, int, _spaceAccessDuration,
                             &RequestAccessInSpaceStore::spaceAccessDurationChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, int, _camerasAccessDuration,
                             &RequestAccessInSpaceStore::camerasAccessDurationChanged)
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, bool, _isLoading, &RequestAccessInSpaceStore::isLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(RequestAccessInSpaceStore, bool, _isRequestInProgress, false,
                                       &RequestAccessInSpaceStore::isRequestInProgressChanged)

protected:
  // Protected, so the subclass that sends the request is what raises and lowers the flag. It has
  // to be lowered on failure too, or the send button stays waiting.
  void setIsRequestInProgress(bool value) { _isRequestInProgress.setValue(value); }

private:
  // The access specifier is repeated because the protected section above would otherwise expose
  // _filter to subclasses, which go through setFilter() instead. The text starts out empty.
  Q_OBJECT_BINDABLE_PROPERTY(RequestAccessInSpaceStore, QString, _filter, &RequestAccessInSpaceStore::filterChanged)
};

}  // namespace desktop::videowall
