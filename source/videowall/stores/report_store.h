/*
 * Defines the state of a detection report and the actions a concrete store must supply. The date
 * text, the missed flag, the progress flag and the report text are stored here as bindable
 * properties that notify by themselves. The report type, the activity type, the clipboard and the
 * sending are left to the derived class, which QML calls through the invokable methods.
 */
#pragma once

#include "abstract_store.h"
#include "report_type.h"

#include <QBindable>
#include <QObjectBindableProperty>
#include <QString>

namespace desktop::videowall {

// The popup in which the user reports a detection at an archive position, a child of the archive
// store.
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
  explicit ReportStore(AbstractStore* parent);

  QString reportDateSting() const;
  void setReportDateSting(const QString& value);
  QBindable<QString> bindableReportDateSting();
  bool isDetectionMissed() const;
  void setIsDetectionMissed(bool value);
  QBindable<bool> bindableIsDetectionMissed();
  bool isReportInProgress() const;
  void setIsReportInProgress(bool value);
  QBindable<bool> bindableIsReportInProgress();
  QString reportText() const;
  void setReportText(const QString& value);
  QBindable<QString> bindableReportText();

  Q_INVOKABLE virtual QString getActivityType() const = 0;
  Q_INVOKABLE virtual void copyTextToClipboard(const QString& text) = 0;
  // No report type is stored here, so the implementing class has to keep it and emit
  // reportTypeChanged() itself, or QML goes on showing the old type.
  Q_INVOKABLE virtual void setReportType(ReportType::Type type) = 0;
  Q_INVOKABLE virtual ReportType::Type getReportType() const = 0;
  Q_INVOKABLE virtual void sendReport() = 0;
  // Backs a CONSTANT property: QML does not expect a change, so the answer must stay the same for
  // the object's lifetime.
  Q_INVOKABLE virtual bool isWlBuild() const = 0;

signals:
  void reportDateStingChanged(const QString& value);
  void isDetectionMissedChanged(bool value);
  void isReportInProgressChanged(bool value);
  void reportTextChanged(const QString& value);
  void reportTypeChanged();

private:
  // Each macro declares the storage and names the signal to emit when the value really changes;
  // setting an equal value emits nothing. The texts start empty, and the two flags start as false.
  Q_OBJECT_BINDABLE_PROPERTY(ReportStore, QString, _reportDateSting, &ReportStore::reportDateStingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ReportStore, bool, _isDetectionMissed, false,
                                       &ReportStore::isDetectionMissedChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ReportStore, bool, _isReportInProgress, false,
                                       &ReportStore::isReportInProgressChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ReportStore, QString, _reportText, &ReportStore::reportTextChanged)
};

}  // namespace desktop::videowall
