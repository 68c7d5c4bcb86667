/*
 * Keeps the bindable values of the report popup and announces their changes, while the report type
 * and the actions are left to a subclass. QML fills in the text and type, calls sendReport() and
 * watches isReportInProgress, which ReportStoreImpl raises before it starts sending and lowers
 * when the answer or an error is in. The report type is held by the subclass, which has to emit
 * reportTypeChanged() itself.
 */
#pragma once

#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/player/report_type.h"

#include <QBindable>
#include <QObjectBindableProperty>
#include <QString>

namespace desktop::videowall {

// The detection-feedback report popup of an archive position, as QML sees it. The property values
// live here; the implementation fills and sends the report.
class ReportStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString reportDateSting READ reportDateSting WRITE setReportDateSting NOTIFY reportDateStingChanged
                 BINDABLE bindableReportDateSting FINAL)
  Q_PROPERTY(bool isDetectionMissed READ isDetectionMissed WRITE setIsDetectionMissed NOTIFY isDetectionMissedChanged
                 BINDABLE bindableIsDetectionMissed FINAL)
  Q_PROPERTY(bool isReportInProgress READ isReportInProgress WRITE setIsReportInProgress NOTIFY
                 isReportInProgressChanged BINDABLE bindableIsReportInProgress FINAL)
  Q_PROPERTY(QString reportText READ reportText WRITE setReportText NOTIFY reportTextChanged BINDABLE
                 bindableReportText FINAL)
  Q_PROPERTY(bool isWlBuild READ isWlBuild CONSTANT)
  Q_PROPERTY(ReportType::Type reportType READ getReportType NOTIFY reportTypeChanged)

public:
  using AbstractStore::AbstractStore;

  QString reportDateSting() const { return _reportDateSting.value(); }
  // Writing a value drops a binding set on the property: ReportStoreImpl binds this text to the
  // event time, and a call here would freeze it.
  void setReportDateSting(const QString& value) { _reportDateSting.setValue(value); }
  QBindable<QString> bindableReportDateSting() { return &_reportDateSting; }

  bool isDetectionMissed() const { return _isDetectionMissed.value(); }
  void setIsDetectionMissed(bool value) { _isDetectionMissed.setValue(value); }
  QBindable<bool> bindableIsDetectionMissed() { return &_isDetectionMissed; }

  bool isReportInProgress() const { return _isReportInProgress.value(); }
  void setIsReportInProgress(bool value) { _isReportInProgress.setValue(value); }
  QBindable<bool> bindableIsReportInProgress() { return &_isReportInProgress; }

  QString reportText() const { return _reportText.value(); }
  void setReportText(const QString& value) { _reportText.setValue(value); }
  QBindable<QString> bindableReportText() { return &_reportText; }

  // The text id of the detected object, empty when the activity is no object detection.
  Q_INVOKABLE virtual QString getActivityType() const = 0;
  Q_INVOKABLE virtual void copyTextToClipboard(const QString& text) = 0;
  // QML bindings re-read getReportType() on reportTypeChanged(), so an implementation emits it
  // after storing a new type.
  Q_INVOKABLE virtual void setReportType(ReportType::Type type) = 0;
  Q_INVOKABLE virtual ReportType::Type getReportType() const = 0;
  // Ends with isReportInProgress false, whatever the outcome.
  Q_INVOKABLE virtual void sendReport() = 0;
  // Read through a CONSTANT property without a change signal, so the answer must stay the same for
  // the object's life.
  Q_INVOKABLE virtual bool isWlBuild() const = 0;

Q_SIGNALS:
  void reportDateStingChanged(QString value);
  void isDetectionMissedChanged(bool value);
  void isReportInProgressChanged(bool value);
  void reportTextChanged(QString value);
  void reportTypeChanged();

private:
  // Each macro ties a stored value to its signal, which fires when a write changes the value.
  // _isDetectionMissed starts as false too, though no start value is given.
  Q_OBJECT_BINDABLE_PROPERTY(ReportStore, QString, _reportDateSting, &ReportStore::reportDateStingChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ReportStore, bool, _isDetectionMissed, &ReportStore::isDetectionMissedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ReportStore, bool, _isReportInProgress, false,
                                       &ReportStore::isReportInProgressChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ReportStore, QString, _reportText, &ReportStore::reportTextChanged)
};

}  // namespace desktop::videowall
