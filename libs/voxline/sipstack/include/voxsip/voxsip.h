#pragma once

// Voxsip: the small SIP user-agent layer of Voxline on top of libre. It gives registration with
// digest authentication, one INVITE session per call with an SDP offer/answer of Opus or G.711 audio,
// RTP or SDES-SRTP media through a registered audio driver, renewed registrations when the host's
// address changes, DTMF as SIP INFO or RTP telephone events, and a sound player. Everything runs on
// the thread that runs libre's main loop; other threads call in only
// between re_thread_enter() and re_thread_leave().

// libre's headers expect the fixed-width integer and socket types to be declared before them.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <re.h>

namespace mosaiq::voxsip {

// ---- logging -------------------------------------------------------------------------------------

enum log_level : uint32_t { LEVEL_DEBUG = 0, LEVEL_INFO, LEVEL_WARN, LEVEL_ERROR };

using log_h = void(uint32_t level, const char* msg);

// A registered log handler; the stack keeps a pointer to the record until it is unregistered.
struct log
{
  ::le le;
  log_h* h;
};

void log_register_handler(struct log* logp);
void log_unregister_handler(struct log* logp);
void log_enable_stdout(bool enable);
void log_enable_timestamps(bool enable);
void log_enable_color(bool enable);

// printf-style with libre's extensions (%m for an error number, %r for a pointer-length string).
void debug(const char* fmt, ...);
void info(const char* fmt, ...);
void warning(const char* fmt, ...);

// ---- jobs run on the loop's own thread -------------------------------------------------------------

using re_async_work_h = int(void* arg);
using re_async_h = void(int err, void* arg);

int re_thread_async_init(uint16_t workers);
void re_thread_async_close();
// Runs `work` (if any) and then `cb` on the loop's thread; callable from any thread.
int re_thread_async_main(re_async_work_h* work, re_async_h* cb, void* arg);

// ---- configuration, stack and modules ----------------------------------------------------------------

struct config;

int conf_configure_buf(const uint8_t* buf, size_t sz);
struct config* conf_config();
void conf_close();

int baresip_init(struct config* cfg);
void baresip_close();

int ua_init(const char* software, bool udp, bool tcp, bool tls);
void ua_close();
void ua_stop_all(bool forced);

// Modules: "opus" (the Opus codec), "srtp" (SDES-SRTP for accounts that ask for it) and "netroam"
// (a change of the default route's address ends the calls and renews the registrations).
int module_load(const char* path, const char* name);
void mod_close();

// ---- user-agent events -----------------------------------------------------------------------------------

enum ua_event {
  UA_EVENT_REGISTERING = 0,
  UA_EVENT_REGISTER_OK,
  UA_EVENT_REGISTER_FAIL,
  UA_EVENT_UNREGISTERING,
  UA_EVENT_CREATE,
  UA_EVENT_SHUTDOWN,
  UA_EVENT_CALL_INCOMING,
  UA_EVENT_CALL_OUTGOING,
  UA_EVENT_CALL_RINGING,
  UA_EVENT_CALL_PROGRESS,
  UA_EVENT_CALL_ANSWERED,
  UA_EVENT_CALL_ESTABLISHED,
  UA_EVENT_CALL_CLOSED,
  UA_EVENT_CALL_DTMF_START,
  UA_EVENT_CALL_DTMF_END,
  UA_EVENT_MAX,
};

struct bevent;
using bevent_h = void(enum ua_event ev, struct bevent* event, void* arg);

int bevent_register(bevent_h* eh, void* arg);
void bevent_unregister(bevent_h* eh);
const char* uag_event_str(enum ua_event ev);
const char* bevent_get_text(const struct bevent* event);

// ---- user agents, accounts and calls -------------------------------------------------------------------

struct ua;
struct account;
struct call;
struct audio;

enum dtmfmode { DTMF_RTP_EVENT = 0, DTMF_SIP_INFO = 1, DTMF_AUTO = 2 };

// `aor` is a complete account line: [display name] <sip:user@host[:port][;transport=...]>[;params].
// Parameters understood: auth_user, auth_pass, regint (seconds, 0 = no registration), dtmfmode
// (rtpevent, info, auto), answermode (manual, auto), mediaenc (srtp: SDES-SRTP, plain RTP with a
// peer that offers no crypto; srtp-mand: SDES-SRTP or no call; both need the srtp module, and any
// other kind refuses the account with ENOTSUP). Other parameters are ignored. The user agent
// registers at once when regint is not 0.
int ua_alloc(struct ua** uap, const char* aor);
// Hangs up its calls without raising call events, unregisters and releases the agent.
void ua_destroy(struct ua* ua);
struct account* ua_account(const struct ua* ua);
bool ua_isregistered(const struct ua* ua);
int ua_connect(struct ua* ua, struct call** callp, const char* from_uri, const char* req_uri, int vmode);
struct call* ua_call(const struct ua* ua);
// A null call means the current call; no call event is raised for the call it ends.
void ua_hangup(struct ua* ua, struct call* call, uint16_t scode, const char* reason);
// Answers the current incoming call.
int ua_answer(struct ua* ua, struct call* call);
// The agent's contact address over UDP, "sip:user@address:port"; the caller frees it with mem_deref.
int ua_contact_uri(const struct ua* ua, char** uri);

int account_set_auth_pass(struct account* acc, const char* pass);
int account_set_dtmfmode(struct account* acc, int mode);
int account_dtmfmode(const struct account* acc);

enum call_event {
  CALL_EVENT_INCOMING = 0,
  CALL_EVENT_OUTGOING,
  CALL_EVENT_RINGING,
  CALL_EVENT_PROGRESS,
  CALL_EVENT_ANSWERED,
  CALL_EVENT_ESTABLISHED,
  CALL_EVENT_CLOSED,
  CALL_EVENT_TRANSFER,
  CALL_EVENT_TRANSFER_FAILED,
  CALL_EVENT_MENC,
  CALL_EVENT_DTMF_SUCCESS,
  CALL_EVENT_DTMF_TRANSFER_FAILED,
};

using call_event_h = void(struct call* call, enum call_event ev, const char* str, void* arg);
using call_dtmf_h = void(struct call* call, char key, void* arg);

// Replaces the agent's own handlers; from then on the holder of these handlers releases the call
// (mem_deref) when it is closed.
void call_set_handlers(struct call* call, call_event_h* eh, call_dtmf_h* dtmfh, void* arg);
struct audio* call_audio(const struct call* call);
// Seconds since the call was established; 0 for a null call or one not established.
uint32_t call_duration(const struct call* call);
int call_send_digit(struct call* call, char key);
bool call_is_established(const struct call* call);

void audio_mute(struct audio* audio, bool muted);
bool audio_ismuted(const struct audio* audio);
int audio_send_digit(struct audio* audio, char key);
// The codec the call's audio uses ("opus", "PCMU", "PCMA"), empty before media starts.
const char* audio_codec_name(const struct audio* audio);
// RTP packets sent and received with the call's codec.
uint64_t audio_tx_packets(const struct audio* audio);
uint64_t audio_rx_packets(const struct audio* audio);

// ---- audio drivers -------------------------------------------------------------------------------------

enum aufmt { AUFMT_S16LE = 0, AUFMT_S32LE, AUFMT_PCMA, AUFMT_PCMU, AUFMT_FLOAT, AUFMT_S24_3LE };

size_t aufmt_sample_size(int fmt);

struct auframe
{
  int fmt;
  void* sampv;
  size_t sampc;
  uint64_t timestamp;
  uint32_t srate;
  uint8_t ch;
};

void auframe_init(struct auframe* af, int fmt, void* sampv, size_t sampc, uint32_t srate, uint8_t ch);

struct auplay_prm
{
  uint32_t srate;
  uint8_t ch;
  uint32_t ptime;
  int fmt;
};

struct ausrc_prm
{
  uint32_t srate;
  uint8_t ch;
  uint32_t ptime;
  int fmt;
  size_t duration;
};

struct auplay_st;
struct ausrc_st;
struct auplay;
struct ausrc;

using auplay_write_h = void(struct auframe* af, void* arg);
using ausrc_read_h = void(struct auframe* af, void* arg);
using ausrc_error_h = void(int err, const char* str, void* arg);
using auplay_alloc_h = int(struct auplay_st** stp, const struct auplay* ap, struct auplay_prm* prm,
                           const char* device, auplay_write_h* wh, void* arg);
using ausrc_alloc_h = int(struct ausrc_st** stp, const struct ausrc* as, struct ausrc_prm* prm,
                          const char* device, ausrc_read_h* rh, ausrc_error_h* errh, void* arg);

struct auplay
{
  ::le le;
  char* name;
  ::list dev_list;
  auplay_alloc_h* alloch;
};

struct ausrc
{
  ::le le;
  char* name;
  ::list dev_list;
  ausrc_alloc_h* alloch;
};

int auplay_register(struct auplay** app, ::list* auplayl, const char* name, auplay_alloc_h* alloch);
int ausrc_register(struct ausrc** asp, ::list* ausrcl, const char* name, ausrc_alloc_h* alloch);
::list* baresip_auplayl();
::list* baresip_ausrcl();
int mediadev_add(::list* dev_list, const char* name);

// ---- sound player --------------------------------------------------------------------------------------

struct player;
struct play;

struct player* baresip_player();
void play_set_path(struct player* player, const char* path);
// Plays a 16-bit PCM WAV file of the player's folder `repeat` + 1 times through the named driver.
int play_file(struct play** playp, struct player* player, const char* filename, int repeat,
              const char* play_mod, const char* play_dev);

} // namespace mosaiq::voxsip
