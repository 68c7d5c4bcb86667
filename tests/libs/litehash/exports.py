"""Checks the dynamic symbols of the desktop-side libraries with nm -D, and the dynamic linker's
bindings in a process that loads liblitehash and libcrypto.

liblitehash exports exactly its C interface, every name bound to its own version node, so that none of
the names it shares with libcrypto (SHA256_Init, ...) can stand in for OpenSSL's in a process that
loads both, and binds its own calls to itself; it needs the C runtime only. Tagwell exports the two
logger-name functions only.

    exports.py <liblitehash.so> <libcrypto.so> <libtagwell.so> <program linked with liblitehash first>
               <program linked with libcrypto first>
"""
import os
import re
import subprocess
import sys
import unittest

LITEHASH, LIBCRYPTO, TAGWELL, LITEHASH_FIRST, CRYPTO_FIRST = (sys.argv[1:6] if len(sys.argv) >= 6
                                                              else (None,) * 5)

LITEHASH_INTERFACE = {
    "sbox", "RC", "MixColMatrix", "Table", "ReductionPoly", "WORDFILTER", "DEBUG",
    "hash", "Init", "CompressFunction", "Squeeze", "Permutation", "PermutationOnByte", "SCShRMCS", "AddKey",
    "SubCell", "ShiftRow", "MixColumn", "FieldMult", "GetByte", "WordXorByte", "WriteByte", "WordToByte",
    "printDigest", "PrintState", "PrintState_Column", "TestVector1", "TestVector2", "TestSpeed",
    "tstart", "tdiff", "ptdiff",
    "SHA256_Init", "SHA256_Update", "SHA256_Final", "SHA256_End", "SHA256_Data", "SHA256_Transform",
    "SHA384_Init", "SHA384_Update", "SHA384_Final", "SHA384_End", "SHA384_Data",
    "SHA512_Init", "SHA512_Update", "SHA512_Final", "SHA512_End", "SHA512_Data", "SHA512_Transform",
    "SHA512_Last", "SHA256Random", "SHA256RandomByte",
}
SANITIZER_RUNTIMES = ("libasan.so", "libubsan.so", "libtsan.so")


def defined_symbols(library):
    """{name: version} of the defined dynamic symbols; version '' when unversioned."""
    output = subprocess.run(["nm", "-D", "--defined-only", "--with-symbol-versions", library],
                            check=True, capture_output=True, text=True).stdout
    symbols = {}
    for line in output.splitlines():
        fields = line.split()
        if len(fields) < 3 or fields[1] == "A":  # version nodes themselves
            continue
        name, _, version = fields[2].partition("@")
        symbols[name] = version.lstrip("@")
    return symbols


class Exports(unittest.TestCase):
    def test_litehash_exports_its_interface_under_its_own_version(self):
        symbols = defined_symbols(LITEHASH)
        self.assertEqual(set(symbols), LITEHASH_INTERFACE)
        for name, version in symbols.items():
            self.assertEqual(version, "LITEHASH_1.0", name)

    def test_names_shared_with_openssl_are_not_interposable(self):
        crypto = defined_symbols(LIBCRYPTO)
        shared = set(defined_symbols(LITEHASH)) & set(crypto)
        # The clash this guards against is real: libcrypto defines these names too.
        self.assertTrue({"SHA256_Init", "SHA256_Update", "SHA512_Final", "SHA256_Transform"} <= shared)
        litehash = defined_symbols(LITEHASH)
        for name in shared:
            self.assertTrue(crypto[name].startswith("OPENSSL_"), name)
            self.assertNotEqual(litehash[name], crypto[name], name)
            self.assertNotEqual(litehash[name], "", name)

    def bindings(self, program):
        """(from object, to object, symbol) of every symbol binding when the program starts."""
        environment = dict(os.environ, LD_BIND_NOW="1", LD_DEBUG="bindings")
        run = subprocess.run([program, "--gtest_list_tests"], env=environment, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        pattern = re.compile(r"binding file (\S+) \[\d+\] to (\S+) \[\d+\]: normal symbol `([^']+)'")
        found = [(os.path.basename(m[1]), os.path.basename(m[2]), m[3]) for m in pattern.finditer(run.stderr)]
        self.assertTrue(found, "the dynamic linker reported no bindings")
        return found

    def test_openssl_calls_stay_in_libcrypto_whatever_the_load_order(self):
        for program in (LITEHASH_FIRST, CRYPTO_FIRST):
            bindings = self.bindings(program)
            crypto_sha = [b for b in bindings if b[0].startswith("libcrypto.so") and b[2] == "SHA256_Init"]
            # libcrypto calls its own exported SHA256_Init: the very binding a clash would redirect.
            self.assertTrue(crypto_sha, program)
            for source, target, symbol in bindings:
                self.assertFalse(source.startswith("libcrypto.so") and target.startswith("liblitehash.so"),
                                 f"{program}: libcrypto's {symbol} bound to liblitehash")
                self.assertFalse(source.startswith("liblitehash.so") and target.startswith("libcrypto.so"),
                                 f"{program}: liblitehash's {symbol} bound to libcrypto")

    def test_litehash_needs_the_c_runtime_only(self):
        dynamic = subprocess.run(["readelf", "-d", LITEHASH], check=True, capture_output=True, text=True).stdout
        needed = [line.split("[")[1].rstrip("]") for line in dynamic.splitlines() if "(NEEDED)" in line]
        self.assertIn("libc.so.6", needed)
        for library in needed:
            self.assertTrue(library == "libc.so.6" or library.startswith(SANITIZER_RUNTIMES), library)

    def test_tagwell_exports_the_logger_name_only(self):
        self.assertEqual(set(defined_symbols(TAGWELL)),
                         {"_Z13setLoggerNameRK7QString", "_Z13getLoggerNamev"})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
