/*
 * Builds and takes down the process-wide SIP stack, and holds the logging, configuration, event
 * and audio driver registries around it. Transports, agents and module flags sit in the one Stack
 * that stack() returns. ua_init creates the DNS client, SIP instance, transports and session
 * socket in that order, and ua_close releases them once the last agent is gone. Log messages pass
 * through logv and agent events through raiseUaEvent; both call the registered handlers directly,
 * in the caller's thread. conf_config gives out a configuration only after conf_configure_buf has
 * taken one.
 */
#include "core.h"
#include "tls_peer.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

// libre builds on OpenSSL but declares its access to the OpenSSL context only for builds that say so.
extern "C" struct ssl_ctx_st* tls_openssl_context(const struct tls* tls);

#include <cstdio>
#include <cstring>
#include <string>

namespace mosaiq::voxsip {
namespace detail {

Stack& stack()
{
  // Constructed on first use, so callers in other translation units do not depend on the order in
  // which globals are initialised.
  static Stack instance;
  return instance;
}

namespace {

::list gLogHandlers{};
bool gLogStdout = true;
bool gLogTimestamps = false;
bool gLogColor = false;

::mqueue* gJobs = nullptr;
::tmr gHeartbeat{};

// One queued piece of work. Once the push succeeds the queue's handler owns it, and runJob deletes
// it.
struct Job
{
  re_async_work_h* work;
  re_async_h* cb;
  void* arg;
};

// Runs on the thread of the event loop, as libre's message queue delivers there: both the work and
// its callback hold up the loop while they run. The callback gets the result of the work, or 0
// when there was none.
void runJob(int, void* data, void*)
{
  auto* job = static_cast<Job*>(data);
  const int err = job->work != nullptr ? job->work(job->arg) : 0;
  if (job->cb != nullptr)
    job->cb(err, job->arg);
  delete job;
}

// libre computes the poll time-out from the timers it knows when it starts to wait; timers that
// another thread adds while the loop sleeps would otherwise wait for the next packet.
void heartbeat(void*)
{
  // A libre timer fires once, so it is armed again on each run. This bounds the loop's sleep to
  // about 50 ms.
  tmr_start(&gHeartbeat, 50, heartbeat, nullptr);
}

struct EventHandler
{
  ::le le;
  bevent_h* h;
  void* arg;
};

::list gEventHandlers{};

std::string gConfigText;

// libre has OpenSSL check the name of a server it dials by name, but not the address of one dialled
// by number: such a server's certificate must name the address this very connection goes to. Any
// certificate a trusted authority issued would otherwise stand in for the server, and a check against
// other addresses (a registrar's, say) would let one server stand in for another.
int verifyServer(X509_STORE_CTX* store, void*)
{
  // The ordinary chain check comes first; the address check below only adds to it and cannot
  // rescue a chain that failed.
  if (X509_verify_cert(store) != 1)
    return 0;
  // A host name set on the verification parameters means that X509_verify_cert has already matched
  // it against the certificate.
  if (X509_VERIFY_PARAM_get0_host(X509_STORE_CTX_get0_param(store), 0) != nullptr)
    return 1;
  const auto* ssl = static_cast<const SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  ::sa peer;
  char address[64];
  // Each step needs the result of the one before it. If the connection, its peer address or the
  // text form cannot be had, the certificate is rejected just as on a mismatch.
  if (ssl != nullptr && tlsPeerAddress(ssl, &peer) && sa_ntop(&peer, address, sizeof address) == 0 &&
      X509_check_ip_asc(X509_STORE_CTX_get0_cert(store), address, 0) == 1)
    return 1;
  X509_STORE_CTX_set_error(store, X509_V_ERR_IP_ADDRESS_MISMATCH);
  warning("tls: the server's certificate does not name the address dialled\n");
  return 0;
}

} // namespace

// Stops at the first failure and leaves the transports added so far in place: ua_init then closes
// the whole SIP instance, while the roaming check logs the error and carries on. For TLS, the
// context in the stack must exist before this is called.
int addTransports()
{
  Stack& s = stack();
  int err = 0;
  if (s.udp && (err = sip_transp_add(s.sip, SIP_TRANSP_UDP, &s.localAddress)) != 0)
    return err;
  if (s.tcp && (err = sip_transp_add(s.sip, SIP_TRANSP_TCP, &s.localAddress)) != 0)
    return err;
  if (s.tlsTransport && (err = sip_transp_add(s.sip, SIP_TRANSP_TLS, &s.localAddress, s.tls)) != 0)
    return err;
  return 0;
}

void defaultLocalAddress(::sa* address)
{
  // Contacts and SDP carry this address, so it must be one the peer can reach: the address of the
  // default route, else the loopback address.
  if (net_default_source_addr_get(AF_INET, address) != 0 || !sa_isset(address, SA_ADDR))
    sa_set_str(address, "127.0.0.1", 0);
  // With port 0 the system picks a free port when a socket is bound to this address.
  sa_set_port(address, 0);
}

// Formats once and passes the same text to the console and to every handler. No level is filtered
// out here, so handlers also get debug messages. A message that cannot be formatted into the
// buffer is not logged at all.
void logv(uint32_t level, const char* fmt, va_list ap)
{
  char buffer[4096];
  if (re_vsnprintf(buffer, sizeof buffer, fmt, ap) < 0)
    return;
  // The switch covers stderr too, where warnings and anything above them go.
  if (gLogStdout) {
    std::FILE* out = level >= LEVEL_WARN ? stderr : stdout;
    if (gLogTimestamps)
      std::fprintf(out, "%llu ", static_cast<unsigned long long>(tmr_jiffies()));
    std::fputs(gLogColor && level >= LEVEL_WARN ? "\x1b[31m" : "", out);
    std::fputs(buffer, out);
    std::fputs(gLogColor && level >= LEVEL_WARN ? "\x1b[;m" : "", out);
  }
  for (::le* le = gLogHandlers.head; le != nullptr;) {
    auto* record = static_cast<struct log*>(le->data);
    // The next element is read before the call, so a handler may unlink its own record.
    le = le->next;
    if (record->h != nullptr)
      record->h(level, buffer);
  }
}

} // namespace detail

// What an event handler is given. It lives on the stack of raiseUaEvent together with its text, so
// a handler that needs either later has to copy it.
struct bevent
{
  struct ua* ua;
  const char* text;
};

namespace detail {

// Handlers run before this returns and may destroy the agent, so a caller that goes on using it
// must hold a reference.
void raiseUaEvent(struct ua* ua, enum ua_event ev, const char* fmt, ...)
{
  char text[256] = "";
  va_list ap;
  va_start(ap, fmt);
  re_vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  bevent event{ua, text};
  for (::le* le = gEventHandlers.head; le != nullptr;) {
    auto* handler = static_cast<EventHandler*>(le->data);
    le = le->next;
    handler->h(ev, &event, handler->arg);
  }
}

} // namespace detail

using namespace detail;

// Links the caller's own record into the list without copying it; the record has to stay alive
// until log_unregister_handler.
void log_register_handler(struct log* logp)
{
  if (logp != nullptr)
    list_append(&gLogHandlers, &logp->le, logp);
}

void log_unregister_handler(struct log* logp)
{
  if (logp != nullptr)
    list_unlink(&logp->le);
}

void log_enable_stdout(bool enable) { gLogStdout = enable; }
void log_enable_timestamps(bool enable) { gLogTimestamps = enable; }
void log_enable_color(bool enable) { gLogColor = enable; }

// A macro because va_start has to run inside the variadic function itself.
#define VOXSIP_LOG_AT(level)                                                                                \
  va_list ap;                                                                                               \
  va_start(ap, fmt);                                                                                        \
  logv(level, fmt, ap);                                                                                     \
  va_end(ap)

void debug(const char* fmt, ...) { VOXSIP_LOG_AT(LEVEL_DEBUG); }
void info(const char* fmt, ...) { VOXSIP_LOG_AT(LEVEL_INFO); }
void warning(const char* fmt, ...) { VOXSIP_LOG_AT(LEVEL_WARN); }

#undef VOXSIP_LOG_AT

// Has to be called on the thread that runs the event loop, because the queue is tied to the loop
// of the thread that creates it. The worker count is only checked for zero: all jobs go through
// this one queue.
int re_thread_async_init(uint16_t workers)
{
  if (workers == 0)
    return EINVAL;
  if (gJobs != nullptr)
    return EALREADY;
  return mqueue_alloc(&gJobs, runJob, nullptr);
}

void re_thread_async_close()
{
  gJobs = static_cast<::mqueue*>(mem_deref(gJobs));
}

int re_thread_async_main(re_async_work_h* work, re_async_h* cb, void* arg)
{
  if (gJobs == nullptr)
    return EINVAL;
  auto* job = new Job{work, cb, arg};
  const int err = mqueue_push(gJobs, 0, job);
  // The job never reached the queue, so it is freed here and neither the work nor the callback
  // runs.
  if (err != 0)
    delete job;
  return err;
}

namespace {
config gConfig{};
}

int conf_configure_buf(const uint8_t* buf, size_t sz)
{
  if (buf == nullptr)
    return EINVAL;
  // A trailing terminator is part of what callers hand over; it is no text.
  size_t length = sz;
  // For example, the 17 bytes of "opus_stereo yes", a newline and a terminator leave 16 bytes of
  // text.
  while (length > 0 && buf[length - 1] == 0)
    --length;
  gConfigText.assign(reinterpret_cast<const char*>(buf), length);
  // Starting from zeroes keeps settings of an earlier configuration from living on: an option that
  // the new text lacks is off.
  gConfig = config{};
  ::pl text{gConfigText.data(), gConfigText.size()};
  ::pl value;
  // The value runs to the end of the line and must equal "yes" in any letter case; a trailing
  // blank makes it count as off.
  if (re_regex(text.p, text.l, "opus_stereo[ \t]+[^\r\n]+", nullptr, &value) == 0)
    gConfig.opusStereo = pl_strcasecmp(&value, "yes") == 0;
  if (re_regex(text.p, text.l, "opus_sprop_stereo[ \t]+[^\r\n]+", nullptr, &value) == 0)
    gConfig.opusSpropStereo = pl_strcasecmp(&value, "yes") == 0;
  stack().configured = true;
  return 0;
}

// The pointer is to one static object, so a later conf_configure_buf changes what earlier callers
// see through it.
struct config* conf_config()
{
  return stack().configured ? &gConfig : nullptr;
}

void conf_close()
{
  gConfigText.clear();
  stack().configured = false;
}

int baresip_init(struct config* cfg)
{
  if (cfg == nullptr)
    return EINVAL;
  return 0;
}

void baresip_close()
{
  playerClose();
}

int ua_init(const char* software, bool udp, bool tcp, bool tls)
{
  Stack& s = stack();
  if (s.initialised)
    return EALREADY;

  ::sa nameServers[4];
  // In: the room in the array; out: the number of servers found. If the lookup fails, the stack
  // starts without name servers instead of giving up.
  uint32_t nameServerCount = 4;
  char domain[64] = "";
  if (dns_srv_get(domain, sizeof domain, nameServers, &nameServerCount) != 0)
    nameServerCount = 0;
  int err = dnsc_alloc(&s.dnsc, nullptr, nameServers, nameServerCount);
  if (err != 0)
    return err;

  err = sip_alloc(&s.sip, s.dnsc, 32, 32, 32, software != nullptr ? software : "Voxline", nullptr, nullptr);
  if (err != 0)
    goto fail;

  // Must precede addTransports, which binds to this address, and is also the value the roaming
  // check compares against.
  defaultLocalAddress(&s.localAddress);

  s.udp = udp;
  s.tcp = tcp;
  s.tlsTransport = tls;
  if (tls) {
    // Client side only: this agent has no certificate of its own. Servers are checked against the
    // system's certificate authorities, as OpenSSL finds them, and against the name or address dialled.
    err = tls_alloc(&s.tls, TLS_METHOD_SSLV23, nullptr, nullptr);
    if (err == 0 && SSL_CTX_set_default_verify_paths(::tls_openssl_context(s.tls)) != 1)
      err = ENOENT;
    // This callback replaces OpenSSL's own verification, which is why verifyServer calls
    // X509_verify_cert itself.
    if (err == 0)
      SSL_CTX_set_cert_verify_callback(::tls_openssl_context(s.tls), verifyServer, nullptr);
    if (err != 0)
      goto fail;
  }
  if ((err = addTransports()) != 0)
    goto fail;

  err = sipsess_listen(&s.sessionSocket, s.sip, 32, incomingConnection, nullptr);
  if (err != 0)
    goto fail;

  list_init(&s.userAgents);
  tmr_init(&gHeartbeat);
  tmr_start(&gHeartbeat, 50, heartbeat, nullptr);
  s.initialised = true;
  // netroam may have been loaded before the stack existed; module_load then only set the flag, and
  // the watch starts here.
  if (s.netroamLoaded)
    roamingStart();
  return 0;

// Any of these pointers may still be null, which mem_deref accepts. They are released in reverse
// order of use, and each is cleared so that ua_init can be tried again.
fail:
  s.sessionSocket = static_cast<::sipsess_sock*>(mem_deref(s.sessionSocket));
  if (s.sip != nullptr)
    sip_close(s.sip, true);
  s.sip = static_cast<::sip*>(mem_deref(s.sip));
  s.tls = static_cast<::tls*>(mem_deref(s.tls));
  s.dnsc = static_cast<::dnsc*>(mem_deref(s.dnsc));
  return err;
}

// Ends calls and registrations but keeps the agents in the list; ua_close is what destroys them.
void ua_stop_all(bool forced)
{
  Stack& s = stack();
  for (::le* le = s.userAgents.head; le != nullptr; le = le->next) {
    auto* agent = static_cast<struct ua*>(le->data);
    // No call events are raised here, so no receiver of one can destroy an agent during this walk.
    releaseCalls(agent);
    agent->reg = static_cast<::sipreg*>(mem_deref(agent->reg));
    agent->registered = false;
  }
  if (forced && s.sessionSocket != nullptr)
    sipsess_close_all(s.sessionSocket);
}

void ua_close()
{
  Stack& s = stack();
  if (!s.initialised)
    return;
  // The roaming check walks the agents and uses the SIP instance, so it stops before either goes
  // away.
  roamingStop();
  // The head is read afresh each time, as ua_destroy takes the agent off the list. Agents go while
  // the SIP instance they use still exists.
  while (s.userAgents.head != nullptr)
    ua_destroy(static_cast<struct ua*>(s.userAgents.head->data));
  tmr_cancel(&gHeartbeat);
  if (s.sessionSocket != nullptr)
    sipsess_close_all(s.sessionSocket);
  s.sessionSocket = static_cast<::sipsess_sock*>(mem_deref(s.sessionSocket));
  sip_close(s.sip, true);
  s.sip = static_cast<::sip*>(mem_deref(s.sip));
  s.tls = static_cast<::tls*>(mem_deref(s.tls));
  s.dnsc = static_cast<::dnsc*>(mem_deref(s.dnsc));
  // Transactions the stack dropped without an answer.
  while (s.transactionRefs.head != nullptr)
    mem_deref(s.transactionRefs.head->data);
  // From here a second ua_close does nothing and ua_init may run again. The module flags are kept,
  // so a loaded netroam starts again with the next ua_init.
  s.initialised = false;
}

// Opus is built in and offered once loaded; "srtp" makes SDES-SRTP available to accounts that ask
// for it, and "netroam" follows changes of the host's address.
int module_load(const char*, const char* name)
{
  if (name == nullptr)
    return EINVAL;
  Stack& s = stack();
  if (std::strcmp(name, "opus") == 0) {
    s.opusLoaded = true;
    return 0;
  }
  if (std::strcmp(name, "srtp") == 0) {
    s.srtpLoaded = true;
    return 0;
  }
  if (std::strcmp(name, "netroam") == 0) {
    s.netroamLoaded = true;
    // Loading it twice is harmless, since roamingStart returns when the watch already runs.
    if (s.initialised)
      roamingStart();
    return 0;
  }
  warning("module: unknown module '%s'\n", name);
  return ENOENT;
}

// Clears the flags and ends the roaming watch; a running stack stays up.
void mod_close()
{
  Stack& s = stack();
  roamingStop();
  s.opusLoaded = false;
  s.srtpLoaded = false;
  s.netroamLoaded = false;
}

// The same handler may be registered more than once and is then called once per registration; a
// single bevent_unregister removes them all, whatever their arguments.
int bevent_register(bevent_h* eh, void* arg)
{
  if (eh == nullptr)
    return EINVAL;
  // The destructor unlinks the entry, so one mem_deref both removes and frees it.
  auto* handler = static_cast<EventHandler*>(mem_zalloc(sizeof(EventHandler), [](void* data) {
    list_unlink(&static_cast<EventHandler*>(data)->le);
  }));
  if (handler == nullptr)
    return ENOMEM;
  handler->h = eh;
  handler->arg = arg;
  list_append(&gEventHandlers, &handler->le, handler);
  return 0;
}

void bevent_unregister(bevent_h* eh)
{
  for (::le* le = gEventHandlers.head; le != nullptr;) {
    auto* handler = static_cast<EventHandler*>(le->data);
    // Read before the release, which frees the element the walk stands on.
    le = le->next;
    if (handler->h == eh)
      mem_deref(handler);
  }
}

const char* uag_event_str(enum ua_event ev)
{
  switch (ev) {
  case UA_EVENT_REGISTERING: return "REGISTERING";
  case UA_EVENT_REGISTER_OK: return "REGISTER_OK";
  case UA_EVENT_REGISTER_FAIL: return "REGISTER_FAIL";
  case UA_EVENT_UNREGISTERING: return "UNREGISTERING";
  case UA_EVENT_CREATE: return "CREATE";
  case UA_EVENT_SHUTDOWN: return "SHUTDOWN";
  case UA_EVENT_CALL_INCOMING: return "CALL_INCOMING";
  case UA_EVENT_CALL_OUTGOING: return "CALL_OUTGOING";
  case UA_EVENT_CALL_RINGING: return "CALL_RINGING";
  case UA_EVENT_CALL_PROGRESS: return "CALL_PROGRESS";
  case UA_EVENT_CALL_ANSWERED: return "CALL_ANSWERED";
  case UA_EVENT_CALL_ESTABLISHED: return "CALL_ESTABLISHED";
  case UA_EVENT_CALL_CLOSED: return "CALL_CLOSED";
  case UA_EVENT_CALL_DTMF_START: return "CALL_DTMF_START";
  case UA_EVENT_CALL_DTMF_END: return "CALL_DTMF_END";
  default: return "?";
  }
}

const char* bevent_get_text(const struct bevent* event)
{
  return event != nullptr && event->text != nullptr ? event->text : "";
}

// Bytes per sample: 160 samples of AUFMT_S16LE take 320 bytes. An unknown format gives 0, so check
// before dividing by the result.
size_t aufmt_sample_size(int fmt)
{
  switch (fmt) {
  case AUFMT_S16LE: return 2;
  case AUFMT_S32LE: return 4;
  case AUFMT_PCMA:
  case AUFMT_PCMU: return 1;
  case AUFMT_FLOAT: return 4;
  case AUFMT_S24_3LE: return 3;
  default: return 0;
  }
}

// The frame only points at the caller's samples, which must outlive it.
void auframe_init(struct auframe* af, int fmt, void* sampv, size_t sampc, uint32_t srate, uint8_t ch)
{
  if (af == nullptr)
    return;
  *af = auframe{fmt, sampv, sampc, 0, srate, ch};
}

namespace {

::list gPlayers{};
::list gSources{};

// Serves players and sources alike. It also copes with a driver whose name could not be copied,
// which is in no list yet and has a null name.
template <typename Driver>
void driverDestructor(void* data)
{
  auto* driver = static_cast<Driver*>(data);
  list_unlink(&driver->le);
  // Releases each device in the list, and with it the device's name.
  list_flush(&driver->dev_list);
  mem_deref(driver->name);
}

// The caller owns the only reference: the list holds none, and releasing the driver takes it out
// of the list.
template <typename Driver, typename Alloc>
int registerDriver(Driver** out, ::list* drivers, const char* name, Alloc* alloch)
{
  if (out == nullptr || drivers == nullptr || name == nullptr || alloch == nullptr)
    return EINVAL;
  auto* driver = static_cast<Driver*>(mem_zalloc(sizeof(Driver), driverDestructor<Driver>));
  if (driver == nullptr)
    return ENOMEM;
  list_init(&driver->dev_list);
  const int err = str_dup(&driver->name, name);
  if (err != 0) {
    mem_deref(driver);
    return err;
  }
  driver->alloch = alloch;
  // Appended last, so a half-built driver is never listed. Order matters: play_file without a
  // module name takes the first player in the list.
  list_append(drivers, &driver->le, driver);
  *out = driver;
  return 0;
}

struct MediaDevice
{
  ::le le;
  char* name;
};

} // namespace

int auplay_register(struct auplay** app, ::list* auplayl, const char* name, auplay_alloc_h* alloch)
{
  return registerDriver(app, auplayl, name, alloch);
}

int ausrc_register(struct ausrc** asp, ::list* ausrcl, const char* name, ausrc_alloc_h* alloch)
{
  return registerDriver(asp, ausrcl, name, alloch);
}

::list* baresip_auplayl() { return &gPlayers; }
::list* baresip_ausrcl() { return &gSources; }

// Adding a name that is already listed succeeds and changes nothing; names are compared with
// regard to case. The list owns the new entry, which goes when its driver is released.
int mediadev_add(::list* dev_list, const char* name)
{
  if (dev_list == nullptr || name == nullptr)
    return EINVAL;
  for (::le* le = dev_list->head; le != nullptr; le = le->next) {
    if (std::strcmp(static_cast<MediaDevice*>(le->data)->name, name) == 0)
      return 0;
  }
  auto* device = static_cast<MediaDevice*>(mem_zalloc(sizeof(MediaDevice), [](void* data) {
    auto* d = static_cast<MediaDevice*>(data);
    list_unlink(&d->le);
    mem_deref(d->name);
  }));
  if (device == nullptr)
    return ENOMEM;
  const int err = str_dup(&device->name, name);
  if (err != 0) {
    mem_deref(device);
    return err;
  }
  list_append(dev_list, &device->le, device);
  return 0;
}

} // namespace mosaiq::voxsip
