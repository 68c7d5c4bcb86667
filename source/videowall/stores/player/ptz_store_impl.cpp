/*
 * Turns calls from QML into commands on the PTZ control it owns and mirrors the control's answers
 * back to the view. A held movement is recorded and sent at once, then sent again with a larger
 * multiplier as the speed-up timer moves through the steps, until stop() ends it and returns to
 * the first step. Presets arrive by signal, are kept whole in _presets and are shown through a
 * model holding just the rows that pass the filter. init() comes first, since it points the
 * control at a channel and sets what the view may offer.
 */
#include "videowall/stores/player/ptz_store_impl.h"

#include "videowall/services/settings_service/settings_service.h"

#include <orvo/desktop/videowall/v1/settings/settings.pb.h>

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace desktop::videowall {

// The step iterator points into the member copy of the map, not the caller's, so _speedUpLevels
// must stay declared before _speedUpLevel.
PtzStoreImpl::PtzStoreImpl(std::unique_ptr<ChannelPtzControl> control, SettingsService* settingsService,
                           const std::map<int, int>& speedUpLevels, AbstractStore* parent)
    : PtzStore(parent),
      _control(std::move(control)),
      _settingsService(settingsService),
      _speedUpLevels(speedUpLevels),
      _speedUpLevel(_speedUpLevels.begin()) {
  _presetsModel.setRoleNames({QStringLiteral("presetName"), QStringLiteral("presetId")});
  // Rows are matched by id, so a renamed preset changes its row in place instead of being removed
  // and inserted.
  _presetsDiff.setKeyField(QStringLiteral("presetId"));
  _speedUpTimer.setSingleShot(true);
  // The steps are counted in whole seconds and more; a coarse timer would drift by several percent.
  _speedUpTimer.setTimerType(Qt::PreciseTimer);
  connect(this, &PtzStore::filterChanged, this, &PtzStoreImpl::updatePresets);
  connect(_control.get(), &ChannelPtzControl::presetsReady, this, &PtzStoreImpl::onPresetsReady);
  connect(_control.get(), &ChannelPtzControl::operationStatusChanged, this, &PtzStoreImpl::onOperationStatusChanged);
  connect(&_speedUpTimer, &QTimer::timeout, this, &PtzStoreImpl::onSpeedUpTimerTimeout);
}

PtzStoreImpl::~PtzStoreImpl() = default;

QString PtzStoreImpl::getFilter() const {
  return _filter;
}

void PtzStoreImpl::setFilter(QString filter) {
  if (filter == _filter) {
    return;
  }
  _filter = std::move(filter);
  // Sent after the assignment, because updatePresets() runs from this signal and reads _filter.
  Q_EMIT filterChanged();
}

QAbstractListModel* PtzStoreImpl::getPresets() {
  return &_presetsModel;
}

void PtzStoreImpl::init(const std::string& spaceLocator, const std::string& videoEdgeId, const std::string& channelId,
                        const QString& windowId, std::bitset<6> capabilities, int presetsLimit) {
  // A step still waiting belongs to the previous channel and would otherwise fire at the new one.
  _speedUpTimer.stop();
  // Capabilities are read by bit: 100100 in binary has bits 2 and 5 set, giving zoom and presets
  // without pan-tilt, focus or home.
  setCanZoom(capabilities.test(2));
  setCanPantilt(capabilities.test(1));
  setCanFocus(capabilities.test(3));
  setHaveHomePosition(capabilities.test(4));
  setHavePresets(capabilities.test(5));
  // Raised before getPresets(), so that the answer finds it set and clears it.
  setArePresetsLoading(havePresets());
  const bool movable = canZoom() || canFocus() || canPantilt() || canIris();
  _control->init(spaceLocator, videoEdgeId, channelId, windowId, movable, presetsLimit);
  if (havePresets()) {
    _control->getPresets();
  }
}

void PtzStoreImpl::pantilt(int speedX, int speedY) {
  startOperation(PtzOperation::kPantilt, speedX, speedY);
}

void PtzStoreImpl::focus(int speed) {
  startOperation(PtzOperation::kFocus, speed, 0);
}

void PtzStoreImpl::zoom(int speed) {
  startOperation(PtzOperation::kZoom, speed, 0);
}

void PtzStoreImpl::startOperation(PtzOperation operation, int speedX, int speedY) {
  // A change while moving stays at the step reached.
  _operation = operation;
  _speedX = speedX;
  _speedY = speedY;
  applyStep();
}

// With the steps {1: 2000, 2: 1000, 4: 0}, zoom(3) sends 3 at once, 6 after two seconds and 12 a
// second later, which then holds until stop().
void PtzStoreImpl::applyStep() {
  // True for an empty map and once the last step has timed out; nothing is sent then and no timer
  // starts.
  if (_speedUpLevel == _speedUpLevels.end()) {
    return;
  }
  const int multiplier = _speedUpLevel->first;
  switch (_operation) {
    case PtzOperation::kZoom:
      _control->zoom(multiplier * _speedX);
      break;
    case PtzOperation::kFocus:
      _control->focus(multiplier * _speedX);
      break;
    case PtzOperation::kPantilt:
      _control->pantilt(multiplier * _speedX, multiplier * _speedY);
      break;
    case PtzOperation::kNone:
      return;
  }
  if (_speedUpLevel->second > 0) {
    _speedUpTimer.start(_speedUpLevel->second);
  }
}

void PtzStoreImpl::onSpeedUpTimerTimeout() {
  // Incrementing an end iterator is undefined, so the step stays at the end once there.
  if (_speedUpLevel != _speedUpLevels.end()) {
    ++_speedUpLevel;
  }
  applyStep();
}

void PtzStoreImpl::stop() {
  _speedUpTimer.stop();
  // A movement in progress ends with its own speed 0; only with none does the camera get a stop.
  switch (_operation) {
    case PtzOperation::kZoom:
      _control->zoom(0);
      break;
    case PtzOperation::kFocus:
      _control->focus(0);
      break;
    case PtzOperation::kPantilt:
      _control->pantilt(0, 0);
      break;
    case PtzOperation::kNone:
      _control->stop();
      return;
  }
  _operation = PtzOperation::kNone;
  _speedX = 0;
  _speedY = 0;
  // Lets the next movement begin at the first multiplier instead of the speed reached before.
  _speedUpLevel = _speedUpLevels.begin();
}

void PtzStoreImpl::triggerAutoFocus() {
  if (canAutoFocus()) {
    _control->triggerAutoFocus();
  }
}

void PtzStoreImpl::removePreset(QString presetId, QString presetName) {
  _control->removePreset(presetId, presetName);
}

void PtzStoreImpl::addPreset(QString presetName) {
  // Trims the name and collapses inner white space, so "  Front   door " is added as "Front door".
  _control->addPreset(presetName.simplified());
}

void PtzStoreImpl::goToPreset(QString presetId, QString presetName) {
  _control->goToPreset(presetId, presetName);
}

void PtzStoreImpl::savePreset(QString presetId, QString presetName) {
  _control->setPreset(presetId, presetName);
}

void PtzStoreImpl::goHome() {
  _control->goHomePosition();
}

void PtzStoreImpl::saveHome() {
  _control->setHomePosition();
}

// Returns the flag as it was and then sets it: the first call gives false, later ones true.
bool PtzStoreImpl::hideOnboarding() {
  auto* ptz = _settingsService->persistedSettings()->mutable_ui()->mutable_ptz();
  if (ptz->hide_onboarding()) {
    return true;
  }
  // Written with the settings service's next save.
  ptz->set_hide_onboarding(true);
  return false;
}

QString PtzStoreImpl::createPresetName() const {
  // Counted over every preset, also those the filter hides.
  return qtTrId("preset_number").replace(QStringLiteral("{0}"), QString::number(_presets.size() + 1));
}

void PtzStoreImpl::onPresetsReady(std::vector<ChannelPtzControl::Preset> presets) {
  _presets = std::move(presets);
  updatePresets();
}

void PtzStoreImpl::updatePresets() {
  QVariantList rows;
  for (const ChannelPtzControl::Preset& preset : _presets) {
    const QString name = QString::fromStdString(preset.name);
    if (name.contains(_filter, Qt::CaseInsensitive)) {
      rows.append(QVariantMap{{QStringLiteral("presetName"), name},
                              {QStringLiteral("presetId"), QString::fromStdString(preset.id)}});
    }
  }
  _presetsDiff.patch(&_presetsModel, _presetsDiff.compare(_presetsModel.storage(), rows));
  // Judged over the unfiltered list, so typing a filter cannot switch autofocus off.
  setCanAutoFocus(std::any_of(_presets.begin(), _presets.end(), [](const ChannelPtzControl::Preset& preset) {
    return (preset.types & ChannelPtzControl::Preset::kAutofocus) != 0;
  }));
  if (arePresetsLoading()) {
    setArePresetsLoading(false);
  }
}

void PtzStoreImpl::onOperationStatusChanged(bool inProgress) {
  setIsOperationInProgress(inProgress);
}

}  // namespace desktop::videowall
