/*
 * Implements the plain accessors of the report popup's state. Each value lives in a bindable
 * property, so a setter that changes it emits the matching signal, and writing a value also drops
 * a binding set on it earlier.
 */
#include "report_store.h"

namespace desktop::videowall {

ReportStore::ReportStore(AbstractStore* parent) : AbstractStore(parent) {}

QString ReportStore::reportDateSting() const {
  return _reportDateSting.value();
}

void ReportStore::setReportDateSting(const QString& value) {
  _reportDateSting.setValue(value);
}

// Hands out access to the property itself, so a caller can bind it to others or watch it, not just
// read its value.
QBindable<QString> ReportStore::bindableReportDateSting() {
  return &_reportDateSting;
}

bool ReportStore::isDetectionMissed() const {
  return _isDetectionMissed.value();
}

void ReportStore::setIsDetectionMissed(bool value) {
  _isDetectionMissed.setValue(value);
}

QBindable<bool> ReportStore::bindableIsDetectionMissed() {
  return &_isDetectionMissed;
}

bool ReportStore::isReportInProgress() const {
  return _isReportInProgress.value();
}

void ReportStore::setIsReportInProgress(bool value) {
  _isReportInProgress.setValue(value);
}

QBindable<bool> ReportStore::bindableIsReportInProgress() {
  return &_isReportInProgress;
}

QString ReportStore::reportText() const {
  return _reportText.value();
}

void ReportStore::setReportText(const QString& value) {
  _reportText.setValue(value);
}

QBindable<QString> ReportStore::bindableReportText() {
  return &_reportText;
}

}  // namespace desktop::videowall
