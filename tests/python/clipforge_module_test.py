"""desktop_cpp_modules.clipforge: stored GIFs as dictionaries of data URLs, files written from them, the
gif_ready signal as a dictionary, and the constructor's arguments."""
import sys

sys.path[:0] = sys.argv[1:]
del sys.argv[1:]

import base64
import gc
import os
import subprocess
import tempfile
import time
import unittest
import weakref

from PySide6.QtCore import QCoreApplication, QObject, QSize
from PySide6.QtGui import QGuiApplication, QImage

import desktop_cpp_modules.clipforge as clipforge_module
from desktop_cpp_modules.cellarix import Cellarix
from desktop_cpp_modules.clipforge import Clipforge

application = QGuiApplication.instance() or QGuiApplication([])


def make_gif(folder, frames):
    path = os.path.join(folder, "frames%d.gif" % frames)
    # Whole frames, not the encoder's changed rectangles: every frame decodes at the full size.
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=32x24:rate=2",
                    "-gifflags", "-offsetting-transdiff",
                    "-frames:v", str(frames), path], check=True, timeout=60)
    with open(path, "rb") as gif:
        return gif.read()


def camera(channel, urls):
    return {"video_edge_id": "edge", "channel_id": channel, "channel_name": "Door", "room_name": "Hall",
            "frame_data_result": {"url_list": {"urls": urls}}}


class ClipforgeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.gif3 = make_gif(cls.folder.name, 3)
        cls.gif1 = make_gif(cls.folder.name, 1)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def setUp(self):
        self.store = Cellarix()
        self.store.open(os.path.join(self.folder.name, "cache-%s.db" % self.id().rsplit(".", 1)[1]), "key")
        self.clipforge = Clipforge(self.store)

    def tearDown(self):
        del self.clipforge
        self.store.close()

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def test_module(self):
        self.assertEqual(clipforge_module.__name__, "desktop_cpp_modules.clipforge")
        self.assertTrue(hasattr(clipforge_module, "QIntList"))
        self.assertIn("desktop_cpp_modules.cellarix", sys.modules)
        self.assertTrue(issubclass(Clipforge, QObject))

    def test_nothing_stored(self):
        self.assertEqual(self.clipforge.get_gif_data("chan", "note"), {"gif": "", "width": 0, "height": 0})
        self.assertEqual(self.clipforge.get_media_files("chan", "note"), {"mediaFiles": [], "width": 0, "height": 0})
        self.clipforge.save_media_file("chan", "note", self.path("none.jpg"), 0)
        self.assertFalse(os.path.exists(self.path("none.jpg")))

    def test_three_frames(self):
        self.store.contains_gif("chan", "note", self.gif3, QSize(32, 24), 3)
        data = self.clipforge.get_gif_data("chan", "note")
        self.assertEqual(list(data), ["gif", "width", "height"])
        self.assertEqual(data["gif"], "data:image/gif;base64," + base64.b64encode(self.gif3).decode())
        self.assertEqual((data["width"], data["height"]), (32, 24))
        files = self.clipforge.get_media_files("chan", "note")
        self.assertEqual(list(files), ["mediaFiles", "width", "height"])
        self.assertEqual(len(files["mediaFiles"]), 4)
        self.assertTrue(files["mediaFiles"][0].startswith("data:image/gif;base64,"))
        for frame in files["mediaFiles"][1:]:
            self.assertTrue(frame.startswith("data:image/png;base64,"))
        for index in (1, 2, 3):
            target = self.path("frame%d.jpg" % index)
            self.assertIsNone(self.clipforge.save_media_file("chan", "note", target, index))
            self.assertEqual(QImage(target).size(), QSize(32, 24))
        for index in (4, -1):
            self.clipforge.save_media_file("chan", "note", self.path("bad%d.jpg" % index), index)
            self.assertFalse(os.path.exists(self.path("bad%d.jpg" % index)))
        video = self.path("whole.mp4")
        self.clipforge.save_media_file("chan", "note", video, 0)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            QCoreApplication.processEvents()
            if os.path.exists(video) and os.path.getsize(video) > 0:
                probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                                        "stream=codec_name,nb_read_frames", "-of", "csv=p=0", video],
                                       capture_output=True, text=True)
                if probe.returncode == 0 and probe.stdout.strip():
                    break
            time.sleep(0.1)
        self.assertTrue(probe.stdout.startswith("h264"), probe.stdout)

    def test_one_frame(self):
        self.store.contains_gif("one", "note", self.gif1, QSize(32, 24), 1)
        files = self.clipforge.get_media_files("one", "note")
        self.assertEqual(len(files["mediaFiles"]), 1)
        self.assertTrue(files["mediaFiles"][0].startswith("data:image/png;base64,"))
        self.clipforge.save_media_file("one", "note", self.path("single.jpg"), 0)
        self.assertEqual(QImage(self.path("single.jpg")).size(), QSize(32, 24))

    def test_complete_gif_is_announced_at_once(self):
        self.store.contains_gif("chan", "note", self.gif3, QSize(32, 24), 3)
        announced = []
        self.clipforge.gif_ready.connect(announced.append)
        self.assertIsNone(self.clipforge.download_gifs(
            ["not a camera", camera("chan", ["http://127.0.0.1:9/1", "http://127.0.0.1:9/2"])], "note"))
        self.assertEqual(announced, [{"video_edge_id": "edge", "channel_id": "chan", "notification_id": "note"}])
        self.clipforge.cancel()
        self.clipforge.reset()
        self.assertIsNone(self.store.contains_gif("chan", "note"))

    def test_built_on_a_temporary_store(self):
        store = Cellarix()
        store.open(self.path("temporary.db"), "key")
        store.contains_gif("chan", "note", self.gif1, QSize(32, 24), 1)
        alive = weakref.ref(store)
        built = Clipforge(store)
        del store
        gc.collect()
        self.assertIsNotNone(alive())
        self.assertEqual(built.get_gif_data("chan", "note")["width"], 32)
        del built
        gc.collect()
        self.assertIsNone(alive())
        temporary = Clipforge(Cellarix())
        gc.collect()
        self.assertEqual(temporary.get_gif_data("chan", "note"), {"gif": "", "width": 0, "height": 0})

    def test_constructor(self):
        with self.assertRaises(TypeError):
            Clipforge()
        with self.assertRaises(TypeError):
            Clipforge(None)  # the library would use a missing store unchecked
        self.assertIsNone(Clipforge(self.store, None).parent())
        self.assertIsNone(Clipforge(self.store, parent=None).parent())
        parent = QObject()
        with self.assertRaises(TypeError):
            Clipforge(self.store, parent, parent=parent)
        with self.assertRaises(TypeError):
            Clipforge(self.store, parent, 3)
        child = Clipforge(self.store, parent=parent)
        self.assertIs(child.parent(), parent)
        self.assertIsInstance(parent.children()[0], Clipforge)
        self.assertEqual(Clipforge(self.store, objectName="gifs").objectName(), "gifs")
        with self.assertRaises((TypeError, AttributeError)):
            Clipforge(self.store, noSuchProperty=1)

    def test_argument_errors(self):
        cases = [lambda: self.clipforge.get_gif_data("a"), lambda: self.clipforge.get_media_files(1, 2),
                 lambda: self.clipforge.save_media_file("a", "b", "c", "d"),
                 lambda: self.clipforge.save_media_file("a", "b", "c", 2**40),
                 lambda: self.clipforge.download_gifs([], 3), lambda: self.clipforge.cancel(1)]
        for case in cases:
            with self.assertRaises((TypeError, OverflowError)):
                case()
        with self.assertRaisesRegex(TypeError, "desktop_cpp_modules.clipforge.Clipforge.get_media_files"):
            self.clipforge.get_media_files(1, 2)


if __name__ == "__main__":
    unittest.main()
