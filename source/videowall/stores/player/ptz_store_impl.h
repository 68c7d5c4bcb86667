#pragma once

#include "videowall/services/channel_ptz_service/channel_ptz_control.h"
#include "videowall/stores/player/ptz_store.h"

#include <qsyncable/qs_diff_runner.h>
#include <qsyncable/qs_list_model.h>

#include <QTimer>

#include <map>
#include <memory>
#include <vector>

namespace desktop::videowall {

class SettingsService;

// The PTZ bar of one cell over its own PTZ control. A held movement speeds up in steps: the map
// gives, per speed multiplier in rising order, how long to stay at it before the next (0: stay).
class PtzStoreImpl : public PtzStore {
  Q_OBJECT

public:
  PtzStoreImpl(std::unique_ptr<ChannelPtzControl> control, SettingsService* settingsService,
               const std::map<int, int>& speedUpLevels, AbstractStore* parent);
  ~PtzStoreImpl() override;

  QString getFilter() const override;
  void setFilter(QString filter) override;
  QAbstractListModel* getPresets() override;
  void init(const std::string& spaceLocator, const std::string& videoEdgeId, const std::string& channelId,
            const QString& windowId, std::bitset<6> capabilities, int presetsLimit) override;
  Q_INVOKABLE void pantilt(int speedX, int speedY) override;
  Q_INVOKABLE void focus(int speed) override;
  Q_INVOKABLE void zoom(int speed) override;
  Q_INVOKABLE void stop() override;
  Q_INVOKABLE void triggerAutoFocus() override;
  Q_INVOKABLE void removePreset(QString presetId, QString presetName) override;
  Q_INVOKABLE void addPreset(QString presetName) override;
  Q_INVOKABLE void goToPreset(QString presetId, QString presetName) override;
  Q_INVOKABLE void savePreset(QString presetId, QString presetName) override;
  Q_INVOKABLE void goHome() override;
  Q_INVOKABLE void saveHome() override;
  Q_INVOKABLE bool hideOnboarding() override;
  Q_INVOKABLE QString createPresetName() const override;

private Q_SLOTS:
  void onPresetsReady(std::vector<ChannelPtzControl::Preset> presets);
  void updatePresets();
  void onSpeedUpTimerTimeout();
  void onOperationStatusChanged(bool inProgress);

private:
  enum class PtzOperation { kNone = 0, kZoom = 1, kFocus = 2, kPantilt = 3 };

  void startOperation(PtzOperation operation, int speedX, int speedY);
  // Sends the recorded movement at the current step's speed and waits out the step.
  void applyStep();

  std::unique_ptr<ChannelPtzControl> _control;
  SettingsService* _settingsService;
  std::vector<ChannelPtzControl::Preset> _presets;
  QSListModel _presetsModel;
  QSDiffRunner _presetsDiff;
  QString _filter;
  const std::map<int, int> _speedUpLevels;
  std::map<int, int>::const_iterator _speedUpLevel;
  QTimer _speedUpTimer;
  PtzOperation _operation = PtzOperation::kNone;
  int _speedX = 0;
  int _speedY = 0;
};

}  // namespace desktop::videowall
