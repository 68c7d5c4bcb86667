"""desktop_cpp_modules.glimpser: previews requested from Python and delivered to Python subscribers, at
once inside request_previews and later from the event loop; value types, overrides and errors."""
import sys

sys.path[:0] = sys.argv[1:]
del sys.argv[1:]

import gc
import os
import tempfile
import time
import unittest
import weakref

from PySide6.QtCore import QBuffer, QByteArray, QCoreApplication, QEvent, QIODevice, QObject, QSize
from PySide6.QtGui import QColor, QGuiApplication, QImage

import desktop_cpp_modules.glimpser as glimpser_module
from desktop_cpp_modules.cellarix import Cellarix
from desktop_cpp_modules.glimpser import Glimpser, PreviewRequestInfo, PreviewResponseInfo, PreviewSubscriber
from desktop_cpp_modules.pictora import PictoraCache, SourceRef

application = QGuiApplication.instance() or QGuiApplication([])


def png(width, height):
    image = QImage(width, height, QImage.Format_RGB32)
    image.fill(QColor("red"))
    data = QByteArray()
    buffer = QBuffer(data)
    buffer.open(QIODevice.WriteOnly)
    image.save(buffer, "PNG")
    return bytes(data)


class Collector(PreviewSubscriber):
    def __init__(self):
        super().__init__()
        self.batches = []

    def on_new_preview_available(self, package):
        self.batches.append([(r.get_edge_id(), r.get_channel_id(), r.getRef().get_data(), r.getRef().isNull())
                             for r in package])


class ValueTypes(unittest.TestCase):
    def test_imports(self):
        for name in ("desktop_cpp_modules.cellarix", "desktop_cpp_modules.pictora", "PySide6.QtCore",
                     "PySide6.QtGui", "PySide6.QtQml", "PySide6.QtNetwork", "PySide6.QtQuick", "PySide6.QtOpenGL"):
            self.assertIn(name, sys.modules)
        import desktop_cpp_modules.glimpser as again
        self.assertIs(again, glimpser_module)
        self.assertTrue(hasattr(glimpser_module, "QIntList"))
        self.assertTrue(issubclass(Glimpser, QObject))

    def test_request_info(self):
        default = PreviewRequestInfo()
        self.assertEqual((default.edgeId, default.channelGuid, default.url, default.urlTimestamp, default.allowed),
                         ("", "", "", 0, False))
        request = PreviewRequestInfo("e", "c", "u", 2**40, True)
        self.assertEqual((request.edgeId, request.channelGuid, request.url, request.urlTimestamp, request.allowed),
                         ("e", "c", "u", 2**40, True))
        copy = PreviewRequestInfo(request)
        copy.edgeId = "other"
        self.assertEqual(request.edgeId, "e")
        self.assertEqual(request.__copy__().url, "u")
        self.assertNotEqual(PreviewRequestInfo(), PreviewRequestInfo())
        with self.assertRaisesRegex(TypeError, "urlTimestamp"):
            request.urlTimestamp = "late"
        self.assertEqual(request.urlTimestamp, 2**40)
        with self.assertRaises(TypeError):
            del request.edgeId
        for arguments in (("a", "b"), ("a", "b", "c"), ("a", "b", "c", 1), ("a", "b", "c", 1, True, 2)):
            with self.assertRaises(TypeError):
                PreviewRequestInfo(*arguments)

    def test_response_info_and_abstract_subscriber(self):
        response = PreviewResponseInfo()
        self.assertEqual((response.get_edge_id(), response.get_channel_id()), ("", ""))
        self.assertTrue(response.getRef().isNull())
        # Shiboken 6.8 words the abstract-class refusal as NotImplementedError.
        with self.assertRaisesRegex((TypeError, NotImplementedError), "PreviewSubscriber"):
            PreviewSubscriber()

    def test_inherited_method_raises(self):
        class Calls(PreviewSubscriber):
            def on_new_preview_available(self, package):
                super().on_new_preview_available(package)

        with self.assertRaisesRegex(NotImplementedError, "PreviewSubscriber.on_new_preview_available"):
            Calls().on_new_preview_available([])
        with self.assertRaises(TypeError):
            Calls().on_new_preview_available([1])


class GlimpserTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.store = Cellarix()
        self.store.open(os.path.join(self.folder.name, "cache.db"), "key")
        self.cache = PictoraCache()
        self.glimpser = Glimpser(self.cache, self.store)

    def tearDown(self):
        self.glimpser.stop()
        del self.glimpser
        gc.collect()
        self.store.close()
        self.folder.cleanup()

    def test_get_src_and_get_image(self):
        self.assertTrue(self.glimpser.get_src("e", "g", "u", False).isNull())
        nothing = self.glimpser.get_src("e", "g", "u", True)
        self.assertIsInstance(nothing, SourceRef)
        self.assertTrue(nothing.isNull())
        self.assertTrue(self.glimpser.get_image(SourceRef()).isNull())
        with self.assertRaises(TypeError):
            self.glimpser.get_image(None)
        self.store.store_preview("e", "g", "http://127.0.0.1:9/p.png", png(3, 2), 100)
        ref = self.glimpser.get_src("e", "g", "http://127.0.0.1:9/p.png", True)
        self.assertFalse(ref.isNull())
        self.assertEqual(self.glimpser.get_image(ref).size(), QSize(3, 2))

    def test_refused_request_is_answered_at_once(self):
        collector, other = Collector(), Collector()
        self.glimpser.subscribe("edge", collector)
        self.glimpser.subscribe("elsewhere", other)
        self.assertIsNone(self.glimpser.request_previews([PreviewRequestInfo("edge", "chan", "u", 1, False)]))
        self.assertEqual(collector.batches, [[("edge", "chan", "", True)]])
        self.assertEqual(other.batches, [])
        self.assertIsNone(self.glimpser.request_previews([]))
        self.assertIsNone(self.glimpser.request_previews(()))
        self.assertEqual(len(collector.batches), 1)

    def test_empty_id_gets_the_allowed_placeholders(self):
        collector = Collector()
        self.glimpser.subscribe("", collector)
        self.glimpser.request_previews((PreviewRequestInfo("a", "1", "", 0, True), PreviewRequestInfo("b", "2", "", 0, False)))
        self.assertEqual(collector.batches[0], [("", "", "", True)])

    def test_subscribed_twice_and_unsubscribed_once(self):
        collector = Collector()
        self.glimpser.subscribe("edge", collector)
        self.glimpser.subscribe("edge", collector)
        request = [PreviewRequestInfo("edge", "chan", "u", 1, False)]
        self.glimpser.request_previews(request)
        self.assertEqual(len(collector.batches), 2)
        self.glimpser.unsubscribe("edge", collector)
        self.glimpser.request_previews(request)
        self.assertEqual(len(collector.batches), 2)

    def test_subscriber_is_kept_alive_while_subscribed(self):
        collector = Collector()
        batches = collector.batches
        self.glimpser.subscribe("edge", collector)
        del collector
        gc.collect()
        self.glimpser.request_previews([PreviewRequestInfo("edge", "chan", "u", 1, False)])
        self.assertEqual(len(batches), 1)

    def test_subscriber_under_two_ids_lives_until_unsubscribed_from_both(self):
        collector = Collector()
        batches = collector.batches
        alive = weakref.ref(collector)
        self.glimpser.subscribe("first", collector)
        self.glimpser.subscribe("second", collector)
        self.glimpser.unsubscribe("first", collector)
        del collector
        gc.collect()
        self.glimpser.request_previews([PreviewRequestInfo("second", "chan", "u", 1, False)])
        self.assertEqual(batches, [[("second", "chan", "", True)]])
        self.assertIsNotNone(alive())
        self.glimpser.unsubscribe("second", alive())
        gc.collect()
        self.assertIsNone(alive())
        self.glimpser.request_previews([PreviewRequestInfo("second", "chan", "u", 1, False)])
        self.assertEqual(len(batches), 1)

    def test_subscriber_errors_reach_request_previews(self):
        class Missing(PreviewSubscriber):
            pass

        class Raising(PreviewSubscriber):
            def on_new_preview_available(self, package):
                raise ValueError("subscriber failed")

        request = [PreviewRequestInfo("edge", "chan", "u", 1, False)]
        raising = Raising()
        self.glimpser.subscribe("edge", raising)
        with self.assertRaisesRegex(ValueError, "subscriber failed"):
            self.glimpser.request_previews(request)
        self.glimpser.unsubscribe("edge", raising)
        missing = Missing()
        self.glimpser.subscribe("edge", missing)
        with self.assertRaisesRegex(NotImplementedError, "PreviewSubscriber.on_new_preview_available"):
            self.glimpser.request_previews(request)
        self.glimpser.unsubscribe("edge", missing)

    def test_stored_preview_arrives_from_the_event_loop(self):
        url = "http://127.0.0.1:9/stored.png"
        self.store.store_preview("edge", "chan", url, png(4, 4), 50)
        collector = Collector()
        self.glimpser.subscribe("edge", collector)
        self.glimpser.request_previews([PreviewRequestInfo("edge", "chan", url, 10, True)])
        self.assertEqual(collector.batches, [])
        deadline = time.monotonic() + 10
        while not collector.batches and time.monotonic() < deadline:
            application.processEvents()
        edge, channel, data, null = collector.batches[0][0]
        self.assertEqual((edge, channel, null), ("edge", "chan", False))
        self.assertTrue(self.cache.contains(url))
        self.assertTrue(data.startswith("image://"))

    def test_subscriber_error_from_the_event_loop(self):
        # The delivery runs inside processEvents, a binding call of this thread: the override's error
        # is handed to that call, and later deliveries go on as before.
        url = "http://127.0.0.1:9/stored.png"
        self.store.store_preview("edge", "chan", url, png(2, 2), 50)

        class Raising(PreviewSubscriber):
            def on_new_preview_available(self, package):
                raise ValueError("late failure")

        raising, collector = Raising(), Collector()
        self.glimpser.subscribe("edge", collector)
        self.glimpser.subscribe("edge", raising)
        self.glimpser.request_previews([PreviewRequestInfo("edge", "chan", url, 10, True)])
        raised = []
        deadline = time.monotonic() + 10
        while not raised and time.monotonic() < deadline:
            try:
                application.processEvents()
            except ValueError as error:
                raised.append(str(error))
        self.assertEqual(len(raised), 1)
        self.assertIn("late failure", raised[0])
        self.glimpser.unsubscribe("edge", raising)
        before = len(collector.batches)
        self.glimpser.request_previews([PreviewRequestInfo("edge", "chan", url, 10, False)])
        self.assertEqual(collector.batches[before:], [[("edge", "chan", "", True)]])
        self.glimpser.unsubscribe("edge", collector)

    def test_event_overrides(self):
        class Mine(Glimpser):
            def event(self, event):
                return "not a bool"

        mine = Mine(self.cache, self.store)
        with self.assertWarnsRegex(RuntimeWarning, "Glimpser.*event.*bool|bool.*Glimpser.*event"):
            self.assertFalse(QCoreApplication.sendEvent(mine, QEvent(QEvent.User)))
        mine.stop()

        plain = Glimpser(self.cache, self.store)
        QCoreApplication.sendEvent(plain, QEvent(QEvent.User))  # no override found: the flag is set
        seen = []
        plain.event = lambda event: seen.append(event.type()) or True
        self.assertTrue(QCoreApplication.sendEvent(plain, QEvent(QEvent.User)))
        self.assertEqual(seen, [QEvent.User])
        plain.stop()

    def test_argument_errors(self):
        cases = [lambda: Glimpser(self.cache), lambda: Glimpser(self.cache, self.store, None, 1),
                 lambda: Glimpser(self.cache, self.store, None, parent=None),
                 lambda: self.glimpser.request_previews([{"edgeId": "e"}]),
                 lambda: self.glimpser.request_previews([None]),
                 lambda: self.glimpser.get_src("e", "g", "u"),
                 lambda: self.glimpser.subscribe("e"),
                 lambda: self.glimpser.stop(1),
                 # The library would use these unchecked: None is refused before it is reached.
                 lambda: Glimpser(None, self.store), lambda: Glimpser(self.cache, None),
                 lambda: self.glimpser.subscribe("e", None), lambda: self.glimpser.unsubscribe("e", None)]
        for case in cases:
            with self.assertRaises(TypeError):
                case()
        with self.assertRaisesRegex(TypeError, "desktop_cpp_modules.glimpser.Glimpser.request_previews"):
            self.glimpser.request_previews([1])

    def test_built_on_temporaries(self):
        # The Glimpser keeps the cache and the store it uses alive; both go with it.
        cache, store = PictoraCache(), Cellarix()
        cache_alive, store_alive = weakref.ref(cache), weakref.ref(store)
        built = Glimpser(cache, store)
        del cache, store
        gc.collect()
        self.assertIsNotNone(cache_alive())
        self.assertIsNotNone(store_alive())
        self.assertTrue(built.get_src("e", "g", "u", True).isNull())
        collector = Collector()
        built.subscribe("edge", collector)
        built.request_previews([PreviewRequestInfo("edge", "chan", "u", 1, True)])
        built.stop()
        del built
        gc.collect()
        self.assertIsNone(cache_alive())
        self.assertIsNone(store_alive())
        temporary = Glimpser(PictoraCache(), Cellarix())
        gc.collect()
        self.assertTrue(temporary.get_src("e", "g", "u", True).isNull())
        temporary.stop()

    def test_parent_owns_the_glimpser(self):
        parent = QObject()
        child = Glimpser(self.cache, self.store, parent=parent)
        self.assertIs(child.parent(), parent)
        found = parent.children()[0]
        self.assertIsInstance(found, Glimpser)
        del parent
        gc.collect()
        with self.assertRaises(RuntimeError):
            child.get_src("e", "g", "u", False)


if __name__ == "__main__":
    unittest.main()
