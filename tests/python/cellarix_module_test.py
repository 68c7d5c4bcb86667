"""desktop_cpp_modules.cellarix: the encrypted store from Python, its tuple and dictionary results and
its argument errors, and a file that another connection (sqlcipher's) holds locked kept whole."""
import sys

sys.path[:0] = sys.argv[1:]
del sys.argv[1:]

import datetime
import os
import subprocess
import tempfile
import unittest

from PySide6.QtCore import QByteArray, QSize

import desktop_cpp_modules.cellarix as cellarix_module
from desktop_cpp_modules.cellarix import Cellarix


class StoreTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.store = Cellarix()
        self.store.open(os.path.join(self.folder.name, "cache.db"), "test-key")

    def tearDown(self):
        self.store.close()
        del self.store
        self.folder.cleanup()

    def test_module(self):
        self.assertEqual(cellarix_module.__name__, "desktop_cpp_modules.cellarix")
        self.assertTrue(hasattr(cellarix_module, "QIntList"))
        self.assertEqual(Cellarix.__module__, "desktop_cpp_modules.cellarix")
        for name in ("open", "close", "store_preview", "get_preview", "contains_gif", "getDownloadedFrames",
                     "clearGifs"):
            self.assertTrue(callable(getattr(Cellarix, name)), name)

    def test_preview_tuple(self):
        self.assertIsNone(self.store.get_preview("edge", "none"))
        self.store.store_preview("edge", "guid", "https://example.com/p.jpg", b"\x89PNG", 1700000000)
        url, image, when = self.store.get_preview("edge", "guid")
        self.assertEqual(url, "https://example.com/p.jpg")
        self.assertEqual(image, b"\x89PNG")
        self.assertEqual(when, datetime.datetime.fromtimestamp(1700000000))
        self.store.store_preview("edge", "empty", "", QByteArray(b"x"), 0)
        self.assertEqual(self.store.get_preview("edge", "empty"), (None, b"x", None))

    def test_out_of_range_timestamp_raises(self):
        self.store.store_preview("edge", "far", "u", b"x", 2**62)
        with self.assertRaises((OverflowError, ValueError, OSError)):
            self.store.get_preview("edge", "far")

    def test_gif_forms(self):
        self.assertIsNone(self.store.contains_gif("guid", "note"))
        self.assertEqual(self.store.getDownloadedFrames("guid", "note"), 0)
        self.assertIsNone(self.store.contains_gif("guid", "note", b"GIF89a", QSize(4, 3), 65535))
        self.assertEqual(self.store.getDownloadedFrames("guid", "note"), 65535)
        self.assertEqual(self.store.contains_gif("guid", "note"), {"image": b"GIF89a", "width": 4, "height": 3})
        with self.assertRaises(OverflowError):
            self.store.contains_gif("guid", "big", b"GIF89a", QSize(1, 1), 70000)
        self.assertIsNone(self.store.contains_gif("guid", "big"))
        self.store.clearGifs()
        self.assertIsNone(self.store.contains_gif("guid", "note"))

    def test_argument_errors(self):
        cases = [
            lambda: self.store.contains_gif("a", "b", b"x"),
            lambda: self.store.contains_gif("a", "b", b"x", QSize()),
            lambda: self.store.contains_gif("a"),
            lambda: self.store.contains_gif("a", "b", b"x", QSize(), 1, 2),
            lambda: self.store.contains_gif("a", 2),
            lambda: self.store.get_preview("a"),
            lambda: self.store.get_preview("a", 1),
            lambda: self.store.store_preview("e", "g", "u", b"x", "late"),
            lambda: self.store.open("p", key="k"),
            lambda: self.store.close(1),
        ]
        for case in cases:
            with self.assertRaises(TypeError):
                case()
        with self.assertRaisesRegex(TypeError, "desktop_cpp_modules.cellarix.Cellarix.get_preview"):
            self.store.get_preview(1, 2)
        self.assertIsNone(self.store.contains_gif("a", "b"))

    def test_subclass(self):
        class Mine(Cellarix):
            pass

        mine = Mine()
        self.assertIsNone(mine.get_preview("a", "b"))


class LockedFileTest(unittest.TestCase):
    def test_a_file_locked_by_another_connection_keeps_every_entry(self):
        """sqlcipher holds the write lock (readers wait for it too) all through the store's open: the
        file is not taken for a damaged one, and once the lock is gone the store reads every preview and
        its GIF."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "cache.db")
            store = Cellarix()
            store.open(path, "test-key")
            for guid in ("c1", "c2", "c3"):
                store.store_preview("edge", guid, "https://example.com/%s.jpg" % guid, b"JPEG" + guid.encode(), 1)
            store.contains_gif("c1", "note", b"GIF89a", QSize(4, 3), 5)
            store.close()

            holder = subprocess.Popen(["sqlcipher", path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, text=True)
            try:
                holder.stdin.write("PRAGMA key = 'test-key';\nPRAGMA kdf_iter = 30000;\nBEGIN EXCLUSIVE;\n"
                                   "UPDATE Previews SET timestamp = 2;\nSELECT 'locked', COUNT(*) FROM Previews;\n")
                holder.stdin.flush()
                said = []
                while not (said and said[-1].startswith("locked|")):
                    line = holder.stdout.readline()
                    self.assertTrue(line, "sqlcipher ended: " + "".join(said))
                    said.append(line)
                store = Cellarix()
                store.open(path, "test-key")
            finally:
                holder.stdin.close()
                holder.wait(30)
            for guid in ("c1", "c2", "c3"):
                self.assertEqual(store.get_preview("edge", guid)[1], b"JPEG" + guid.encode(), guid)
            self.assertEqual(store.contains_gif("c1", "note"), {"image": b"GIF89a", "width": 4, "height": 3})
            store.close()


class ClosedStoreTest(unittest.TestCase):
    def test_before_open(self):
        store = Cellarix()
        self.assertIsNone(store.open("/nonexistent-folder/x/cache.db", "k"))
        self.assertIsNone(store.get_preview("a", "b"))
        self.assertIsNone(store.contains_gif("a", "b"))
        self.assertEqual(store.getDownloadedFrames("a", "b"), 0)


if __name__ == "__main__":
    unittest.main()
