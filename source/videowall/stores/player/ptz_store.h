/*
 * Declares the interface between the PTZ bar and the code that drives a camera channel. State is
 * offered to QML as bindable flags that announce their own changes, while the commands, the filter
 * and the preset list are pure virtual and belong to a derived class. That class receives the
 * channel and its capability bits through init. By the numbering given there, a value of 38 has
 * bits 1, 2 and 5 set: pan/tilt, zoom and presets.
 */
#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QAbstractListModel>
#include <QProperty>
#include <QString>

#include <bitset>
#include <string>

namespace desktop::videowall {

// The PTZ bar of one player cell: what the channel can do, its presets as a filtered list, and the
// movement, preset and home commands. The player store makes one while the cell is in PTZ mode.
class PtzStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(bool canZoom READ canZoom WRITE setCanZoom NOTIFY canZoomChanged BINDABLE bindableCanZoom FINAL)
  Q_PROPERTY(bool canFocus READ canFocus WRITE setCanFocus NOTIFY canFocusChanged BINDABLE bindableCanFocus FINAL)
  Q_PROPERTY(bool canPantilt READ canPantilt WRITE setCanPantilt NOTIFY canPantiltChanged BINDABLE bindableCanPantilt FINAL)
  Q_PROPERTY(bool canIris READ canIris WRITE setCanIris NOTIFY canIrisChanged BINDABLE bindableCanIris FINAL)
  Q_PROPERTY(bool canAutoFocus READ canAutoFocus WRITE setCanAutoFocus NOTIFY canAutoFocusChanged BINDABLE bindableCanAutoFocus FINAL)
  Q_PROPERTY(bool havePresets READ havePresets WRITE setHavePresets NOTIFY havePresetsChanged BINDABLE bindableHavePresets FINAL)
  Q_PROPERTY(bool haveHomePosition READ haveHomePosition WRITE setHaveHomePosition NOTIFY haveHomePositionChanged BINDABLE bindableHaveHomePosition FINAL)
  Q_PROPERTY(bool arePresetsLoading READ arePresetsLoading WRITE setArePresetsLoading NOTIFY arePresetsLoadingChanged BINDABLE bindableArePresetsLoading FINAL)
  Q_PROPERTY(bool isOperationInProgress READ isOperationInProgress WRITE setIsOperationInProgress NOTIFY isOperationInProgressChanged BINDABLE bindableIsOperationInProgress FINAL)
  Q_PROPERTY(QString filter READ getFilter WRITE setFilter NOTIFY filterChanged)
  Q_PROPERTY(QAbstractListModel* presets READ getPresets CONSTANT)

public:
  using AbstractStore::AbstractStore;

  virtual QString getFilter() const = 0;
  // The filter is not a bindable property, so an implementation has to store it and emit
  // filterChanged itself.
  virtual void setFilter(QString filter) = 0;
  // Exposed as CONSTANT, so QML does not expect the pointer to change: return the same model for
  // the store's whole life and report filtering through the model's own signals.
  virtual QAbstractListModel* getPresets() = 0;
  // Capabilities: bit 1 pan/tilt, 2 zoom, 3 focus, 4 home position, 5 presets.
  virtual void init(const std::string& spaceLocator, const std::string& videoEdgeId, const std::string& channelId,
                    const QString& windowId, std::bitset<6> capabilities, int presetsLimit) = 0;
  // This and the commands below return nothing, so a caller learns no outcome from the call
  // itself. Q_INVOKABLE makes them callable from QML.
  Q_INVOKABLE virtual void pantilt(int speedX, int speedY) = 0;
  Q_INVOKABLE virtual void focus(int speed) = 0;
  Q_INVOKABLE virtual void zoom(int speed) = 0;
  // Takes no argument, so a caller cannot choose which movement it ends.
  Q_INVOKABLE virtual void stop() = 0;
  Q_INVOKABLE virtual void triggerAutoFocus() = 0;
  Q_INVOKABLE virtual void removePreset(QString presetId, QString presetName) = 0;
  // Takes only a name, as there is no id yet; the commands for existing presets take both.
  Q_INVOKABLE virtual void addPreset(QString presetName) = 0;
  Q_INVOKABLE virtual void goToPreset(QString presetId, QString presetName) = 0;
  Q_INVOKABLE virtual void savePreset(QString presetId, QString presetName) = 0;
  Q_INVOKABLE virtual void goHome() = 0;
  Q_INVOKABLE virtual void saveHome() = 0;
  // False the first time ever (the onboarding is then shown), true afterwards.
  Q_INVOKABLE virtual bool hideOnboarding() = 0;
  // Being const and separate from addPreset, it only hands a name to the caller, who passes it on.
  Q_INVOKABLE virtual QString createPresetName() const = 0;

  // The flags are plain members with public setters, also writable from QML, and none checks a
  // value against the capabilities given to init. Iris and auto focus have no bit in the list
  // there.
  bool canZoom() const;
  void setCanZoom(bool value);
  QBindable<bool> bindableCanZoom();
  bool canFocus() const;
  void setCanFocus(bool value);
  QBindable<bool> bindableCanFocus();
  bool canPantilt() const;
  void setCanPantilt(bool value);
  QBindable<bool> bindableCanPantilt();
  bool canIris() const;
  void setCanIris(bool value);
  QBindable<bool> bindableCanIris();
  bool canAutoFocus() const;
  void setCanAutoFocus(bool value);
  QBindable<bool> bindableCanAutoFocus();
  bool havePresets() const;
  void setHavePresets(bool value);
  QBindable<bool> bindableHavePresets();
  bool haveHomePosition() const;
  void setHaveHomePosition(bool value);
  QBindable<bool> bindableHaveHomePosition();
  bool arePresetsLoading() const;
  void setArePresetsLoading(bool value);
  QBindable<bool> bindableArePresetsLoading();
  bool isOperationInProgress() const;
  void setIsOperationInProgress(bool value);
  QBindable<bool> bindableIsOperationInProgress();

Q_SIGNALS:
  // The argument is the new value. Its type has to match the property, since the members below
  // name these signals as their change callbacks.
  void canZoomChanged(bool value);
  void canFocusChanged(bool value);
  void canPantiltChanged(bool value);
  void canIrisChanged(bool value);
  void canAutoFocusChanged(bool value);
  void havePresetsChanged(bool value);
  void haveHomePositionChanged(bool value);
  void arePresetsLoadingChanged(bool value);
  void isOperationInProgressChanged(bool value);
  // The one signal here with no property member behind it; unless it is emitted, QML keeps showing
  // the old filter.
  void filterChanged();

private:
  // Each flag starts as false and emits its signal when its value changes, whether through the
  // setter or a binding. Setting the value it already has emits nothing.
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _canZoom, false, &PtzStore::canZoomChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _canFocus, false, &PtzStore::canFocusChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _canPantilt, false, &PtzStore::canPantiltChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _canIris, false, &PtzStore::canIrisChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _canAutoFocus, false, &PtzStore::canAutoFocusChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _havePresets, false, &PtzStore::havePresetsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _haveHomePosition, false, &PtzStore::haveHomePositionChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _arePresetsLoading, false, &PtzStore::arePresetsLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(PtzStore, bool, _isOperationInProgress, false, &PtzStore::isOperationInProgressChanged)
};

}  // namespace desktop::videowall
