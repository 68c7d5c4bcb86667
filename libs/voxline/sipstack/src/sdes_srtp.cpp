#include "core.h"

#include <cstring>
#include <mutex>
#include <new>

namespace mosaiq::voxsip {

namespace {

struct Suite
{
  const char* name;
  ::srtp_suite suite;
  size_t keyBytes; // master key and master salt
};

// The crypto suites of SDES that libre's SRTP implements; the first is the one this agent offers.
constexpr Suite kSuites[] = {
    {"AES_CM_128_HMAC_SHA1_80", SRTP_AES_CM_128_HMAC_SHA1_80, 30},
    {"AES_CM_128_HMAC_SHA1_32", SRTP_AES_CM_128_HMAC_SHA1_32, 30},
    {"AES_256_CM_HMAC_SHA1_80", SRTP_AES_256_CM_HMAC_SHA1_80, 46},
    {"AES_256_CM_HMAC_SHA1_32", SRTP_AES_256_CM_HMAC_SHA1_32, 46},
};
constexpr uint32_t kOfferTag = 1;
constexpr size_t kMaxKeyBytes = 46;

const Suite* suiteNamed(const ::pl* name)
{
  for (const Suite& suite : kSuites) {
    if (pl_strcmp(name, suite.name) == 0)
      return &suite;
  }
  return nullptr;
}

// One crypto attribute of the peer: "tag suite inline:key||salt[|lifetime][|mki:length]".
struct Crypto
{
  uint32_t tag = 0;
  const Suite* suite = nullptr;
  uint8_t key[kMaxKeyBytes] = {};
};

bool decodeCrypto(const char* value, Crypto* out)
{
  ::pl tag;
  ::pl name;
  ::pl key;
  ::pl rest;
  if (value == nullptr ||
      re_regex(value, std::strlen(value), "[0-9]+[ \t]+[^ \t]+[ \t]+inline:[^|]+[^]*", &tag, nullptr, &name, nullptr,
               &key, &rest) != 0)
    return false;
  out->tag = pl_u32(&tag);
  out->suite = suiteNamed(&name);
  if (out->suite == nullptr)
    return false;
  // A master key identifier (a third "|" field) or session parameters (after a blank) ask for what
  // libre's SRTP does not do; such a line is not taken rather than half understood.
  ::pl lifetime;
  ::pl mki;
  if (pl_strchr(&rest, ' ') != nullptr || pl_strchr(&rest, '\t') != nullptr ||
      re_regex(rest.p, rest.l, "|[^|]*|[^]+", &lifetime, &mki) == 0)
    return false;
  size_t length = sizeof out->key;
  if (base64_decode(key.p, key.l, out->key, &length) != 0 || length != out->suite->keyBytes)
    return false;
  return true;
}

struct CryptoSearch
{
  // For an answer: the tag and suite this side offered; for an offer: null, the first usable line.
  uint32_t wantedTag;
  const Suite* wantedSuite;
  Crypto found;
  bool ok = false;
};

bool cryptoLine(const char*, const char* value, void* arg)
{
  auto* search = static_cast<CryptoSearch*>(arg);
  Crypto crypto;
  const bool taken = decodeCrypto(value, &crypto) &&
                     (search->wantedSuite == nullptr ||
                      (crypto.tag == search->wantedTag && crypto.suite == search->wantedSuite));
  if (taken) {
    search->found = crypto;
    search->ok = true;
  }
  std::memset(crypto.key, 0, sizeof crypto.key);
  return taken;
}

} // namespace

namespace detail {

// The SDES-SRTP state of one call's media. Packets are encrypted and decrypted in place by a helper
// on the RTP socket, below libre's RTP layer, so that nothing leaves or enters unprotected unless the
// account allows plain media and the peer offered no usable crypto.
struct menc
{
  MediaEncryption mode;
  ::udp_helper* helper;
  // The transmit context is used by the recorder's thread too; the receive context only on the
  // loop's thread, which is also the only one that changes either.
  std::mutex txMutex;
  ::srtp* tx;
  ::srtp* rx;
  bool negotiated;
  bool plain; // negotiated without encryption, which the account allows
  const Suite* suite;
  uint32_t tag;
  uint8_t localKey[kMaxKeyBytes];
  // Whether a transmit context has started with localKey: one that starts again with the same key
  // repeats its key and index pairs, so it never does.
  bool localKeyUsed;
  uint8_t remoteKey[kMaxKeyBytes];
};

namespace {

void mencDestructor(void* data)
{
  auto* m = static_cast<struct menc*>(data);
  m->helper = static_cast<::udp_helper*>(mem_deref(m->helper));
  m->tx = static_cast<::srtp*>(mem_deref(m->tx));
  m->rx = static_cast<::srtp*>(mem_deref(m->rx));
  std::memset(m->localKey, 0, sizeof m->localKey);
  std::memset(m->remoteKey, 0, sizeof m->remoteKey);
  m->~menc();
}

bool sendHelper(int* err, ::sa*, ::mbuf* mb, void* arg)
{
  auto* m = static_cast<struct menc*>(arg);
  std::lock_guard lock(m->txMutex);
  if (m->plain)
    return false;
  // Nothing goes out before the keys are agreed: an unencrypted packet is never sent in their place.
  *err = m->tx != nullptr ? srtp_encrypt(m->tx, mb) : EPROTO;
  return *err != 0;
}

bool receiveHelper(::sa*, ::mbuf* mb, void* arg)
{
  auto* m = static_cast<struct menc*>(arg);
  if (m->plain)
    return false;
  // Packets that fail authentication, plain RTP among them, are dropped here.
  return m->rx == nullptr || srtp_decrypt(m->rx, mb) != 0;
}

int setCryptoAttribute(struct menc* m, ::sdp_media* media)
{
  char key[80];
  size_t length = sizeof key - 1;
  int err = base64_encode(m->localKey, m->suite->keyBytes, key, &length);
  if (err != 0)
    return err;
  key[length] = '\0';
  err = sdp_media_set_lattr(media, true, "crypto", "%u %s inline:%s", m->tag, m->suite->name, key);
  std::memset(key, 0, sizeof key);
  return err;
}

} // namespace

int mencAlloc(struct menc** mp, MediaEncryption mode, ::udp_sock* socket)
{
  void* memory = mem_zalloc(sizeof(struct menc), mencDestructor);
  if (memory == nullptr)
    return ENOMEM;
  auto* m = new (memory) menc{};
  m->mode = mode;
  m->suite = &kSuites[0];
  m->tag = kOfferTag;
  rand_bytes(m->localKey, sizeof m->localKey);
  const int err = udp_register_helper(&m->helper, socket, 0, sendHelper, receiveHelper, m);
  if (err != 0) {
    mem_deref(m);
    return err;
  }
  *mp = m;
  return 0;
}

int mencMove(struct menc* m, ::udp_sock* socket)
{
  ::udp_helper* helper = nullptr;
  const int err = udp_register_helper(&helper, socket, 0, sendHelper, receiveHelper, m);
  if (err != 0)
    return err;
  mem_deref(m->helper);
  m->helper = helper;
  return 0;
}

int mencOffer(struct menc* m, ::sdp_media* media)
{
  return setCryptoAttribute(m, media);
}

int mencNegotiate(struct menc* m, ::sdp_media* media, bool peerOffered)
{
  CryptoSearch search{m->tag, peerOffered ? nullptr : m->suite, {}, false};
  sdp_media_rattr_apply(media, "crypto", cryptoLine, &search);
  if (!search.ok) {
    if (m->mode == MediaEncryption::SrtpMandatory) {
      warning("srtp: the peer offers no usable SDES crypto and the account requires media encryption\n");
      return EPROTO;
    }
    if (!m->plain)
      warning("srtp: the peer offers no usable SDES crypto; the account allows plain RTP, audio is not encrypted\n");
    sdp_media_del_lattr(media, "crypto");
    std::lock_guard lock(m->txMutex);
    m->plain = true;
    m->negotiated = true;
    return 0;
  }
  Crypto& crypto = search.found;
  // The peer's key leaves this frame only in the receive context and the copy kept to spot a re-keying.
  struct Wipe
  {
    Crypto& c;
    ~Wipe() { std::memset(c.key, 0, sizeof c.key); }
  } wipe{crypto};
  const bool sameKeys = m->negotiated && !m->plain && crypto.suite == m->suite && crypto.tag == m->tag &&
                        std::memcmp(crypto.key, m->remoteKey, crypto.suite->keyBytes) == 0;
  if (peerOffered) {
    // The answer names the peer's tag and suite with a key of this side's own; an offer that changes
    // the peer's key or suite gets a new one, with which a new transmit context starts.
    if (!sameKeys && m->localKeyUsed) {
      rand_bytes(m->localKey, sizeof m->localKey);
      m->localKeyUsed = false;
    }
    m->suite = crypto.suite;
    m->tag = crypto.tag;
    const int err = setCryptoAttribute(m, media);
    if (err != 0)
      return err;
  }
  if (sameKeys)
    return 0;
  // A peer's answer with a new key of its own to an offer that repeated this side's key renews only
  // the receive context: the transmit context goes on with its key and index.
  ::srtp* tx = nullptr;
  ::srtp* rx = nullptr;
  int err = m->localKeyUsed ? 0 : srtp_alloc(&tx, m->suite->suite, m->localKey, m->suite->keyBytes, 0);
  if (err == 0)
    err = srtp_alloc(&rx, m->suite->suite, crypto.key, crypto.suite->keyBytes, 0);
  if (err != 0) {
    mem_deref(tx);
    mem_deref(rx);
    warning("srtp: could not set up %s (%m)\n", m->suite->name, err);
    return err;
  }
  std::memcpy(m->remoteKey, crypto.key, sizeof m->remoteKey);
  mem_deref(m->rx);
  m->rx = rx;
  std::lock_guard lock(m->txMutex);
  if (tx != nullptr) {
    mem_deref(m->tx);
    m->tx = tx;
    m->localKeyUsed = true;
  }
  m->plain = false;
  m->negotiated = true;
  info("srtp: audio is encrypted (%s)\n", m->suite->name);
  return 0;
}

} // namespace detail
} // namespace mosaiq::voxsip
