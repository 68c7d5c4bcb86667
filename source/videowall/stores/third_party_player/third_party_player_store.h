#pragma once

#include "videowall/stores/framework/abstract_store.h"

#include <QSize>
#include <QString>
#include <QUrl>

namespace desktop::videowall {

// What QML uses of every player of an outside camera: play and pause, the loading, playing and audio
// indicators, the picture's aspect ratio and screenshots.
class ThirdPartyPlayerStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QSize aspectRatio READ aspectRatio NOTIFY aspectRatioChanged)
  Q_PROPERTY(float aspectRatioTolerance READ aspectRatioTolerance NOTIFY aspectRatioToleranceChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
  Q_PROPERTY(bool hasAudio READ hasAudio NOTIFY hasAudioChanged)
  Q_PROPERTY(bool isNativeRendering READ isNativeRendering NOTIFY isNativeRenderingChanged)

public:
  // Reads the aspect-ratio tolerance from the environment now.
  explicit ThirdPartyPlayerStore(AbstractStore* parent);

  QSize aspectRatio() const;
  // A percentage: QML lets the video fill its view when the two aspect ratios differ by less.
  float aspectRatioTolerance() const;
  bool isLoading() const;
  bool isPlaying() const;
  bool hasAudio() const;
  bool isNativeRendering() const;

  Q_INVOKABLE virtual void play() = 0;
  Q_INVOKABLE virtual void pause() = 0;
  Q_INVOKABLE virtual void prepareScreenshot(QString name) = 0;
  Q_INVOKABLE virtual void discardScreenshot() = 0;
  Q_INVOKABLE virtual void saveScreenshot(const QUrl& fileUrl) = 0;

signals:
  void aspectRatioChanged(QSize value);
  void aspectRatioToleranceChanged(float value);
  void isLoadingChanged(bool value);
  void isPlayingChanged(bool value);
  void hasAudioChanged(bool value);
  void isNativeRenderingChanged(bool value);
  void errorOccurred();
  void openScreenshotFileDialog(QUrl filePath);
  // The screenshot saved last could not be written.
  void screenshotFailed();

protected:
  // Each stores a different value and emits the property's change signal with it.
  void setAspectRatio(QSize value);
  void setPlaying(bool value);
  void setLoading(bool value);
  void setHasAudio(bool value);
  void setIsNativeRendering(bool value);

private:
  // Not 16 by 9: the players replace it with what they show.
  QSize _aspectRatio{14, 9};
  float _aspectRatioTolerance;
  bool _isLoading = false;
  bool _isPlaying = false;
  bool _hasAudio = false;
  bool _isNativeRendering = false;
};

}  // namespace desktop::videowall
