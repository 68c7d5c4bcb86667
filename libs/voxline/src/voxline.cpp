/*
 * Public face of the SIP client: each call is forwarded to VoxlineImpl, which holds the state and
 * emits this object's signals through the back pointer it gets here. The SIP context beneath is
 * shared by all clients in the process.
 */
#include "voxline/voxline.h"

#include "voxline/sip_context.h"
#include "voxline_impl.h"

Voxline::Voxline()
  : impl_(new VoxlineImpl(this))
{
}

Voxline::~Voxline()
{
  // VoxlineImpl's destructor stops the signals first, so none is emitted through this object once
  // the delete has returned.
  delete impl_;
}

bool Voxline::initialize(QString username, QString password, QString mediaFilesFolder)
{
  return impl_->initialize(username, password, mediaFilesFolder);
}

bool Voxline::call(QString recipient) { return impl_->call(recipient); }
bool Voxline::hangUp() { return impl_->hangUp(); }
void Voxline::reset() { impl_->reset(); }
bool Voxline::sendDtmfCommand(QString command) { return impl_->sendDtmfCommand(command); }
bool Voxline::isCalling() const { return impl_->isCalling(); }
bool Voxline::isMuted() const { return impl_->isMuted(); }
bool Voxline::setMuted(bool muted) { return impl_->setMuted(muted); }
bool Voxline::areSoundEffectsEnabled() const { return impl_->areSoundEffectsEnabled(); }
void Voxline::setSoundEffectsEnabled(bool enabled) { impl_->setSoundEffectsEnabled(enabled); }
uint32_t Voxline::callDuration() const { return impl_->callDuration(); }
void Voxline::setEchoCancellationEnabled(bool enabled) { impl_->setEchoCancellationEnabled(enabled); }
bool Voxline::isEchoCancellationEnabled() const { return impl_->isEchoCancellationEnabled(); }
void Voxline::setEchoCancellationDelayMs(int delayMs) { impl_->setEchoCancellationDelayMs(delayMs); }
int Voxline::getEchoCancellationDelayMs() const { return impl_->getEchoCancellationDelayMs(); }

// Static in effect: it ends the context under every client, and each one resets itself on the
// context's signal.
void Voxline::tearDownContext()
{
  tearDownSipContext();
}
