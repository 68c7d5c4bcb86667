#pragma once

// Internal state shared by the layer's translation units.

#include "voxsip/voxsip.h"

#include <cstdarg>

namespace mosaiq::voxsip {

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
};

struct ua
{
  ::le le;
  struct account* acc;
  ::sipreg* reg;
  bool registered;
  ::list calls;
};

namespace detail {

struct Stack
{
  bool configured = false;
  bool opusLoaded = false;
  bool initialised = false;
  ::dnsc* dnsc = nullptr;
  ::sip* sip = nullptr;
  ::sipsess_sock* sessionSocket = nullptr;
  ::tls* tls = nullptr;
  ::sa localAddress{};
  ::list userAgents{};
  // References held by transactions on behalf of calls; a transaction the stack drops on close
  // never answers, so they are released with the stack.
  ::list transactionRefs{};
};

Stack& stack();

void logv(uint32_t level, const char* fmt, va_list ap);
void raiseUaEvent(struct ua* ua, enum ua_event ev, const char* fmt, ...);

int authHandler(char** username, char** password, const char* realm, void* arg);
void incomingConnection(const ::sip_msg* msg, void* arg);
// Releases every call of the agent without raising call events.
void releaseCalls(struct ua* ua);

int audioAlloc(struct audio** ap, struct call* call, const ::sa* localAddress);
int audioAddFormats(struct audio* audio, ::sdp_media* media);
uint16_t audioLocalPort(const struct audio* audio);
// Starts (or re-targets) media once the SDP of both sides is known.
int audioStart(struct audio* audio, ::sdp_media* media);
void audioStop(struct audio* audio);
// A telephone event or its key release (0x04) arrived over RTP.
void callDtmfReceived(struct call* call, char key);

void playerClose();

} // namespace detail
} // namespace mosaiq::voxsip
