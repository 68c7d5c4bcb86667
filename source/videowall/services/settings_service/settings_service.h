#pragma once

#include "videowall/services/service.h"

#include <cstdint>

namespace orvo::desktop::videowall::v1::settings {
class PersistedSettings;
}

namespace desktop::videowall {

// Everything the program remembers across restarts, as one live message. Users read and change it in
// place: the service stores it whenever it differs from the stored copy (periodically and at
// shutdown). Only what must not wait for the shutdown (the walls open when the program ends) is
// saved by its user at once.
class SettingsService : public Service {
  Q_OBJECT

public:
  // What the user is to be told of the stored settings: nothing, that they could not be read in full
  // at the start, or that the last save failed.
  enum class Trouble : std::uint8_t { None, NotRead, NotSaved };

  using Service::Service;

  // The live message; its address stays the same for the service's lifetime.
  virtual orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() = 0;
  virtual const orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() const = 0;
  // Stores the live message if it differs from the stored one.
  virtual void save() = 0;
  virtual Trouble trouble() const = 0;

Q_SIGNALS:
  void troubleChanged();
  // A save took in what another instance on the settings file stored: entries of the live message
  // changed under their users.
  void storedChangesTakenIn();
};

}  // namespace desktop::videowall
