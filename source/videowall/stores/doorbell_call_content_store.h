#pragma once

#include "abstract_store.h"

namespace desktop::videowall {

// The content of one doorbell call's windows: the doorbell's live video and the call's state. The
// windows' QML calls its operations; the call session follows its signals.
class DoorbellCallContentStore : public AbstractStore {
  Q_OBJECT

public:
  using AbstractStore::AbstractStore;

  // Detaches the live video from the view that showed it, so that a new window can take it.
  virtual void resetVideoSink() = 0;

Q_SIGNALS:
  void callAccepted();
  void callRejected();
  void windowExpansionRequested();
  void callEnded();
};

}  // namespace desktop::videowall
