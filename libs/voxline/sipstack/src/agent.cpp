#include "core.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace mosaiq::voxsip {

// Handed to SIP transactions that outlive nothing but the session: a late response finds the call
// gone instead of a freed object.
struct CallRef
{
  struct call* call;
};

// What one transaction holds: the call's reference, listed with the stack so that a transaction
// dropped without an answer (the stack closing) does not keep it.
struct TransactionRef
{
  ::le le;
  CallRef* ref;
};

struct call
{
  ::le le;
  struct ua* ua;
  ::sipsess* sess;
  ::sdp_session* sdp;
  ::sdp_media* media;
  struct audio* audio;
  char* peer;
  call_event_h* eh;
  call_dtmf_h* dtmfh;
  void* arg;
  CallRef* ref;
  uint64_t establishedAt;
  bool established;
  bool outgoing;
  bool answered;
  // Whether the peer's INVITE carried an offer: without one, its answer is this side's offer (RFC 3261,
  // section 13.2.1), and the peer answers in the ACK.
  bool peerOffered;
};

namespace detail {
namespace {

void callDestructor(void* data)
{
  auto* c = static_cast<struct call*>(data);
  list_unlink(&c->le);
  if (c->ref != nullptr) {
    c->ref->call = nullptr;
    mem_deref(c->ref);
  }
  if (c->audio != nullptr)
    audioStop(c->audio);
  c->audio = static_cast<struct audio*>(mem_deref(c->audio));
  // Releasing the session ends it towards the peer: BYE, CANCEL, or 486 for an unanswered one.
  c->sess = static_cast<::sipsess*>(mem_deref(c->sess));
  c->media = nullptr;
  c->sdp = static_cast<::sdp_session*>(mem_deref(c->sdp));
  c->peer = static_cast<char*>(mem_deref(c->peer));
}

ua_event uaEventOf(call_event ev)
{
  switch (ev) {
  case CALL_EVENT_INCOMING: return UA_EVENT_CALL_INCOMING;
  case CALL_EVENT_OUTGOING: return UA_EVENT_CALL_OUTGOING;
  case CALL_EVENT_RINGING: return UA_EVENT_CALL_RINGING;
  case CALL_EVENT_PROGRESS: return UA_EVENT_CALL_PROGRESS;
  case CALL_EVENT_ANSWERED: return UA_EVENT_CALL_ANSWERED;
  case CALL_EVENT_ESTABLISHED: return UA_EVENT_CALL_ESTABLISHED;
  case CALL_EVENT_CLOSED: return UA_EVENT_CALL_CLOSED;
  default: return UA_EVENT_MAX;
  }
}

// The agent's own call handler: it owns calls whose handlers nobody replaced.
void agentCallHandler(struct call* c, call_event ev, const char*, void*)
{
  if (ev == CALL_EVENT_CLOSED)
    mem_deref(c);
}

void callEvent(struct call* c, call_event ev, const char* fmt, ...)
{
  char text[256] = "";
  va_list ap;
  va_start(ap, fmt);
  re_vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  const ua_event uev = uaEventOf(ev);
  if (uev != UA_EVENT_MAX)
    raiseUaEvent(c->ua, uev, "%s", text);
  // The handler may release the call; nothing touches it afterwards.
  call_event_h* eh = c->eh != nullptr ? c->eh : agentCallHandler;
  eh(c, ev, text, c->arg);
}

int offerHandler(::mbuf** descp, const ::sip_msg* msg, void* arg)
{
  auto* c = static_cast<struct call*>(arg);
  // A re-INVITE without SDP asks for an offer (RFC 3261, section 14.2), answered in the ACK: the call
  // as this side would have it, whatever the peer's hold made of the last answer. Decoding the empty
  // body would forget the peer's media and reject it.
  if (mbuf_get_left(msg->mb) == 0) {
    sdp_media_set_ldir(c->media, SDP_SENDRECV);
    audioPreferRunning(c->audio, c->media);
    return sdp_encode(descp, c->sdp, true);
  }
  int err = sdp_decode(c->sdp, msg->mb, true);
  if (err == 0)
    err = audioSecure(c->audio, c->media, true);
  if (err == 0) {
    audioAnswerDirection(c->media);
    audioPreferRunning(c->audio, c->media);
    err = sdp_encode(descp, c->sdp, false);
  }
  if (err == 0)
    audioStart(c->audio, c->media, false);
  return err;
}

int answerHandler(const ::sip_msg* msg, void* arg)
{
  auto* c = static_cast<struct call*>(arg);
  const int err = sdp_decode(c->sdp, msg->mb, false);
  if (err != 0) {
    warning("call: SDP answer not understood (%m)\n", err);
    return err;
  }
  // The session ends when the answer lacks encryption the account requires.
  if (const int secureErr = audioSecure(c->audio, c->media, false); secureErr != 0)
    return secureErr;
  return audioStart(c->audio, c->media, false);
}

// Early media (RFC 3960): a provisional answer with SDP, a 183 Session Progress most often, plays what
// the peer sends before it answers, a ring-back tone or an announcement. The 200's SDP is still the
// answer: this one is decoded for the early media alone.
void startEarlyMedia(struct call* c, const ::sip_msg* msg)
{
  const size_t start = msg->mb->pos;
  int err = sdp_decode(c->sdp, msg->mb, false);
  msg->mb->pos = start;
  if (err == 0)
    err = audioSecure(c->audio, c->media, false);
  if (err == 0)
    err = audioStart(c->audio, c->media, true);
  if (err != 0)
    warning("call: early media not played (%m)\n", err);
}

void progressHandler(const ::sip_msg* msg, void* arg)
{
  auto* c = static_cast<struct call*>(arg);
  if (msg->scode > 100 && mbuf_get_left(msg->mb) > 0 && msg_ctype_cmp(&msg->ctyp, "application", "sdp"))
    startEarlyMedia(c, msg);
  if (msg->scode == 180)
    callEvent(c, CALL_EVENT_RINGING, "%s", c->peer);
  else
    callEvent(c, CALL_EVENT_PROGRESS, "%s", c->peer);
}

void establishedHandler(const ::sip_msg*, void* arg)
{
  auto* c = static_cast<struct call*>(arg);
  c->established = true;
  c->establishedAt = tmr_jiffies();
  callEvent(c, CALL_EVENT_ESTABLISHED, "%s", c->peer);
}

void infoHandler(::sip* sip, const ::sip_msg* msg, void* arg)
{
  auto* c = static_cast<struct call*>(arg);
  if (msg_ctype_cmp(&msg->ctyp, "application", "dtmf-relay")) {
    const ::pl body{reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb)};
    char key = 0;
    if (!dtmfRelayKey(body, &key)) {
      sip_reply(sip, msg, 400, "Bad Request");
      return;
    }
    sip_reply(sip, msg, 200, "OK");
    if (c->dtmfh != nullptr)
      c->dtmfh(c, key, c->arg);
    return;
  }
  if (mbuf_get_left(msg->mb) > 0)
    sip_reply(sip, msg, 488, "Not Acceptable Here");
  else
    sip_reply(sip, msg, 200, "OK");
}

void closeHandler(int err, const ::sip_msg* msg, void* arg)
{
  auto* c = static_cast<struct call*>(arg);
  if (c->audio != nullptr)
    audioStop(c->audio);
  c->established = false;
  if (err != 0)
    callEvent(c, CALL_EVENT_CLOSED, "%m", err);
  else if (msg != nullptr && msg->scode != 0)
    callEvent(c, CALL_EVENT_CLOSED, "%u %r", msg->scode, &msg->reason);
  else
    callEvent(c, CALL_EVENT_CLOSED, "Connection reset by peer");
}

int callAlloc(struct call** out, struct ua* agent, const char* peer, bool outgoing)
{
  auto* c = static_cast<struct call*>(mem_zalloc(sizeof(struct call), callDestructor));
  if (c == nullptr)
    return ENOMEM;
  c->ua = agent;
  c->outgoing = outgoing;
  c->ref = static_cast<CallRef*>(mem_zalloc(sizeof(CallRef), nullptr));
  int err = c->ref != nullptr ? 0 : ENOMEM;
  if (err == 0)
    c->ref->call = c;
  if (err == 0)
    err = str_dup(&c->peer, peer != nullptr ? peer : "");
  if (err == 0)
    err = sdp_session_alloc(&c->sdp, &stack().localAddress);
  const MediaEncryption encryption = agent->acc->mediaEncryption;
  if (err == 0)
    err = audioAlloc(&c->audio, c, &stack().localAddress, encryption);
  // An encrypting agent offers SRTP with RTP/SAVP when encryption is required, with RTP/AVP when
  // plain media is allowed as well (as baresip's srtp modes do); it answers either profile.
  if (err == 0)
    err = sdp_media_add(&c->media, c->sdp, "audio", audioLocalPort(c->audio),
                        encryption == MediaEncryption::SrtpMandatory ? sdp_proto_rtpsavp : sdp_proto_rtpavp);
  if (err == 0 && encryption != MediaEncryption::None)
    err = sdp_media_set_alt_protos(c->media, 2, sdp_proto_rtpavp, sdp_proto_rtpsavp);
  if (err == 0)
    err = audioAddFormats(c->audio, c->media);
  if (err != 0) {
    mem_deref(c);
    return err;
  }
  list_append(&agent->calls, &c->le, c);
  *out = c;
  return 0;
}

// Text from outside that ends up inside SIP headers: line breaks, controls and the characters that
// close an address would let it add headers or parameters of its own.
bool safeHeaderText(const char* text)
{
  for (const char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

bool safeUri(const std::string& uri)
{
  if (!safeHeaderText(uri.c_str()) || uri.find_first_of(" <>\"") != std::string::npos)
    return false;
  ::pl text{uri.data(), uri.size()};
  ::uri decoded;
  return uri_decode(&decoded, &text) == 0 && pl_isset(&decoded.host) && pl_strchr(&decoded.host, '@') == nullptr;
}

std::string completeUri(const struct ua* agent, const char* target)
{
  std::string uri = target;
  if (uri.rfind("sip:", 0) == 0 || uri.rfind("sips:", 0) == 0)
    return uri;
  if (uri.find('@') == std::string::npos) {
    // A bare user name is called at the account's own domain.
    std::string domain = agent->acc->registrar + 4; // after "sip:"
    uri += "@" + domain;
  }
  return "sip:" + uri;
}

void accountDestructor(void* data)
{
  auto* acc = static_cast<struct account*>(data);
  mem_deref(acc->displayName);
  mem_deref(acc->aor);
  mem_deref(acc->registrar);
  mem_deref(acc->user);
  mem_deref(acc->authUser);
  if (acc->authPass != nullptr)
    std::memset(acc->authPass, 0, std::strlen(acc->authPass));
  mem_deref(acc->authPass);
}

int decodeDtmfMode(const ::pl* value, int* mode)
{
  if (pl_strcasecmp(value, "rtpevent") == 0)
    *mode = DTMF_RTP_EVENT;
  else if (pl_strcasecmp(value, "info") == 0)
    *mode = DTMF_SIP_INFO;
  else if (pl_strcasecmp(value, "auto") == 0)
    *mode = DTMF_AUTO;
  else
    return EINVAL;
  return 0;
}

// SDES-SRTP, optional ("srtp") or required ("srtp-mand"), once the srtp module is loaded. Other
// kinds (DTLS-SRTP, ZRTP, SRTP with AVPF feedback) are not part of this stack: such an account is
// refused rather than left to call in clear.
int decodeMediaEncryption(const ::pl* value, struct account* acc)
{
  if (stack().srtpLoaded && pl_strcasecmp(value, "srtp") == 0)
    acc->mediaEncryption = MediaEncryption::Srtp;
  else if (stack().srtpLoaded && pl_strcasecmp(value, "srtp-mand") == 0)
    acc->mediaEncryption = MediaEncryption::SrtpMandatory;
  else {
    warning("account: media encryption '%r' is not available\n", value);
    return ENOTSUP;
  }
  return 0;
}

int accountAlloc(struct account** out, const char* line)
{
  ::pl text;
  pl_set_str(&text, line);
  ::sip_addr addr;
  int err = sip_addr_decode(&addr, &text);
  if (err != 0)
    return err;
  if (!pl_isset(&addr.uri.host))
    return EINVAL;

  auto* acc = static_cast<struct account*>(mem_zalloc(sizeof(struct account), accountDestructor));
  if (acc == nullptr)
    return ENOMEM;
  acc->regint = 3600;
  acc->dtmfmode = DTMF_RTP_EVENT;

  ::pl value;
  if (pl_isset(&addr.dname))
    err |= pl_strdup(&acc->displayName, &addr.dname);
  err |= pl_strdup(&acc->aor, &addr.auri);
  err |= pl_strdup(&acc->user, &addr.uri.user);
  if (addr.uri.port != 0)
    err |= re_sdprintf(&acc->registrar, "sip:%r:%u%r", &addr.uri.host, addr.uri.port, &addr.uri.params);
  else
    err |= re_sdprintf(&acc->registrar, "sip:%r%r", &addr.uri.host, &addr.uri.params);
  if (msg_param_decode(&addr.params, "auth_user", &value) == 0)
    err |= pl_strdup(&acc->authUser, &value);
  if (msg_param_decode(&addr.params, "auth_pass", &value) == 0)
    err |= pl_strdup(&acc->authPass, &value);
  if (msg_param_decode(&addr.params, "regint", &value) == 0)
    acc->regint = pl_u32(&value);
  if (msg_param_decode(&addr.params, "dtmfmode", &value) == 0 && decodeDtmfMode(&value, &acc->dtmfmode) != 0)
    err = EINVAL;
  if (msg_param_decode(&addr.params, "answermode", &value) == 0)
    acc->autoAnswer = pl_strcasecmp(&value, "auto") == 0;
  if (msg_param_decode(&addr.params, "mediaenc", &value) == 0 && decodeMediaEncryption(&value, acc) != 0)
    err = ENOTSUP;
  if (err != 0) {
    mem_deref(acc);
    return err != 0 ? err : ENOMEM;
  }
  *out = acc;
  return 0;
}

void registerResponse(int err, const ::sip_msg* msg, void* arg)
{
  auto* agent = static_cast<struct ua*>(arg);
  if (err != 0) {
    agent->registered = false;
    raiseUaEvent(agent, UA_EVENT_REGISTER_FAIL, "%m", err);
    return;
  }
  if (msg->scode < 200)
    return;
  if (msg->scode < 300) {
    agent->registered = true;
    raiseUaEvent(agent, UA_EVENT_REGISTER_OK, "%u %r", msg->scode, &msg->reason);
  } else {
    agent->registered = false;
    raiseUaEvent(agent, UA_EVENT_REGISTER_FAIL, "%u %r", msg->scode, &msg->reason);
  }
}

// Ends a call with a BYE (or CANCEL) and a closed event; its handler releases it.
void endCall(struct call* c, const char* reason)
{
  if (c->audio != nullptr)
    audioStop(c->audio);
  c->established = false;
  callEvent(c, CALL_EVENT_CLOSED, "%s", reason);
}

// Media to the new local address, and a re-INVITE that tells the peer.
int moveCall(struct call* c)
{
  const ::sa* address = &stack().localAddress;
  int err = audioRebind(c->audio, address);
  if (err != 0)
    return err;
  sdp_session_set_laddr(c->sdp, address);
  sdp_media_set_lport(c->media, audioLocalPort(c->audio));
  ::mbuf* offer = nullptr;
  err = sdp_encode(&offer, c->sdp, true);
  if (err == 0)
    err = sipsess_modify(c->sess, offer);
  mem_deref(offer);
  return err;
}

int startRegistration(struct ua* agent)
{
  if (agent->acc->regint == 0)
    return 0;
  raiseUaEvent(agent, UA_EVENT_REGISTERING, "%s", agent->acc->aor);
  // The password is read when the registrar challenges, so one set right after this call counts.
  return sipreg_register(&agent->reg, stack().sip, agent->acc->registrar, agent->acc->aor, agent->acc->displayName,
                         agent->acc->aor, agent->acc->regint, agent->acc->user, nullptr, 0, 0, authHandler,
                         agent->acc, true, registerResponse, agent, nullptr, nullptr);
}

void closeAgent(struct ua* agent)
{
  list_unlink(&agent->le);
  agent->closed = true;
  releaseCalls(agent);
  // Releasing the registration sends the REGISTER with expiry 0.
  agent->reg = static_cast<::sipreg*>(mem_deref(agent->reg));
}

void uaDestructor(void* data)
{
  auto* agent = static_cast<struct ua*>(data);
  closeAgent(agent);
  agent->acc = static_cast<struct account*>(mem_deref(agent->acc));
}

struct ua* agentFor(const ::sip_msg* msg)
{
  struct ua* fallback = nullptr;
  for (::le* le = stack().userAgents.head; le != nullptr; le = le->next) {
    auto* agent = static_cast<struct ua*>(le->data);
    if (fallback == nullptr)
      fallback = agent;
    if (pl_strcmp(&msg->uri.user, agent->acc->user) == 0)
      return agent;
  }
  return fallback;
}

int answerCall(struct call* c)
{
  ::mbuf* desc = nullptr;
  int err = sdp_encode(&desc, c->sdp, !c->peerOffered);
  if (err == 0)
    err = sipsess_answer(c->sess, 200, "OK", desc, nullptr);
  mem_deref(desc);
  if (err == 0) {
    c->answered = true;
    audioStart(c->audio, c->media, false);
    callEvent(c, CALL_EVENT_ANSWERED, "%s", c->peer);
  }
  return err;
}

void callNetworkChanged(struct call* c, bool moved)
{
  if (!c->established || c->sess == nullptr) {
    if (!moved)
      endCall(c, "network changed");
    return;
  }
  if (!moved)
    return;
  if (const int err = moveCall(c); err != 0) {
    warning("call: could not move the call to the new address (%m)\n", err);
    endCall(c, "network changed");
  }
}

void sendInfoResponse(int err, const ::sip_msg* msg, void* arg)
{
  auto* transaction = static_cast<TransactionRef*>(arg);
  struct call* c = transaction->ref->call;
  mem_deref(transaction);
  if (c == nullptr)
    return;
  if (err != 0)
    callEvent(c, CALL_EVENT_DTMF_TRANSFER_FAILED, "sending DTMF INFO failed (%m)", err);
  else if (msg == nullptr || msg->scode == 200)
    callEvent(c, CALL_EVENT_DTMF_SUCCESS, "sending DTMF INFO finished successfully");
  else if (msg->scode >= 200)
    callEvent(c, CALL_EVENT_DTMF_TRANSFER_FAILED, "sending DTMF INFO failed (scode: %d)", msg->scode);
}

} // namespace

bool dtmfRelayKey(const ::pl& body, char* key)
{
  ::pl signal;
  ::pl duration;
  if (re_regex(body.p, body.l, "Signal=[ ]*[0-9*#a-d]+", nullptr, &signal) != 0 ||
      re_regex(body.p, body.l, "Duration=[ ]*[0-9]+", nullptr, &duration) != 0)
    return false;
  *key = static_cast<char>(std::toupper(static_cast<unsigned char>(signal.p[0])));
  return true;
}

int authHandler(char** username, char** password, const char*, void* arg)
{
  auto* acc = static_cast<struct account*>(arg);
  int err = str_dup(username, acc->authUser != nullptr ? acc->authUser : acc->user);
  if (err == 0)
    err = str_dup(password, acc->authPass != nullptr ? acc->authPass : "");
  return err;
}

void incomingConnection(const ::sip_msg* msg, void*)
{
  Stack& s = stack();
  struct ua* agent = agentFor(msg);
  if (agent == nullptr) {
    sip_treply(nullptr, s.sip, msg, 404, "Not Found");
    return;
  }
  // Nobody answers a call this agent did not start unless it answers by itself: such an INVITE is
  // refused at once instead of ringing for ever and blocking the agent's own calls.
  if (agent->calls.head != nullptr || !agent->acc->autoAnswer) {
    sip_treply(nullptr, s.sip, msg, 486, "Busy Here");
    return;
  }
  char* peer = nullptr;
  if (pl_strdup(&peer, &msg->from.auri) != 0) {
    sip_treply(nullptr, s.sip, msg, 500, "Server Internal Error");
    return;
  }
  struct call* c = nullptr;
  int err = callAlloc(&c, agent, peer, false);
  mem_deref(peer);
  if (err == 0)
    c->peerOffered = mbuf_get_left(msg->mb) > 0;
  if (err == 0 && c->peerOffered &&
      ((err = sdp_decode(c->sdp, msg->mb, true)) != 0 || (err = audioSecure(c->audio, c->media, true)) != 0)) {
    mem_deref(c);
    sip_treply(nullptr, s.sip, msg, 488, "Not Acceptable Here");
    return;
  }
  if (err == 0 && c->peerOffered)
    audioAnswerDirection(c->media);
  if (err == 0)
    err = sipsess_accept(&c->sess, s.sessionSocket, msg, 180, "Ringing", agent->acc->user, "application/sdp",
                         nullptr, authHandler, agent->acc, true, offerHandler, answerHandler,
                         establishedHandler, infoHandler, nullptr, closeHandler, c, nullptr);
  if (err != 0) {
    warning("ua: could not accept an incoming call (%m)\n", err);
    mem_deref(c);
    sip_treply(nullptr, s.sip, msg, 500, "Server Internal Error");
    return;
  }
  callEvent(c, CALL_EVENT_INCOMING, "%s", c->peer);
  if (agent->acc->autoAnswer && (err = answerCall(c)) != 0)
    warning("ua: could not answer (%m)\n", err);
}

void agentNetworkChanged(struct ua* agent, bool moved)
{
  if (!moved) {
    // Releasing the registration withdraws the old contact.
    agent->reg = static_cast<::sipreg*>(mem_deref(agent->reg));
    agent->registered = false;
  } else if (const int err = startRegistration(agent); err != 0) {
    agent->registered = false;
    raiseUaEvent(agent, UA_EVENT_REGISTER_FAIL, "%m", err);
  }
  // A receiver of a call's events may end other calls or destroy the agent: each call is held by its
  // reference, and the walk stops once the agent is closed.
  std::vector<CallRef*> calls;
  for (::le* le = agent->calls.head; le != nullptr; le = le->next)
    calls.push_back(static_cast<CallRef*>(mem_ref(static_cast<struct call*>(le->data)->ref)));
  for (CallRef* ref : calls) {
    if (ref->call != nullptr && !agent->closed)
      callNetworkChanged(ref->call, moved);
    mem_deref(ref);
  }
}

void releaseCalls(struct ua* agent)
{
  while (agent->calls.head != nullptr)
    mem_deref(agent->calls.head->data);
}

} // namespace detail

using namespace detail;

int ua_alloc(struct ua** uap, const char* aor)
{
  Stack& s = stack();
  if (uap == nullptr || aor == nullptr)
    return EINVAL;
  if (!s.initialised || !safeHeaderText(aor))
    return EINVAL;
  auto* agent = static_cast<struct ua*>(mem_zalloc(sizeof(struct ua), uaDestructor));
  if (agent == nullptr)
    return ENOMEM;
  list_init(&agent->calls);
  int err = accountAlloc(&agent->acc, aor);
  if (err != 0) {
    mem_deref(agent);
    return err;
  }
  list_append(&s.userAgents, &agent->le, agent);
  raiseUaEvent(agent, UA_EVENT_CREATE, "%s", agent->acc->aor);
  if ((err = startRegistration(agent)) != 0) {
    mem_deref(agent);
    return err;
  }
  *uap = agent;
  return 0;
}

void ua_destroy(struct ua* ua)
{
  if (ua == nullptr)
    return;
  // Its calls and registration end now, even while a walk of the stack still holds the agent.
  closeAgent(ua);
  mem_deref(ua);
}

struct account* ua_account(const struct ua* ua)
{
  return ua != nullptr ? ua->acc : nullptr;
}

bool ua_isregistered(const struct ua* ua)
{
  return ua != nullptr && ua->registered;
}

int ua_connect(struct ua* ua, struct call** callp, const char*, const char* req_uri, int)
{
  if (ua == nullptr || req_uri == nullptr || *req_uri == '\0')
    return EINVAL;
  const std::string uri = completeUri(ua, req_uri);
  if (!safeUri(uri))
    return EINVAL;
  struct call* c = nullptr;
  int err = callAlloc(&c, ua, uri.c_str(), true);
  if (err != 0)
    return err;
  ::mbuf* offer = nullptr;
  err = sdp_encode(&offer, c->sdp, true);
  if (err == 0)
    err = sipsess_connect(&c->sess, stack().sessionSocket, uri.c_str(), ua->acc->displayName, ua->acc->aor,
                          ua->acc->user, nullptr, 0, "application/sdp", offer, authHandler, ua->acc, true,
                          offerHandler, answerHandler, progressHandler, establishedHandler, infoHandler, nullptr,
                          closeHandler, c, nullptr);
  mem_deref(offer);
  if (err != 0) {
    mem_deref(c);
    return err;
  }
  raiseUaEvent(ua, UA_EVENT_CALL_OUTGOING, "%s", c->peer);
  if (callp != nullptr)
    *callp = c;
  return 0;
}

struct call* ua_call(const struct ua* ua)
{
  if (ua == nullptr || ua->calls.head == nullptr)
    return nullptr;
  return static_cast<struct call*>(ua->calls.head->data);
}

void ua_hangup(struct ua* ua, struct call* call, uint16_t scode, const char* reason)
{
  struct call* c = call != nullptr ? call : ua_call(ua);
  if (c == nullptr)
    return;
  if (!c->outgoing && !c->answered && c->sess != nullptr && scode >= 300)
    sipsess_reject(c->sess, scode, reason != nullptr ? reason : "Rejected", nullptr);
  mem_deref(c);
}

int ua_answer(struct ua* ua, struct call* call)
{
  struct call* c = call != nullptr ? call : ua_call(ua);
  if (c == nullptr || c->outgoing || c->answered)
    return EINVAL;
  return answerCall(c);
}

int ua_contact_uri(const struct ua* ua, char** uri)
{
  if (ua == nullptr || uri == nullptr)
    return EINVAL;
  ::sa address;
  const int err = sip_transp_laddr(stack().sip, &address, SIP_TRANSP_UDP, nullptr);
  if (err != 0)
    return err;
  return re_sdprintf(uri, "sip:%s@%J", ua->acc->user, &address);
}

int account_set_auth_pass(struct account* acc, const char* pass)
{
  if (acc == nullptr)
    return EINVAL;
  if (acc->authPass != nullptr)
    std::memset(acc->authPass, 0, std::strlen(acc->authPass));
  acc->authPass = static_cast<char*>(mem_deref(acc->authPass));
  return pass != nullptr ? str_dup(&acc->authPass, pass) : 0;
}

int account_set_dtmfmode(struct account* acc, int mode)
{
  if (acc == nullptr || mode < DTMF_RTP_EVENT || mode > DTMF_AUTO)
    return EINVAL;
  acc->dtmfmode = mode;
  return 0;
}

int account_dtmfmode(const struct account* acc)
{
  return acc != nullptr ? acc->dtmfmode : DTMF_RTP_EVENT;
}

void call_set_handlers(struct call* call, call_event_h* eh, call_dtmf_h* dtmfh, void* arg)
{
  if (call == nullptr)
    return;
  call->eh = eh;
  call->dtmfh = dtmfh;
  call->arg = arg;
}

struct audio* call_audio(const struct call* call)
{
  return call != nullptr ? call->audio : nullptr;
}

uint32_t call_duration(const struct call* call)
{
  if (call == nullptr || !call->established)
    return 0;
  return static_cast<uint32_t>((tmr_jiffies() - call->establishedAt) / 1000);
}

bool call_is_established(const struct call* call)
{
  return call != nullptr && call->established;
}

int call_send_digit(struct call* call, char key)
{
  if (call == nullptr)
    return EINVAL;
  const int mode = account_dtmfmode(call->ua->acc);
  const bool useInfo = mode == DTMF_SIP_INFO ||
                       (mode == DTMF_AUTO && sdp_media_rformat(call->media, "telephone-event") == nullptr);
  if (!useInfo)
    return audio_send_digit(call->audio, key);
  if (key == 0x04)
    return 0;
  const bool allowed = (key >= '0' && key <= '9') || (key >= 'a' && key <= 'd') || (key >= 'A' && key <= 'D') ||
                       key == '*' || key == '#';
  if (!allowed || call->sess == nullptr)
    return EINVAL;
  ::mbuf* body = mbuf_alloc(25);
  if (body == nullptr)
    return ENOMEM;
  int err = mbuf_printf(body, "Signal=%c\r\nDuration=250\r\n", key);
  mbuf_set_pos(body, 0);
  if (err == 0) {
    auto* transaction = static_cast<TransactionRef*>(mem_zalloc(sizeof(TransactionRef), [](void* data) {
      auto* t = static_cast<TransactionRef*>(data);
      list_unlink(&t->le);
      mem_deref(t->ref);
    }));
    if (transaction == nullptr) {
      err = ENOMEM;
    } else {
      transaction->ref = static_cast<CallRef*>(mem_ref(call->ref));
      list_append(&stack().transactionRefs, &transaction->le, transaction);
      err = sipsess_info(call->sess, "application/dtmf-relay", body, sendInfoResponse, transaction);
      if (err != 0) {
        mem_deref(transaction);
        warning("call: sipsess_info for DTMF failed (%m)\n", err);
      }
    }
  }
  mem_deref(body);
  return err;
}

namespace detail {

void callDtmfReceived(struct call* c, char key)
{
  if (c->dtmfh != nullptr)
    c->dtmfh(c, key, c->arg);
}

} // namespace detail
} // namespace mosaiq::voxsip
