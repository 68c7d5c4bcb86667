#!/usr/bin/env python3
"""A SIP peer on loopback for Voxline's tests: registrar with digest authentication, callee and
caller, RTP sender and counter. Written from RFC 3261/2617/4566/3550 with the standard library only.

It prints one event per line on standard output ("READY <port>" first) and takes commands on
standard input: "bye", "info <body>", "invite [offerless]" (a call, without SDP when
offerless), "reoffer <formats>" (a re-INVITE offering these
payload types, in this order, while the peer goes on sending mu-law), "rtpevent <key>",
"strangerevent <key>" (sent from another address than the negotiated one), "hold <sendonly|inactive|session-sendonly|zero>"
(a re-INVITE putting the call on hold by that direction, at the session level for "session-", or by
the address 0.0.0.0), "resume" (a
re-INVITE taking it back), "offerless" (a re-INVITE without SDP, answered in the ACK), "after <seconds>" (the RTP packets received later than that after the last
answer to a re-INVITE of the peer), "stats", "kinds" (the payload types and sizes received since the
last re-offer), "answer" (the 200 to a call held at its early media), "rekey", "quit".

"--media-source second" sends the peer's tone from a second socket of its address, "--media-source
<address>" from a socket of that address; its RTP is still received on the port its SDP names.
With "--answer early" a call is answered with 183 Session Progress and SDP naming a socket of its own,
from which the peer's tone flows as early media until "answer" sends the 200 with the usual SDP.
"--crypto" adds an SDES crypto attribute of the peer's key to its SDP (its RTP stays plain), and
"rekey" re-offers with a new key. "--stranger-first" has a stranger send a few audio packets, from the
source of "strangerevent", just before the peer's tone starts."""

import argparse
import base64
import collections
import errno
import hashlib
import os
import random
import re
import select
import ssl
import socket
import struct
import sys
import threading
import time

REALM = "mosaiq.test"
# Another loopback address than the peer's own: a source that is not the negotiated peer.
STRANGER_HOST = "127.0.0.2"


def emit(*parts):
    sys.stdout.write(" ".join(str(p) for p in parts) + "\n")
    sys.stdout.flush()


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def parse(data):
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode(errors="replace").split("\r\n")
    headers = []
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers.append((name.strip().lower(), value.strip()))
    return lines[0], headers, body


def header(headers, name, compact=None):
    for key, value in headers:
        if key == name or (compact and key == compact):
            return value
    return None


def all_headers(headers, name, compact=None):
    return [v for k, v in headers if k == name or (compact and k == compact)]


def ulaw(sample):
    sign = 0x80 if sample < 0 else 0
    if sample < 0:
        sample = -sample
    sample = min(sample, 32635) + 0x84
    exponent = 7
    mask = 0x4000
    while not sample & mask and exponent > 0:
        exponent -= 1
        mask >>= 1
    mantissa = (sample >> (exponent + 3)) & 0x0F
    return ~(sign | (exponent << 4) | mantissa) & 0xFF


def bind_sip_port(host, with_tls, tries=50):
    """The SIP socket on a port number the system chose, and with TLS a TCP socket bound to the same
    number: another process may hold that number for TCP, so another one is tried (at most `tries`)."""
    for _ in range(tries):
        sip = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sip.bind((host, 0))
        if not with_tls:
            return sip, None
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            listener.bind((host, sip.getsockname()[1]))
            return sip, listener
        except OSError as error:
            if error.errno != errno.EADDRINUSE:
                raise
            listener.close()
            sip.close()
    raise OSError(errno.EADDRINUSE, "no port number free for both UDP and TCP in %d tries" % tries)


class Peer:
    def __init__(self, args):
        self.args = args
        self.sip, self.tls_listener = bind_sip_port(args.host, bool(args.tls))
        self.rtp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.rtp.bind((args.host, 0))
        # Where the peer's tone leaves from: the signalled socket unless told otherwise.
        self.media_source = self.rtp
        if args.media_source:
            self.media_source = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.media_source.bind((args.host if args.media_source == "second" else args.media_source, 0))
        # A source that is not the negotiated peer: another address, the same port every time.
        self.stranger = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.stranger.bind((STRANGER_HOST, 0))
        self.early = None  # the early media's socket and the INVITE waiting for its 200
        self.crypto_key = base64.b64encode(os.urandom(30)).decode()
        self.early_sending = False
        self.port = self.sip.getsockname()[1]
        self.address = "%s:%d" % (args.host, self.port)
        self.nonce = "%032x" % random.getrandbits(128)
        self.contact = None  # registered contact URI of the agent
        self.dialog = None
        self.remote_rtp = None
        self.rtp_rx = 0
        self.rtp_tx = 0
        self.kinds = {}  # "<payload type>/<payload size>" -> packets, since the last re-offer
        self.arrivals = collections.deque(maxlen=10000)  # when RTP packets came in, newest last
        self.reanswered_at = None
        self.sdp_version = 1
        self.sending = False
        self.cseq = 100
        self.info_count = 0
        self.lock = threading.Lock()

    # ---- sending ------------------------------------------------------------------------------
    def send(self, data, addr):
        data = data if isinstance(data, bytes) else data.encode()
        if isinstance(addr, ssl.SSLSocket):
            addr.sendall(data)  # over the TLS connection the request came on
        else:
            self.sip.sendto(data, addr)

    # ---- TLS ------------------------------------------------------------------------------------
    def serve_tls(self, certificate, key):
        """Takes TLS connections on the SIP port number and hands their requests to the request
        handlers; answers go back over the same connection."""
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        listener = self.tls_listener
        listener.listen(4)

        def connection(plain):
            try:
                tls = context.wrap_socket(plain, server_side=True)
            except (ssl.SSLError, OSError) as error:
                emit("TLS_REFUSED", type(error).__name__)
                return
            buffered = b""
            while True:
                chunk = tls.recv(65535)
                if not chunk:
                    return
                buffered += chunk
                while b"\r\n\r\n" in buffered:
                    head, _, rest = buffered.partition(b"\r\n\r\n")
                    length = re.search(rb"(?im)^(?:content-length|l)\s*:\s*(\d+)", head)
                    size = int(length.group(1)) if length else 0
                    if len(rest) < size:
                        break
                    message, buffered = head + b"\r\n\r\n" + rest[:size], rest[size:]
                    start, headers, body = parse(message)
                    with self.lock:
                        if not start.startswith("SIP/2.0"):
                            self.on_request(start, headers, body, tls)

        def accept():
            while True:
                plain, _ = listener.accept()
                threading.Thread(target=connection, args=(plain,), daemon=True).start()

        threading.Thread(target=accept, daemon=True).start()

    def reply(self, request_headers, addr, code, reason, extra=(), body=b"", to_tag=None):
        lines = ["SIP/2.0 %d %s" % (code, reason)]
        for via in all_headers(request_headers, "via", "v"):
            lines.append("Via: " + via)
        to = header(request_headers, "to", "t")
        if to_tag and ";tag=" not in to:
            to += ";tag=" + to_tag
        lines.append("To: " + to)
        lines.append("From: " + header(request_headers, "from", "f"))
        lines.append("Call-ID: " + header(request_headers, "call-id", "i"))
        lines.append("CSeq: " + header(request_headers, "cseq"))
        lines.extend(extra)
        lines.append("Content-Length: %d" % len(body))
        self.send(("\r\n".join(lines) + "\r\n\r\n").encode() + body, addr)

    RTPMAPS = {"0": "a=rtpmap:0 PCMU/8000\r\n", "8": "a=rtpmap:8 PCMA/8000\r\n",
               "96": "a=rtpmap:96 opus/48000/2\r\n",
               "101": "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\n"}

    def sdp(self, formats=("0", "101"), version=1, direction="sendrecv", address=None, port=None):
        """`direction` "session-X" puts the attribute X at the session level, for every media."""
        port = port or self.rtp.getsockname()[1]
        host = self.args.host
        session, _, media = direction.rpartition("-")
        crypto = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:%s\r\n" % self.crypto_key if self.args.crypto else ""
        return ("v=0\r\no=peer 1 %d IN IP4 %s\r\ns=-\r\nc=IN IP4 %s\r\nt=0 0\r\n%s"
                "m=audio %d RTP/AVP %s\r\n%s%s%s"
                % (version, host, address or host, "a=%s\r\n" % media if session else "", port, " ".join(formats),
                   "".join(self.RTPMAPS[f] for f in formats), "" if session else "a=%s\r\n" % media,
                   crypto)).encode()

    def remote_media(self, body):
        text = body.decode(errors="replace")
        address = re.search(r"c=IN IP4 (\S+)", text)
        media = re.search(r"m=audio (\d+) RTP/AVP ([\d ]+)", text)
        if address and media:
            self.remote_rtp = (address.group(1), int(media.group(1)))
            return media.group(2).strip()
        return ""

    # ---- RTP ----------------------------------------------------------------------------------------
    def rtp_receiver(self):
        while True:
            data, _ = self.rtp.recvfrom(2048)
            if len(data) >= 12:
                kind = "%d/%d" % (data[1] & 0x7F, len(data) - 12)
                with self.lock:
                    self.arrivals.append(time.monotonic())
                    self.kinds[kind] = self.kinds.get(kind, 0) + 1
                    if (data[1] & 0x7F) == 0:
                        self.rtp_rx += 1

    def rtp_sender(self, sock=None, running=None):
        """The tone, from `sock` (else the media source) while `running()` holds (else while the call
        sends)."""
        sock = sock or self.media_source
        running = running or (lambda: self.sending)
        seq = random.randint(0, 1000)
        ts = random.randint(0, 100000)
        ssrc = random.getrandbits(32)
        phase = 0
        next_time = time.monotonic()
        while running():
            payload = bytearray()
            for _ in range(160):
                # A 1 kHz square-ish tone: loud enough to be heard after decoding.
                payload.append(ulaw(8000 if (phase // 4) % 2 == 0 else -8000))
                phase += 1
            header_bytes = struct.pack("!BBHII", 0x80, 0, seq & 0xFFFF, ts & 0xFFFFFFFF, ssrc)
            if self.remote_rtp:
                sock.sendto(header_bytes + bytes(payload), self.remote_rtp)
                with self.lock:
                    self.rtp_tx += 1
            seq += 1
            ts += 160
            next_time += 0.02
            time.sleep(max(0, next_time - time.monotonic()))

    def send_event(self, key, sock=None):
        """One RFC 4733 telephone event: its start, then the end packet three times; from `sock` when
        given (another source than the negotiated one), else from the peer's RTP socket."""
        event = "0123456789*#ABCD".index(key.upper())
        ts = random.getrandbits(32)
        ssrc = random.getrandbits(32)
        for i, end in enumerate([False, True, True, True]):
            header_bytes = struct.pack("!BBHII", 0x80, (0x80 if i == 0 else 0) | 101, 5000 + i, ts, ssrc)
            payload = struct.pack("!BBH", event, (0x80 if end else 0) | 10, 800)
            if self.remote_rtp:
                (sock or self.rtp).sendto(header_bytes + payload, self.remote_rtp)
            time.sleep(0.02)
        emit("EVENT_SENT", key)

    def start_media(self):
        if not self.sending:
            if self.args.stranger_first and self.remote_rtp:
                for seq in range(3):
                    self.stranger.sendto(struct.pack("!BBHII", 0x80, 0, seq, seq * 160, 0x5742) + b"\xff" * 160,
                                         self.remote_rtp)
            self.sending = True
            threading.Thread(target=self.rtp_sender, daemon=True).start()

    # ---- requests from the agent ----------------------------------------------------------------------
    def on_register(self, start, headers, addr):
        auth = header(headers, "authorization")
        expires = header(headers, "expires")
        contact = header(headers, "contact", "m")
        if not auth:
            self.reply(headers, addr, 401, "Unauthorized",
                       ['WWW-Authenticate: Digest realm="%s", nonce="%s", algorithm=MD5, qop="auth"'
                        % (REALM, self.nonce)], to_tag="reg")
            emit("CHALLENGE")
            return
        fields = dict(re.findall(r'(\w+)="?([^",]*)"?', auth))
        ha1 = md5("%s:%s:%s" % (fields.get("username"), REALM, self.args.password))
        ha2 = md5("REGISTER:%s" % fields.get("uri"))
        if fields.get("qop"):
            expected = md5(":".join([ha1, fields.get("nonce", ""), fields.get("nc", ""),
                                     fields.get("cnonce", ""), fields.get("qop"), ha2]))
        else:
            expected = md5("%s:%s:%s" % (ha1, fields.get("nonce", ""), ha2))
        if fields.get("username") != self.args.user or fields.get("response") != expected \
                or fields.get("nonce") != self.nonce:
            self.reply(headers, addr, 401, "Unauthorized",
                       ['WWW-Authenticate: Digest realm="%s", nonce="%s", algorithm=MD5, qop="auth"'
                        % (REALM, self.nonce)], to_tag="reg")
            emit("AUTH_FAILED", fields.get("username"))
            return
        match = re.search(r"<([^>]+)>", contact or "")
        self.contact = match.group(1) if match else None
        self.reply(headers, addr, 200, "OK", ["Contact: %s" % contact, "Expires: %s" % (expires or "3600")],
                   to_tag="reg")
        if expires == "0" or (contact and "expires=0" in contact):
            emit("UNREGISTERED")
        else:
            emit("REGISTERED", self.contact)

    def on_invite(self, start, headers, body, addr):
        if self.dialog and self.dialog.get("callid") == header(headers, "call-id", "i"):
            if header(headers, "cseq") != self.dialog.get("cseq"):
                self.on_reinvite(headers, body, addr)
            return  # else a retransmission
        formats = self.remote_media(body)
        emit("INVITE", start.split()[1], "formats", formats)
        emit("OFFER", repr(body.decode(errors="replace")))
        mode = self.args.answer
        if mode == "silent":
            return  # not even a provisional answer, which would stop the caller's transaction timer
        self.reply(headers, addr, 100, "Trying")
        if mode == "busy":
            self.reply(headers, addr, 486, "Busy Here", to_tag="busy")
            return
        if mode == "early":
            self.early = {"socket": socket.socket(socket.AF_INET, socket.SOCK_DGRAM), "headers": headers,
                          "addr": addr}
            self.early["socket"].bind((self.args.host, 0))
            self.reply(headers, addr, 183, "Session Progress",
                       ["Contact: <sip:peer@%s>" % self.address, "Content-Type: application/sdp"],
                       self.sdp(port=self.early["socket"].getsockname()[1]), to_tag="callee")
            self.early_sending = True
            threading.Thread(target=self.rtp_sender, args=(self.early["socket"], lambda: self.early_sending),
                             daemon=True).start()
            emit("EARLY")
            return  # the 200 waits for "answer"
        self.reply(headers, addr, 180, "Ringing", to_tag="callee")
        if mode == "ringing":
            return  # rings until the caller gives up
        self.answer(headers, addr)

    def answer(self, headers, addr):
        contact = re.search(r"<([^>]+)>", header(headers, "contact", "m") or "").group(1)
        self.dialog = {"callid": header(headers, "call-id", "i"), "local": header(headers, "to", "t") + ";tag=callee",
                       "remote": header(headers, "from", "f"), "target": contact, "addr": addr,
                       "cseq": header(headers, "cseq")}
        self.reply(headers, addr, 200, "OK",
                   ["Contact: <sip:peer@%s>" % self.address, "Content-Type: application/sdp"],
                   self.sdp(), to_tag="callee")

    def on_reinvite(self, headers, body, addr):
        """The agent moves its media: the answer goes back to where the request came from, and the
        peer's audio follows the new address."""
        if header(headers, "cseq") == self.dialog.get("recseq"):
            return  # retransmission
        self.dialog["recseq"] = header(headers, "cseq")
        self.remote_media(body)
        emit("REINVITE", self.remote_rtp[0] if self.remote_rtp else "")
        self.reply(headers, addr, 200, "OK",
                   ["Contact: <sip:peer@%s>" % self.address, "Content-Type: application/sdp"],
                   self.sdp())

    def on_request(self, start, headers, body, addr):
        method = start.split()[0]
        if method == "REGISTER":
            self.on_register(start, headers, addr)
        elif method == "INVITE":
            self.on_invite(start, headers, body, addr)
        elif method == "ACK":
            emit("ACK")
            if self.dialog:
                self.start_media()
        elif method == "BYE":
            self.sending = False
            self.reply(headers, addr, 200, "OK")
            emit("BYE")
            self.dialog = None
        elif method == "CANCEL":
            self.reply(headers, addr, 200, "OK")
            emit("CANCEL")
        elif method == "INFO":
            self.info_count += 1
            ctype = header(headers, "content-type", "c")
            emit("INFO", ctype, repr(body.decode()))
            codes = self.args.info_codes.split(",")
            code = int(codes[min(self.info_count, len(codes)) - 1])
            if code:
                self.reply(headers, addr, code, "OK" if code < 300 else "Failed")
        else:
            self.reply(headers, addr, 501, "Not Implemented")

    # ---- requests towards the agent ---------------------------------------------------------------------
    def in_dialog(self, method, content_type=None, body=b"", extra=()):
        d = self.dialog
        if not d:
            emit("NO_DIALOG")
            return
        self.cseq += 1
        host, port = re.search(r"@([\d.]+):(\d+)", d["target"]).groups()
        lines = ["%s %s SIP/2.0" % (method, d["target"]),
                 "Via: SIP/2.0/UDP %s;branch=z9hG4bK%x;rport" % (self.address, random.getrandbits(48)),
                 "Max-Forwards: 70", "From: " + d["local"], "To: " + d["remote"], "Call-ID: " + d["callid"],
                 "CSeq: %d %s" % (self.cseq, method)]
        lines.extend(extra)
        if content_type:
            lines.append("Content-Type: " + content_type)
        lines.append("Content-Length: %d" % len(body))
        self.send(("\r\n".join(lines) + "\r\n\r\n").encode() + body, (host, int(port)))

    def invite(self, offerless=False):
        if not self.contact:
            emit("NOT_REGISTERED")
            return
        host, port = re.search(r"@([\d.]+):(\d+)", self.contact).groups()
        callid = "%x@peer" % random.getrandbits(64)
        self.cseq += 1
        body = b"" if offerless else self.sdp()
        lines = ["INVITE %s SIP/2.0" % self.contact,
                 "Via: SIP/2.0/UDP %s;branch=z9hG4bK%x;rport" % (self.address, random.getrandbits(48)),
                 "Max-Forwards: 70", "From: <sip:peer@%s>;tag=caller" % self.address,
                 "To: <%s>" % self.contact, "Call-ID: " + callid, "CSeq: %d INVITE" % self.cseq,
                 "Contact: <sip:peer@%s>" % self.address]
        lines += [] if offerless else ["Content-Type: application/sdp"]
        lines.append("Content-Length: %d" % len(body))
        self.dialog = {"callid": callid, "local": "<sip:peer@%s>;tag=caller" % self.address,
                       "remote": "<%s>" % self.contact, "target": self.contact, "addr": (host, int(port)),
                       "invite_cseq": self.cseq, "outgoing": True, "offerless": offerless}
        self.send(("\r\n".join(lines) + "\r\n\r\n").encode() + body, (host, int(port)))

    def send_ack(self, ack, code, body, offerless, addr):
        """Acknowledges a final answer to an INVITE; one sent without SDP got the agent's offer in a 200,
        and the peer's answer goes in the ACK."""
        if offerless and code == 200:
            offered = re.search(r"m=audio (\d+)", body.decode(errors="replace"))
            emit("OFFERED_PORT", offered.group(1) if offered else "none")
            answer = self.sdp(version=self.sdp_version)
            ack[-1:] = ["Content-Type: application/sdp", "Content-Length: %d" % len(answer)]
            self.send(("\r\n".join(ack) + "\r\n\r\n").encode() + answer, addr)
        else:
            self.send("\r\n".join(ack) + "\r\n\r\n", addr)

    def on_response(self, start, headers, body, addr):
        code = int(start.split()[1])
        method = header(headers, "cseq").split()[1]
        d = self.dialog
        if method == "INVITE" and d and d.get("outgoing"):
            if code >= 200:
                to = header(headers, "to", "t")
                d["remote"] = to
                contact = re.search(r"<([^>]+)>", header(headers, "contact", "m") or "")
                if contact:
                    d["target"] = contact.group(1)
                host, port = re.search(r"@([\d.]+):(\d+)", d["target"]).groups()
                ack = ["ACK %s SIP/2.0" % d["target"],
                       "Via: SIP/2.0/UDP %s;branch=z9hG4bK%x;rport" % (self.address, random.getrandbits(48)),
                       "Max-Forwards: 70", "From: " + d["local"], "To: " + to, "Call-ID: " + d["callid"],
                       "CSeq: %d ACK" % d["invite_cseq"], "Content-Length: 0"]
                self.send_ack(ack, code, body, d.pop("offerless", False), (host, int(port)))
                if code == 200:
                    formats = self.remote_media(body)
                    emit("ANSWERED", code, "formats", formats)
                    self.start_media()
                else:
                    emit("REJECTED", code)
                    self.dialog = None
            else:
                emit("PROVISIONAL", code)
        elif method == "INVITE" and d and code >= 200:
            # The answer to the peer's own re-INVITE: acknowledged within the dialog.
            host, port = re.search(r"@([\d.]+):(\d+)", d["target"]).groups()
            ack = ["ACK %s SIP/2.0" % d["target"],
                   "Via: SIP/2.0/UDP %s;branch=z9hG4bK%x;rport" % (self.address, random.getrandbits(48)),
                   "Max-Forwards: 70", "From: " + d["local"], "To: " + d["remote"], "Call-ID: " + d["callid"],
                   "CSeq: %s ACK" % header(headers, "cseq").split()[0], "Content-Length: 0"]
            self.send_ack(ack, code, body, d.pop("offerless", False), (host, int(port)))
            direction = re.search(r"a=(sendrecv|sendonly|recvonly|inactive)", body.decode(errors="replace"))
            with self.lock:
                self.reanswered_at = time.monotonic()
            emit("REANSWERED", code, "formats", self.remote_media(body) if code == 200 else "",
                 "direction", direction.group(1) if direction else "none")
            emit("REANSWER", repr(body.decode(errors="replace")))
        else:
            emit("RESPONSE", method, code)

    # ---- main loop -----------------------------------------------------------------------------------------
    def command(self, line):
        words = line.strip().split(" ", 1)
        if words[0] == "bye":
            self.sending = False
            self.in_dialog("BYE")
        elif words[0] == "info":
            self.in_dialog("INFO", "application/dtmf-relay", words[1].encode().decode("unicode_escape").encode())
        elif words[0] == "rtpevent":
            self.send_event(words[1])
        elif words[0] == "strangerevent":
            self.send_event(words[1], self.stranger)
        elif words[0] == "invite":
            self.invite(words[1:] == ["offerless"])
        elif words[0] == "reoffer":
            with self.lock:
                self.kinds = {}
            self.in_dialog("INVITE", "application/sdp", self.sdp(words[1].split(), 2),
                           ["Contact: <sip:peer@%s>" % self.address])
        elif words[0] in ("hold", "resume"):
            mode = words[1] if words[0] == "hold" else "sendrecv"
            self.sdp_version += 1
            body = self.sdp(version=self.sdp_version, direction="sendrecv" if mode == "zero" else mode,
                            address="0.0.0.0" if mode == "zero" else None)
            self.in_dialog("INVITE", "application/sdp", body, ["Contact: <sip:peer@%s>" % self.address])
        elif words[0] == "offerless":
            self.dialog["offerless"] = True
            self.in_dialog("INVITE", extra=["Contact: <sip:peer@%s>" % self.address])
        elif words[0] == "after":
            with self.lock:
                since = self.reanswered_at + float(words[1]) if self.reanswered_at else 0
                emit("AFTER", sum(1 for arrival in self.arrivals if arrival > since))
        elif words[0] == "kinds":
            with self.lock:
                emit("KINDS", " ".join("%s:%d" % item for item in sorted(self.kinds.items())))
        elif words[0] == "stats":
            with self.lock:
                emit("STATS", self.rtp_rx, self.rtp_tx)
        elif words[0] == "rekey":
            self.crypto_key = base64.b64encode(os.urandom(30)).decode()
            self.in_dialog("INVITE", "application/sdp", self.sdp(version=self.sdp_version + 1),
                           ["Contact: <sip:peer@%s>" % self.address])
            self.sdp_version += 1
        elif words[0] == "answer":
            early, self.early = self.early, None
            self.early_sending = False
            self.answer(early["headers"], early["addr"])
        elif words[0] == "quit":
            return False
        return True

    def run(self):
        threading.Thread(target=self.rtp_receiver, daemon=True).start()
        emit("READY", self.port)
        while True:
            readable, _, _ = select.select([self.sip, sys.stdin], [], [])
            if sys.stdin in readable:
                line = sys.stdin.readline()
                if not line or not self.command(line):
                    return
            if self.sip in readable:
                data, addr = self.sip.recvfrom(65535)
                if not data.strip():
                    continue
                start, headers, body = parse(data)
                if start.startswith("SIP/2.0"):
                    self.on_response(start, headers, body, addr)
                else:
                    self.on_request(start, headers, body, addr)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", default="alice")
    parser.add_argument("--host", default="127.0.0.1", help="the loopback address to listen on")
    parser.add_argument("--password", required=True)
    parser.add_argument("--answer", choices=["answer", "busy", "silent", "ringing", "early"], default="answer")
    parser.add_argument("--crypto", action="store_true", help="SDES crypto in the peer's SDP")
    parser.add_argument("--stranger-first", action="store_true", help="a stranger's audio before the peer's")
    parser.add_argument("--media-source", help='"second", or an address to send the tone from')
    parser.add_argument("--info-codes", default="200", help="status codes for successive INFO requests")
    parser.add_argument("--tls", nargs=2, metavar=("CERTIFICATE", "KEY"),
                        help="also take SIP over TLS on the same port number")
    args = parser.parse_args()
    peer = Peer(args)
    if args.tls:
        peer.serve_tls(*args.tls)
    peer.run()


if __name__ == "__main__":
    main()
