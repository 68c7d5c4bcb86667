"""Reads the program's log files in all three forms, from the file formats alone.

Symmetric files: one line per message; the characters at even positions, reversed, then those at odd positions,
reversed, give a Fernet token in standard Base64; it decrypts to five characters, the log line and the same five.
Hybrid files: records of a 4-byte big-endian length and that many bytes: a 4-byte key length k, k bytes of an
AES-256 key wrapped with RSA-OAEP (SHA-1), a 12-byte IV, a 16-byte GCM tag and the ciphertext of one log line.
"""

import base64
import struct

from cryptography.fernet import Fernet
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import padding
from cryptography.hazmat.primitives.ciphers.aead import AESGCM


def token_of_line(line):
    """The standard-Base64 Fernet token that one symmetric line (without its line end) carries."""
    even, odd = line[0::2], line[1::2]
    return even[::-1] + odd[::-1]


def read_symmetric_line(key, line):
    """The log line in one symmetric line; key is the URL-safe Base64 Fernet key."""
    token = base64.b64decode(token_of_line(line), validate=True)
    plaintext = Fernet(key).decrypt(base64.urlsafe_b64encode(token)).decode()
    if len(plaintext) < 10 or plaintext[:5] != plaintext[-5:]:
        raise ValueError("enclosing characters differ")
    return plaintext[5:-5]


def read_symmetric_file(key, data):
    """(written line, log line) for every line of a symmetric file's bytes."""
    text = data.decode("ascii")
    if text and not text.endswith("\n"):
        raise ValueError("last line is incomplete")
    return [(line + "\n", read_symmetric_line(key, line)) for line in text.split("\n")[:-1]]


def hybrid_records(data, growing=False):
    """The records of a hybrid file's bytes, without their length prefix. A truncated record is an
    error, unless the file is growing: then a last record still being written is left for later."""
    records, offset = [], 0
    while offset < len(data):
        if offset + 4 > len(data):
            if growing:
                break
            raise ValueError("truncated length")
        (length,) = struct.unpack_from(">I", data, offset)
        record = data[offset + 4 : offset + 4 + length]
        if len(record) != length:
            if growing:
                break
            raise ValueError("truncated record")
        records.append(record)
        offset += 4 + length
    return records


def growing_hybrid_file_lines(private_key, path):
    """The log lines of a hybrid file that a running program writes, as far as its records are complete."""
    if not path.exists():
        return []
    return [read_hybrid_record(private_key, record) for record in hybrid_records(path.read_bytes(), growing=True)]


def key_header(record):
    (length,) = struct.unpack_from(">I", record, 0)
    return record[: 4 + length]


def read_hybrid_record(private_key, record):
    header = key_header(record)
    aes_key = private_key.decrypt(
        header[4:],
        padding.OAEP(mgf=padding.MGF1(algorithm=hashes.SHA1()), algorithm=hashes.SHA1(), label=None),
    )
    rest = record[len(header) :]
    iv, tag, ciphertext = rest[:12], rest[12:28], rest[28:]
    return AESGCM(aes_key).decrypt(iv, ciphertext + tag, None).decode()
