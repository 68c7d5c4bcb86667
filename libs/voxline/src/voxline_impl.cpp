/*
 * Implements one SIP client on the shared context: an agent, its current call, a DTMF queue and
 * one sound effect. Public methods take the event loop's lock around calls into the stack, while
 * the call handlers run with that lock already held. Handlers pass events to the facade through
 * emitUnlocked, which gives up the lock for the length of the signal. Shutdown must first stop the
 * signals, then destroy the agent, so that no handler or receiver meets a client that is half
 * gone.
 */
#include "voxline_impl.h"

#include "voxline/desktop_aec.h"
#include "voxline/sip_context.h"
#include "voxline/voxline.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QRegularExpression>

namespace vs = mosaiq::voxsip;

namespace {

// Holds the lock of the stack's event loop for one scope, on every path out of it.
class ReLock
{
public:
  ReLock() { re_thread_enter(); }
  ~ReLock() { re_thread_leave(); }
  ReLock(const ReLock&) = delete;
  ReLock& operator=(const ReLock&) = delete;
};

// Inside a handler the loop's lock is held; signals go out without it, so that a receiver may call
// back into the client.
class ReUnlock
{
public:
  ReUnlock() { re_thread_leave(); }
  ~ReUnlock() { re_thread_enter(); }
  ReUnlock(const ReUnlock&) = delete;
  ReUnlock& operator=(const ReUnlock&) = delete;
};

// An account line may carry its password as a parameter; it never reaches a log.
QString withoutPassword(const QString& accountLine)
{
  // Matches up to the next ';' or '>', in any letter case, and keeps the parameter's name:
  // "a;auth_pass=abc;b" becomes "a;auth_pass=***;b".
  static const QRegularExpression password(QStringLiteral("(auth_pass=)[^;>]*"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString redacted = accountLine;
  return redacted.replace(password, QStringLiteral("\\1***"));
}

} // namespace

// Takes the loop's lock itself, so ua_ is reset outside any ReLock scope: setupAgent has returned
// before initialize drops a failed agent, and reset() closes its locked block first.
void VoxlineImpl::UaDeleter::operator()(vs::ua* ua) const
{
  // uaDestroyThreadSafe: no handler of the agent's calls can run once this returns.
  ReLock lock;
  vs::ua_destroy(ua);
}

VoxlineImpl::VoxlineImpl(Voxline* facade)
  : facade_(facade)
{
}

VoxlineImpl::~VoxlineImpl()
{
  stopSignals();
  ua_.reset();
  dtmfQueue_.clear();
  // A sound effect still playing belongs to this client and ends with it.
  if (currentSound_ != nullptr) {
    ReLock lock;
    releaseSound();
  }
}

bool VoxlineImpl::initialize(const QString& username, const QString& password, const QString& mediaFilesFolder)
{
  if (ua_) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Sip agent already initialized"), getLoggerName());
    return false;
  }
  SipContext* context = ensureSipContext();
  if (context == nullptr) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Can't get a valid sip context"), getLoggerName());
    return false;
  }
  if (!setupAgent(username, password)) {
    // setupAgent may fail after it has stored the agent; dropping it here lets a later initialize
    // pass the check at the top.
    ua_.reset();
    return false;
  }
  connect(context, &SipContext::tearDownCalled, this, &VoxlineImpl::onContextTeardown);
  {
    ReLock lock;
    vs::play_set_path(vs::baresip_player(), mediaFilesFolder.toUtf8().constData());
  }
  Logger::info(createLogMessage(__PRETTY_FUNCTION__, "Sip client is ready"), getLoggerName());
  return true;
}

bool VoxlineImpl::setupAgent(const QString& username, const QString& password)
{
  ReLock lock;
  // Lets signals out again after an earlier reset. It is written under the loop's lock, as
  // handlers read it under that lock.
  signalsStopped_ = false;
  vs::ua* agent = nullptr;
  if (vs::ua_alloc(&agent, username.toUtf8().constData()) != 0) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Failed to allocate user with username ",
                                   withoutPassword(username)),
                  getLoggerName());
    return false;
  }
  // initialize refuses to run while an agent exists, so nothing is replaced here.
  ua_.reset(agent);
  vs::account* account = vs::ua_account(agent);
  if (const int err = vs::account_set_auth_pass(account, password.toUtf8().constData()); err != 0) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Failed to set password: ", err), getLoggerName());
    return false;
  }
  // A failure here is logged but does not stop the setup: the agent can still place calls.
  if (const int err = vs::account_set_dtmfmode(account, vs::DTMF_SIP_INFO); err != 0)
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Failed to set dtmfmode ", err), getLoggerName());
  return true;
}

bool VoxlineImpl::checkAgent() const
{
  if (!ua_) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Agent check failed"), getLoggerName());
    return false;
  }
  return true;
}

// The caller holds the loop's lock. With no sound playing this does nothing, as mem_deref accepts
// null.
void VoxlineImpl::releaseSound()
{
  currentSound_ = static_cast<vs::play*>(mem_deref(currentSound_));
}

// The caller holds the loop's lock. The previous sound is released first, so at most one effect
// belongs to the client at a time.
void VoxlineImpl::startSound(const char* file)
{
  releaseSound();
  vs::play_file(&currentSound_, vs::baresip_player(), file, 0, SipContext::auModName, SipContext::auDeviceName);
}

bool VoxlineImpl::call(const QString& recipient)
{
  if (!checkAgent())
    return false;
  // isCalling takes and returns the loop's lock by itself, so it is asked before this method
  // locks.
  if (isCalling()) {
    Logger::warning(createLogMessage(__PRETTY_FUNCTION__, "Trying start already running call"), getLoggerName());
    return false;
  }
  ReLock lock;
  vs::call* call = nullptr;
  if (const int err = vs::ua_connect(ua_.get(), &call, nullptr, recipient.toUtf8().constData(), 0); err != 0) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Unable to establish call: ", err), getLoggerName());
    return false;
  }
  // Set under the same lock as ua_connect, so the loop can't deliver an event of this call before
  // the handlers are in place. The raw `this` they receive is why the agent must be destroyed
  // before the client.
  vs::call_set_handlers(call, callEventHandler, callDtmfHandler, this);
  return true;
}

bool VoxlineImpl::hangUp()
{
  if (!checkAgent())
    return false;
  if (!isCalling()) {
    Logger::warning(createLogMessage(__PRETTY_FUNCTION__, "Trying to stop non existing call"), getLoggerName());
    return false;
  }
  {
    ReLock lock;
    // Needed apart from the release inside startSound: with effects switched off, this alone
    // silences a sound still playing.
    releaseSound();
    if (soundEffects_.load())
      startSound("callwaiting.wav");
    vs::ua_hangup(ua_.get(), nullptr, 0, nullptr);
    dtmfQueue_.clear();
  }
  // Emitted on the caller's thread after the lock is released, so a receiver may call back into
  // the client.
  Q_EMIT facade_->callFinished();
  return true;
}

// Brings the client back to its state before initialize, which may then be called again.
// stopSignals comes first and without the lock, since it may have to wait for a handler that needs
// it.
void VoxlineImpl::reset()
{
  stopSignals();
  {
    ReLock lock;
    releaseSound();
  }
  ua_.reset();
  ReLock lock;
  dtmfQueue_.clear();
}

void VoxlineImpl::onContextTeardown()
{
  reset();
}

// True means only that the first digit was handed to the stack; callEventHandler sends the rest as
// acknowledgements arrive. One lock spans the queue check and the start, so the loop can't change
// the queue in between.
bool VoxlineImpl::sendDtmfCommand(const QString& command)
{
  if (!checkAgent())
    return false;
  ReLock lock;
  vs::call* call = vs::ua_call(ua_.get());
  if (call == nullptr) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "No active call for DTMF"), getLoggerName());
    return false;
  }
  if (!dtmfQueue_.empty()) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Some DTMF command is already running"), getLoggerName());
    return false;
  }
  Logger::debug(createLogMessage(__PRETTY_FUNCTION__, "Sending dtmf command ", command), getLoggerName());
  if (const int err = dtmfQueue_.startProcessingSequence(call, command.toUtf8()); err != 0) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "startProcessingSequence error: ", err), getLoggerName());
    return false;
  }
  return true;
}

bool VoxlineImpl::isCalling() const
{
  if (!checkAgent())
    return false;
  ReLock lock;
  return vs::ua_call(ua_.get()) != nullptr;
}

// False also covers a missing agent, call or audio stream, so it does not prove that a call's
// microphone is open.
bool VoxlineImpl::isMuted() const
{
  if (!checkAgent())
    return false;
  ReLock lock;
  vs::call* call = vs::ua_call(ua_.get());
  if (call == nullptr) {
    Logger::warning(createLogMessage(__PRETTY_FUNCTION__, "No active call"), getLoggerName());
    return false;
  }
  vs::audio* audio = vs::call_audio(call);
  if (audio == nullptr) {
    Logger::warning(createLogMessage(__PRETTY_FUNCTION__, "Audio is unavailable"), getLoggerName());
    return false;
  }
  return vs::audio_ismuted(audio);
}

// Applies to the call in progress and fails without one; the setting is not kept for the next
// call.
bool VoxlineImpl::setMuted(bool muted)
{
  if (!checkAgent())
    return false;
  ReLock lock;
  vs::call* call = vs::ua_call(ua_.get());
  if (call == nullptr) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "No active call"), getLoggerName());
    return false;
  }
  vs::audio* audio = vs::call_audio(call);
  if (audio == nullptr) {
    Logger::error(createLogMessage(__PRETTY_FUNCTION__, "Audio is unavailable"), getLoggerName());
    return false;
  }
  vs::audio_mute(audio, muted);
  Logger::info(createLogMessage(__PRETTY_FUNCTION__, "Sip call mute set to ", muted), getLoggerName());
  return true;
}

// The flag is atomic, so it can be read and changed without the loop's lock while handlers use it
// on the loop's thread.
bool VoxlineImpl::areSoundEffectsEnabled() const
{
  return soundEffects_.load();
}

void VoxlineImpl::setSoundEffectsEnabled(bool enabled)
{
  soundEffects_.exchange(enabled);
}

uint32_t VoxlineImpl::callDuration() const
{
  if (!checkAgent())
    return 0;
  ReLock lock;
  return vs::call_duration(vs::ua_call(ua_.get()));
}

void VoxlineImpl::setEchoCancellationEnabled(bool enabled)
{
  if (!ua_) {
    echoCancellation_ = enabled;
    return;
  }
  if (enabled == echoCancellation_)
    return;
  echoCancellation_ = enabled;
  ReLock lock;
  DesktopAec::enableAudioAec(enabled);
}

bool VoxlineImpl::isEchoCancellationEnabled() const
{
  return echoCancellation_;
}

// The value is ignored, and the getter reports 0 whatever was passed.
void VoxlineImpl::setEchoCancellationDelayMs(int)
{
  Logger::info(createLogMessage(__PRETTY_FUNCTION__, "Static stream delay for AEC is not supported"),
               getLoggerName());
}

int VoxlineImpl::getEchoCancellationDelayMs() const
{
  Logger::info(createLogMessage(__PRETTY_FUNCTION__, "Static stream delay for AEC is not supported"),
               getLoggerName());
  return 0;
}

// Returns once no signal of this client is running on another thread and no new one can start. The
// caller must not hold the loop's lock: a handler takes it back after its signal and only then
// lowers the count, so waiting here with the lock held would never end.
void VoxlineImpl::stopSignals()
{
  // Handlers run only while there is an agent (and the stack's lock exists only with its context).
  // Without one the client was reset, perhaps by a receiver from inside a signal still going out.
  if (ua_) {
    ReLock lock;
    // emitUnlocked reads the flag under the same lock, so a handler has either seen it set or has
    // already been counted when the lock is gained here.
    signalsStopped_ = true;
  }
  // A receiver on the stack's thread that stops the client from inside the signal does not wait for
  // itself.
  std::unique_lock guard(emitting_->mutex);
  emitting_->ended.wait(guard, [this] {
    return emitting_->count == 0 || emitting_->thread == std::this_thread::get_id();
  });
}

// Called by the handlers with the loop's lock held. It counts the signal, releases the lock,
// emits, takes the lock back and counts down. Because a receiver may delete the client, callers
// must not touch `self` afterwards, so it comes last in each of their branches.
template <typename Emit>
void VoxlineImpl::emitUnlocked(Emit emit)
{
  if (signalsStopped_)
    return;
  // The local shared_ptr keeps the mutex, the counter and the condition alive even if the receiver
  // destroys the client.
  const std::shared_ptr<Emitting> emitting = emitting_;
  {
    std::lock_guard guard(emitting->mutex);
    // Counted before the loop's lock is given up; otherwise stopSignals could slip in between, see
    // 0 and let the client go while the signal is about to start.
    ++emitting->count;
    emitting->thread = std::this_thread::get_id();
  }
  {
    ReUnlock unlock;
    emit();
  }
  // Nothing of this object past the signal: it may be gone.
  std::lock_guard guard(emitting->mutex);
  if (--emitting->count == 0) {
    emitting->thread = {};
    emitting->ended.notify_all();
  }
}

// Runs under the loop's lock, so the sound and the queue are used without locking again. `arg` is
// the client that call() registered.
void VoxlineImpl::callEventHandler(vs::call* call, vs::call_event event, const char* text, void* arg)
{
  auto* self = static_cast<VoxlineImpl*>(arg);
  Logger::debug(createLogMessage(__PRETTY_FUNCTION__, "[SIP] Call event ", callEventToStr(event), " ", text),
                getLoggerName());
  switch (event) {
  case vs::CALL_EVENT_ESTABLISHED: {
    Logger::info(createLogMessage(__PRETTY_FUNCTION__, "Sip call connection has been established"), getLoggerName());
    self->releaseSound();
    if (self->soundEffects_.load())
      self->startSound("autoanswer.wav");
    self->emitUnlocked([self] { Q_EMIT self->facade_->connectionEstablished(); });
    break;
  }
  case vs::CALL_EVENT_CLOSED: {
    Logger::info(createLogMessage(__PRETTY_FUNCTION__, "Sip call has finished"), getLoggerName());
    self->releaseSound();
    if (self->soundEffects_.load())
      self->startSound("callwaiting.wav");
    // This client took over the call's handlers in call(), so it also drops the reference to the
    // closed call; `call` is not used after this.
    mem_deref(call);
    self->dtmfQueue_.clear();
    self->emitUnlocked([self] { Q_EMIT self->facade_->callFinished(); });
    break;
  }
  case vs::CALL_EVENT_DTMF_SUCCESS:
    // Zero means either that the next digit was sent or that the sequence is complete, and neither
    // is signalled. Only a failed send clears the queue and reports false.
    if (self->dtmfQueue_.processNextDigit(call) != 0) {
      self->dtmfQueue_.clear();
      self->emitUnlocked([self] { Q_EMIT self->facade_->onDtmfStatus(false); });
    }
    break;
  case vs::CALL_EVENT_DTMF_TRANSFER_FAILED: {
    // The remaining digits are dropped as well, which frees the queue for a new command.
    self->dtmfQueue_.clear();
    self->emitUnlocked([self] { Q_EMIT self->facade_->onDtmfStatus(false); });
    break;
  }
  default:
    break;
  }
}

void VoxlineImpl::callDtmfHandler(vs::call*, char digit, void* arg)
{
  auto* self = static_cast<VoxlineImpl*>(arg);
  Logger::debug(createLogMessage(__PRETTY_FUNCTION__, "DTMF digit received: ", digit), getLoggerName());
  // The far end answers with a digit: '1' is reported as true, another such as '2' as false.
  self->emitUnlocked([self, digit] { Q_EMIT self->facade_->onDtmfStatus(digit == '1'); });
}
