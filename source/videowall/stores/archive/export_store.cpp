#include "videowall/stores/archive/export_store.h"

namespace desktop::videowall {

bool ExportStore::exportMode() const {
  return _exportMode.value();
}

void ExportStore::setExportMode(bool value) {
  _exportMode.setValue(value);
}

QBindable<bool> ExportStore::bindableExportMode() {
  return &_exportMode;
}

QString ExportStore::startDateString() const {
  return _startDateString.value();
}

void ExportStore::setStartDateString(const QString& value) {
  _startDateString.setValue(value);
}

QBindable<QString> ExportStore::bindableStartDateString() {
  return &_startDateString;
}

QString ExportStore::endDateString() const {
  return _endDateString.value();
}

void ExportStore::setEndDateString(const QString& value) {
  _endDateString.setValue(value);
}

QBindable<QString> ExportStore::bindableEndDateString() {
  return &_endDateString;
}

qint64 ExportStore::endDateTs() const {
  return _endDateTs.value();
}

void ExportStore::setEndDateTs(qint64 value) {
  _endDateTs.setValue(value);
}

QBindable<qint64> ExportStore::bindableEndDateTs() {
  return &_endDateTs;
}

qint64 ExportStore::startDateTs() const {
  return _startDateTs.value();
}

void ExportStore::setStartDateTs(qint64 value) {
  _startDateTs.setValue(value);
}

QBindable<qint64> ExportStore::bindableStartDateTs() {
  return &_startDateTs;
}

bool ExportStore::withAudio() const {
  return _withAudio.value();
}

void ExportStore::setWithAudio(bool value) {
  _withAudio.setValue(value);
}

QBindable<bool> ExportStore::bindableWithAudio() {
  return &_withAudio;
}

bool ExportStore::inHighQuality() const {
  return _inHighQuality.value();
}

void ExportStore::setInHighQuality(bool value) {
  _inHighQuality.setValue(value);
}

QBindable<bool> ExportStore::bindableInHighQuality() {
  return &_inHighQuality;
}

bool ExportStore::isRequestPossible() const {
  return _isRequestPossible.value();
}

void ExportStore::setIsRequestPossible(bool value) {
  _isRequestPossible.setValue(value);
}

QBindable<bool> ExportStore::bindableIsRequestPossible() {
  return &_isRequestPossible;
}

bool ExportStore::isEdgeSupportsDirectExport() const {
  return _isEdgeSupportsDirectExport.value();
}

void ExportStore::setIsEdgeSupportsDirectExport(bool value) {
  _isEdgeSupportsDirectExport.setValue(value);
}

QBindable<bool> ExportStore::bindableIsEdgeSupportsDirectExport() {
  return &_isEdgeSupportsDirectExport;
}

bool ExportStore::isExportModePossible() const {
  return _isExportModePossible.value();
}

void ExportStore::setIsExportModePossible(bool value) {
  _isExportModePossible.setValue(value);
}

QBindable<bool> ExportStore::bindableIsExportModePossible() {
  return &_isExportModePossible;
}

double ExportStore::exportMinDuration() const {
  return _exportMinDuration.value();
}

void ExportStore::setExportMinDuration(double value) {
  _exportMinDuration.setValue(value);
}

QBindable<double> ExportStore::bindableExportMinDuration() {
  return &_exportMinDuration;
}

double ExportStore::exportMaxDuration() const {
  return _exportMaxDuration.value();
}

void ExportStore::setExportMaxDuration(double value) {
  _exportMaxDuration.setValue(value);
}

QBindable<double> ExportStore::bindableExportMaxDuration() {
  return &_exportMaxDuration;
}

QString ExportStore::windowId() const {
  return _windowId.value();
}

void ExportStore::setWindowId(const QString& value) {
  _windowId.setValue(value);
}

QBindable<QString> ExportStore::bindableWindowId() {
  return &_windowId;
}

QString ExportStore::channelName() const {
  return _channelName.value();
}

void ExportStore::setChannelName(const QString& value) {
  _channelName.setValue(value);
}

QBindable<QString> ExportStore::bindableChannelName() {
  return &_channelName;
}

ArchiveStore* ExportStore::store() const {
  return _store.value();
}

void ExportStore::setStore(ArchiveStore* value) {
  _store.setValue(value);
}

QBindable<ArchiveStore*> ExportStore::bindableStore() {
  return &_store;
}

uint32_t ExportStore::audioBitrate() const {
  return _audioBitrate.value();
}

void ExportStore::setAudioBitrate(uint32_t value) {
  _audioBitrate.setValue(value);
}

QBindable<uint32_t> ExportStore::bindableAudioBitrate() {
  return &_audioBitrate;
}

uint32_t ExportStore::mainBitrate() const {
  return _mainBitrate.value();
}

void ExportStore::setMainBitrate(uint32_t value) {
  _mainBitrate.setValue(value);
}

QBindable<uint32_t> ExportStore::bindableMainBitrate() {
  return &_mainBitrate;
}

uint32_t ExportStore::subBitrate() const {
  return _subBitrate.value();
}

void ExportStore::setSubBitrate(uint32_t value) {
  _subBitrate.setValue(value);
}

QBindable<uint32_t> ExportStore::bindableSubBitrate() {
  return &_subBitrate;
}

bool ExportStore::isCloudExport() const {
  return _isCloudExport.value();
}

void ExportStore::setIsCloudExport(bool value) {
  _isCloudExport.setValue(value);
}

QBindable<bool> ExportStore::bindableIsCloudExport() {
  return &_isCloudExport;
}

}  // namespace desktop::videowall
