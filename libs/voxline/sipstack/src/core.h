#pragma once

// Internal state shared by the layer's translation units.

#include "voxsip/voxsip.h"

#include <cstdarg>

namespace mosaiq::voxsip {

// Media encryption an account asks for with its "mediaenc" parameter.
enum class MediaEncryption { None, Srtp, SrtpMandatory };

struct config
{
  bool opusStereo;
  bool opusSpropStereo;
};

struct account
{
  char* displayName;
  char* aor;       // the address-of-record URI without angle brackets
  char* registrar; // sip:host[:port][;transport=x]
  char* user;
  char* authUser;
  char* authPass;
  uint32_t regint;
  int dtmfmode;
  bool autoAnswer;
  MediaEncryption mediaEncryption;
};

struct ua
{
  ::le le;
  struct account* acc;
  ::sipreg* reg;
  bool registered;
  // Destroyed by its owner: out of the stack, without calls or registration, though a walk of the
  // stack may still hold it.
  bool closed;
  ::list calls;
};

namespace detail {

struct Stack
{
  bool configured = false;
  bool opusLoaded = false;
  bool srtpLoaded = false;
  bool netroamLoaded = false;
  bool initialised = false;
  ::dnsc* dnsc = nullptr;
  ::sip* sip = nullptr;
  ::sipsess_sock* sessionSocket = nullptr;
  ::tls* tls = nullptr;
  ::sa localAddress{};
  bool udp = false;
  bool tcp = false;
  bool tlsTransport = false;
  ::list userAgents{};
  // References held by transactions on behalf of calls; a transaction the stack drops on close
  // never answers, so they are released with the stack.
  ::list transactionRefs{};
};

Stack& stack();

void logv(uint32_t level, const char* fmt, va_list ap);
void raiseUaEvent(struct ua* ua, enum ua_event ev, const char* fmt, ...);

// The key an application/dtmf-relay INFO body names (Signal= and Duration= lines), upper-cased;
// false when either line is missing.
bool dtmfRelayKey(const ::pl& body, char* key);
int authHandler(char** username, char** password, const char* realm, void* arg);
void incomingConnection(const ::sip_msg* msg, void* arg);
// Releases every call of the agent without raising call events.
void releaseCalls(struct ua* ua);

int audioAlloc(struct audio** ap, struct call* call, const ::sa* localAddress, MediaEncryption encryption);
// Adds the formats, and the crypto of an encrypting account, to this side's SDP.
int audioAddFormats(struct audio* audio, ::sdp_media* media);
// The peer's SDP was decoded: agrees on the media encryption and, for a peer's offer, puts the
// matching crypto in the answer. Fails when the account requires encryption the peer does not offer.
int audioSecure(struct audio* audio, ::sdp_media* media, bool peerOffered);
uint16_t audioLocalPort(const struct audio* audio);
// Moves the media to a new RTP socket on `localAddress`; the encryption keys stay.
int audioRebind(struct audio* audio, const ::sa* localAddress);
// Before answering a re-offer: the running codec goes first in the answer, when the peer still takes
// it, so that the peer sends what is decoded.
void audioPreferRunning(struct audio* audio, ::sdp_media* media);
// Before answering an offer: a peer that gives no address to send to (c=0.0.0.0, the hold of RFC 2543)
// is answered recvonly. The stack's answer already narrows the direction to what the peer's own
// attribute allows: recvonly to its sendonly, inactive to its inactive.
void audioAnswerDirection(::sdp_media* media);
// Starts (or re-targets) media once the SDP of both sides is known; sends only while the peer takes
// media and gives an address, and not at all for `early` media (a provisional answer's SDP), which
// only plays what the peer sends before it answers.
int audioStart(struct audio* audio, ::sdp_media* media, bool early);
void audioStop(struct audio* audio);
// A telephone event or its key release (0x04) arrived over RTP.
void callDtmfReceived(struct call* call, char key);

void playerClose();

// The address of the default route (the loopback address without one), port 0.
void defaultLocalAddress(::sa* address);
// Adds the stack's SIP transports on its local address.
int addTransports();
// Network roaming: a change of the default route's address moves the transports, renews every
// registration and moves the established calls with a re-INVITE; calls not yet established end.
void roamingStart();
void roamingStop();
// Before the transports move (`moved` false) the agent's calls that are not established end and its
// registration is withdrawn from the old address; afterwards it registers from the new one and
// offers the new media address to the peers of its established calls. The caller holds a reference
// to the agent: a receiver of a call's events may destroy it.
void agentNetworkChanged(struct ua* ua, bool moved);

// SDES-SRTP (RFC 4568) of one call's media, on the call's RTP socket.
struct menc;
int mencAlloc(struct menc** mp, MediaEncryption mode, ::udp_sock* socket);
// The call's media moved to another RTP socket.
int mencMove(struct menc* m, ::udp_sock* socket);
int mencOffer(struct menc* m, ::sdp_media* media);
int mencNegotiate(struct menc* m, ::sdp_media* media, bool peerOffered);

} // namespace detail
} // namespace mosaiq::voxsip
