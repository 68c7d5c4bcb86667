/*
 * Turns an error code into the translated title and description that an error window shows. The
 * code is held in a property that both texts are bound to, so setError alone refreshes them, as
 * does a change of locale. The code-to-id table is also open to callers through two static
 * methods.
 */
#include "alarm_event_error_store.h"

#include <QUuid>

namespace desktop::videowall {

namespace {

// Points to string literals, so nothing here is owned or freed.
struct ErrorTexts {
  const char* title;
  const char* description;
};

// Has no default case: a value outside the enum leaves the switch just as kBadRequest does and
// gets the bad request texts.
ErrorTexts textsOf(Alarm::Error error) {
  switch (error) {
    case Alarm::kNoError:
      return {"", ""};
    case Alarm::kChannelNotFound:
      return {"channel_not_found_title", "channel_not_found_descr"};
    case Alarm::kSpaceNotFound:
      return {"space_not_found_title", "space_not_found_descr"};
    case Alarm::kNoPermission:
      return {"no_permissions_settings_title", "no_permissions_video_link"};
    case Alarm::kBrokenLink:
      return {"no_camera_preview_available", "wrong_broken_video_link"};
    case Alarm::kNotLoggedIn:
      return {"no_camera_preview_available", "not_logged_in_video_link"};
    case Alarm::kOtherCompany:
      return {"no_camera_preview_available", "wrong_company_context_video_link"};
    case Alarm::kBadRequest:
      break;
  }
  return {"bad_request_error_title", "bad_request_error_descr"};
}

// Empty ids are not translated: no error shows no text.
QString translated(const char* id) {
  return *id == '\0' ? QString() : qtTrId(id);
}

}  // namespace

AlarmEventErrorStore::AlarmEventErrorStore(AbstractStore* parent) : IAlarmEventErrorStore(parent) {
  // Made once for each store and not changed afterwards, so it tells this window from others for
  // as long as the store lives.
  _windowId.setValue(QUuid::createUuid().toString(QUuid::WithBraces));
  // Reading the locale makes the texts follow it.
  _errorTitle.setBinding([this] {
    context()->locale();
    // Reading the error inside the binding makes it a dependency; a copy taken outside would
    // freeze the text.
    return translated(titleId(_error.value()));
  });
  _errorDesc.setBinding([this] {
    context()->locale();
    return translated(descriptionId(_error.value()));
  });
}

const char* AlarmEventErrorStore::titleId(Alarm::Error error) {
  return textsOf(error).title;
}

const char* AlarmEventErrorStore::descriptionId(Alarm::Error error) {
  return textsOf(error).description;
}

QString AlarmEventErrorStore::errorTitle() const {
  return _errorTitle.value();
}

QBindable<QString> AlarmEventErrorStore::bindableErrorTitle() {
  return &_errorTitle;
}

QString AlarmEventErrorStore::errorDesc() const {
  return _errorDesc.value();
}

QBindable<QString> AlarmEventErrorStore::bindableErrorDesc() {
  return &_errorDesc;
}

QString AlarmEventErrorStore::windowId() const {
  return _windowId.value();
}

QBindable<QString> AlarmEventErrorStore::bindableWindowId() {
  return &_windowId;
}

// Setting the value that is already there notifies nobody, and the texts are not worked out again.
void AlarmEventErrorStore::setError(Alarm::Error error) {
  _error.setValue(error);
}

}  // namespace desktop::videowall
