"""Judges liblitehash's PHOTON functions against an independent model of the hash.

The model is written from the definition of the sponge: PRESENT S-box, row shifts, the column mixing
of the table-driven round (its own coefficients, listed below), the round constants of PHOTON for
d = 5, and a final block holding the remaining message bits, one 1 bit and 0 bits. The library is
loaded with ctypes, the way the desktop application loads it.

    photon_model.py <path of liblitehash.so>
"""
import ctypes
import functools
import random
import sys
import unittest

LIBRARY = None

SBOX = [0xC, 0x5, 0x6, 0xB, 0x9, 0x0, 0xA, 0xD, 0x3, 0xE, 0xF, 0x8, 0x4, 0x7, 0x1, 0x2]
ROUND_CONSTANTS = [1, 3, 7, 14, 13, 11, 6, 12, 9, 2, 5, 10]
INTERNAL_CONSTANTS = [0, 1, 3, 6, 4]
COEFFICIENTS = [[7, 2, 3, 9, 2], [2, 1, 5, 8, 13], [5, 11, 9, 12, 1], [2, 7, 15, 11, 12], [14, 11, 3, 5, 9]]


def gf_mult(a, b):
    """Product in GF(2^4) modulo x^4 + x + 1."""
    product = 0
    for bit in range(4):
        if (b >> bit) & 1:
            product ^= a << bit
    for bit in (6, 5, 4):
        if (product >> bit) & 1:
            product ^= 0b10011 << (bit - 4)
    return product


def matrix_product(x, y):
    return [[functools.reduce(lambda s, k: s ^ gf_mult(x[i][k], y[k][j]), range(5), 0) for j in range(5)]
            for i in range(5)]


def serial_power_five(last_row):
    serial = [[1 if j == i + 1 else 0 for j in range(5)] for i in range(4)] + [list(last_row)]
    power = serial
    for _ in range(4):
        power = matrix_product(power, serial)
    return power


def model_round(state, v):
    state = [row[:] for row in state]
    for i in range(5):
        state[i][0] ^= ROUND_CONSTANTS[v] ^ INTERNAL_CONSTANTS[i]
    state = [[SBOX[c] for c in row] for row in state]
    state = [[state[i][(j + i) % 5] for j in range(5)] for i in range(5)]
    mixed = [[0] * 5 for _ in range(5)]
    for j in range(5):
        for k in range(5):
            for i in range(5):
                mixed[k][j] ^= gf_mult(COEFFICIENTS[k][i], state[i][j])
    return mixed


def model_permutation(state):
    for v in range(12):
        state = model_round(state, v)
    return state


def message_bits(message, count):
    return [(message[p // 8] >> (7 - p % 8)) & 1 for p in range(count)]


def model_hash(message, bit_count):
    state = [[0] * 5 for _ in range(5)]
    for offset, value in enumerate([1, 4, 1, 4, 1, 0]):
        state[(19 + offset) // 5][(19 + offset) % 5] = value
    bits = message_bits(message, max(bit_count, 0))
    bits += [1]
    bits += [0] * (-len(bits) % 20)
    for start in range(0, len(bits), 20):
        for cell in range(5):
            nibble = bits[start + 4 * cell:start + 4 * cell + 4]
            state[0][cell] ^= nibble[0] << 3 | nibble[1] << 2 | nibble[2] << 1 | nibble[3]
        state = model_permutation(state)
    digest = []
    for m in range(5):
        digest += [state[0][0] * 16 + state[0][1], state[0][2] * 16 + state[0][3]]
        if m < 4:
            state = model_permutation(state)
    return bytes(digest)


def library_hash(message, bit_count):
    digest = ctypes.create_string_buffer(10)
    LIBRARY.hash(digest, ctypes.c_char_p(bytes(message)), ctypes.c_int(bit_count))
    return digest.raw


def exported(name, ctype):
    return ctype.in_dll(LIBRARY, name)


class PhotonModel(unittest.TestCase):
    def test_tables(self):
        self.assertEqual(list(exported("sbox", ctypes.c_ubyte * 16)), SBOX)
        rc = exported("RC", (ctypes.c_ubyte * 12) * 5)
        self.assertEqual([list(row) for row in rc],
                         [[r ^ ic for r in ROUND_CONSTANTS] for ic in INTERNAL_CONSTANTS])
        mix = exported("MixColMatrix", (ctypes.c_ubyte * 5) * 5)
        self.assertEqual([list(row) for row in mix], serial_power_five([1, 2, 9, 9, 2]))
        table = exported("Table", (ctypes.c_uint32 * 16) * 5)
        for i in range(5):
            for x in range(16):
                word = 0
                for k in range(5):
                    word |= gf_mult(COEFFICIENTS[k][i], SBOX[x]) << (4 * (4 - k))
                self.assertEqual(table[i][x], word, f"Table[{i}][{x}]")
        self.assertEqual(exported("ReductionPoly", ctypes.c_ubyte).value, 3)
        self.assertEqual(exported("WORDFILTER", ctypes.c_ubyte).value, 15)
        self.assertEqual(exported("DEBUG", ctypes.c_int).value, 0)

    def test_digests_of_every_short_length(self):
        generator = random.Random(20)
        for bit_count in range(0, 241):
            message = bytes(generator.randrange(256) for _ in range((bit_count + 7) // 8 + 1))
            self.assertEqual(library_hash(message, bit_count).hex(), model_hash(message, bit_count).hex(),
                             f"{bit_count} bits")

    def test_digests_of_longer_messages(self):
        generator = random.Random(21)
        for byte_count in (64, 100, 255, 1000):
            message = bytes(generator.randrange(256) for _ in range(byte_count))
            self.assertEqual(library_hash(message, 8 * byte_count), model_hash(message, 8 * byte_count))

    def test_negative_length_is_the_empty_message(self):
        self.assertEqual(library_hash(b"\xff", -5), model_hash(b"", 0))

    def test_vector_of_the_self_test(self):
        message = b"The PHOTON Lightweight Hash Functions Family"
        self.assertEqual(len(message), 44)
        self.assertEqual(model_hash(message, 352).hex(), "7f8316e891750b816158")
        self.assertEqual(library_hash(message, 352), model_hash(message, 352))


if __name__ == "__main__":
    LIBRARY = ctypes.CDLL(sys.argv.pop(1))
    LIBRARY.hash.restype = None
    unittest.main(verbosity=2)
