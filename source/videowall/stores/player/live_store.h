#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include "orvo/video/v1/metadata/metadata.pb.h"

#include <streaming_interface.h>

#include <QBindable>
#include <QImage>
#include <QObjectBindableProperty>
#include <QString>

#include <optional>
#include <string>

namespace desktop::videowall {

// Live playback of one channel. Its owner sets or binds the inputs and calls play, stop and reset;
// the frames, pictures, metadata and statistics of the stream come out as signals on the main
// thread.
class LiveStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString quality READ quality WRITE setQuality NOTIFY qualityChanged BINDABLE bindableQuality FINAL)
  Q_PROPERTY(bool muteAudio READ muteAudio WRITE setMuteAudio NOTIFY muteAudioChanged BINDABLE bindableMuteAudio FINAL)
  Q_PROPERTY(bool muteMicrophone READ muteMicrophone WRITE setMuteMicrophone NOTIFY muteMicrophoneChanged BINDABLE
                 bindableMuteMicrophone FINAL)
  Q_PROPERTY(bool muteVideo READ muteVideo WRITE setMuteVideo NOTIFY muteVideoChanged BINDABLE bindableMuteVideo FINAL)
  Q_PROPERTY(bool muteFigures READ muteFigures WRITE setMuteFigures NOTIFY muteFiguresChanged BINDABLE
                 bindableMuteFigures FINAL)
  Q_PROPERTY(bool mutePirMotion READ mutePirMotion WRITE setMutePirMotion NOTIFY mutePirMotionChanged BINDABLE
                 bindableMutePirMotion FINAL)
  Q_PROPERTY(bool muteRadarMotion READ muteRadarMotion WRITE setMuteRadarMotion NOTIFY muteRadarMotionChanged BINDABLE
                 bindableMuteRadarMotion FINAL)
  Q_PROPERTY(bool hasAudio READ hasAudio WRITE setHasAudio NOTIFY hasAudioChanged BINDABLE bindableHasAudio FINAL)
  Q_PROPERTY(bool hasMicrophone READ hasMicrophone WRITE setHasMicrophone NOTIFY hasMicrophoneChanged BINDABLE
                 bindableHasMicrophone FINAL)
  Q_PROPERTY(bool hasObjectDetection READ hasObjectDetection WRITE setHasObjectDetection NOTIFY
                 hasObjectDetectionChanged BINDABLE bindableHasObjectDetection FINAL)
  Q_PROPERTY(bool hasStatistics READ hasStatistics WRITE setHasStatistics NOTIFY hasStatisticsChanged BINDABLE
                 bindableHasStatistics FINAL)
  Q_PROPERTY(bool hasAccessToSound READ hasAccessToSound WRITE setHasAccessToSound NOTIFY hasAccessToSoundChanged
                 BINDABLE bindableHasAccessToSound FINAL)

public:
  explicit LiveStore(AbstractStore* parent);

  // "AQ": the main stream unless the edge reports low quality; "HQ": the main stream; anything
  // else: the sub stream.
  QString quality() const;
  void setQuality(const QString& value);
  QBindable<QString> bindableQuality();
  bool muteAudio() const;
  void setMuteAudio(bool value);
  QBindable<bool> bindableMuteAudio();
  bool muteMicrophone() const;
  void setMuteMicrophone(bool value);
  QBindable<bool> bindableMuteMicrophone();
  bool muteVideo() const;
  void setMuteVideo(bool value);
  QBindable<bool> bindableMuteVideo();
  bool muteFigures() const;
  void setMuteFigures(bool value);
  QBindable<bool> bindableMuteFigures();
  bool mutePirMotion() const;
  void setMutePirMotion(bool value);
  QBindable<bool> bindableMutePirMotion();
  bool muteRadarMotion() const;
  void setMuteRadarMotion(bool value);
  QBindable<bool> bindableMuteRadarMotion();
  bool hasAudio() const;
  void setHasAudio(bool value);
  QBindable<bool> bindableHasAudio();
  bool hasMicrophone() const;
  void setHasMicrophone(bool value);
  QBindable<bool> bindableHasMicrophone();
  bool hasObjectDetection() const;
  void setHasObjectDetection(bool value);
  QBindable<bool> bindableHasObjectDetection();
  bool hasStatistics() const;
  void setHasStatistics(bool value);
  QBindable<bool> bindableHasStatistics();
  bool hasAccessToSound() const;
  void setHasAccessToSound(bool value);
  QBindable<bool> bindableHasAccessToSound();

  // Plays a channel of a video edge live, or a media device of the edge when mediaDeviceId is given.
  virtual void play(QString spaceLocator, QString videoEdgeId, QString channelId, QString mediaDeviceId) = 0;
  // Ends playback and keeps the streams, muted and idle, for the next play.
  virtual void stop() = 0;
  // Ends playback and releases the streams.
  virtual void reset() = 0;
  // Both register a dependency when read inside a property binding.
  virtual bool isPlaying() const = 0;
  virtual bool isConnecting() const = 0;
  // The video stream reported a connection error and has not been connected since; the streaming
  // client goes on trying. Registers a dependency when read inside a property binding.
  virtual bool hasFailed() const = 0;

Q_SIGNALS:
  void qualityChanged(QString value);
  void muteAudioChanged(bool value);
  void muteMicrophoneChanged(bool value);
  void muteVideoChanged(bool value);
  void muteFiguresChanged(bool value);
  void mutePirMotionChanged(bool value);
  void muteRadarMotionChanged(bool value);
  void hasAudioChanged(bool value);
  void hasMicrophoneChanged(bool value);
  void hasObjectDetectionChanged(bool value);
  void hasStatisticsChanged(bool value);
  void hasAccessToSoundChanged(bool value);

  // main: whether the frame comes from the main stream, where known.
  void videoFrame(Orvo::Driftwing::FramePointer frame, std::optional<bool> main);
  // Emitted on the streaming thread that delivered the picture.
  void thumbnailFrame(QImage frame);
  void figuresData(orvo::video::v1::metadata::Figures figures);
  void clearFigures();
  void pirMotionData(orvo::video::v1::metadata::PirMotion pirMotion);
  void radarMotionData(orvo::video::v1::metadata::RadarMotion radarMotion);
  // The statistics report as JSON text, the two further values as the stream delivers them, and
  // true: the report belongs to live playback.
  void statisticsChanged(std::string, std::string, int, bool);
  void codecSupportChanged(Orvo::Driftwing::CodecSupport status);

private:
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, QString, _quality, &LiveStore::qualityChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _muteAudio, &LiveStore::muteAudioChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _muteMicrophone, &LiveStore::muteMicrophoneChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _muteVideo, &LiveStore::muteVideoChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _muteFigures, &LiveStore::muteFiguresChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LiveStore, bool, _mutePirMotion, true, &LiveStore::mutePirMotionChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(LiveStore, bool, _muteRadarMotion, true, &LiveStore::muteRadarMotionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _hasAudio, &LiveStore::hasAudioChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _hasMicrophone, &LiveStore::hasMicrophoneChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _hasObjectDetection, &LiveStore::hasObjectDetectionChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _hasStatistics, &LiveStore::hasStatisticsChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LiveStore, bool, _hasAccessToSound, &LiveStore::hasAccessToSoundChanged)
};

}  // namespace desktop::videowall
