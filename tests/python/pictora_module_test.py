"""desktop_cpp_modules.pictora: the image cache and its references from Python, and the image provider
answering a real QML engine, also through a Python override called on the engine's loader thread."""
import sys

sys.path[:0] = sys.argv[1:]
del sys.argv[1:]

import gc
import threading
import time
import unittest
import weakref

from PySide6.QtCore import QBuffer, QByteArray, QIODevice, QSize, QUrl
from PySide6.QtGui import QColor, QGuiApplication, QImage
from PySide6.QtQml import QQmlComponent, QQmlEngine

import desktop_cpp_modules.pictora as pictora
from desktop_cpp_modules.pictora import Pictora, PictoraCache, SourceRef

application = QGuiApplication.instance() or QGuiApplication([])


def png(width, height, color):
    image = QImage(width, height, QImage.Format_RGB32)
    image.fill(QColor(color))
    data = QByteArray()
    buffer = QBuffer(data)
    buffer.open(QIODevice.WriteOnly)
    image.save(buffer, "PNG")
    return bytes(data)


class CacheTest(unittest.TestCase):
    def test_module_and_types(self):
        self.assertEqual(pictora.__name__, "desktop_cpp_modules.pictora")
        self.assertTrue(hasattr(pictora, "QIntList"))
        from PySide6.QtQuick import QQuickImageProvider
        self.assertTrue(issubclass(Pictora, QQuickImageProvider))

    def test_null_reference(self):
        ref = SourceRef()
        self.assertTrue(ref.isNull())
        self.assertFalse(ref)
        self.assertEqual(ref.get_data(), "")
        self.assertTrue(PictoraCache().requestImage(SourceRef()).isNull())

    def test_shared_pointer_type(self):
        pointer = pictora.QSharedPointer_QString()
        self.assertIsNone(pointer.data())
        self.assertFalse(pointer)
        self.assertTrue(pointer == None)  # noqa: E711 - None stands for a null pointer
        self.assertTrue(SourceRef(pointer).isNull())
        self.assertTrue(SourceRef(None).isNull())
        with self.assertRaisesRegex(AttributeError, "Attempt to retrieve 'upper' from null object"):
            pointer.upper()
        # No constructor takes a string: the pointer stays null.
        self.assertIsNone(pictora.QSharedPointer_QString("text").data())

    def test_store_twice_shares_the_url_and_keeps_the_second_bytes(self):
        cache = PictoraCache()
        first = cache.storeImage("key", png(2, 2, "red"))
        second = cache.storeImage("key", QByteArray(png(3, 1, "blue")))
        self.assertEqual(first.get_data(), second.get_data())
        self.assertTrue(first.get_data().startswith("image:///"))  # no provider yet: empty host part
        image = cache.requestImage(first)
        self.assertEqual(image.size(), QSize(3, 1))
        self.assertEqual(cache.requestImage(first.get_data().rsplit("/", 1)[1]).size(), QSize(3, 1))
        copy = first.__copy__()
        self.assertEqual(copy.get_data(), first.get_data())
        self.assertIsNot(copy, first)
        self.assertNotEqual(SourceRef(first), first)  # no value equality: identity only

    def test_last_reference_releases_the_image(self):
        cache = PictoraCache()
        ref = cache.storeImage("gone", png(1, 1, "red"))
        self.assertTrue(cache.contains("gone"))
        self.assertEqual(cache.getSrc("gone").get_data(), ref.get_data())
        del ref
        gc.collect()
        self.assertFalse(cache.contains("gone"))
        self.assertTrue(cache.getSrc("gone").isNull())

    def test_remove_keeps_the_reference(self):
        cache = PictoraCache()
        ref = cache.storeImage("k", png(1, 1, "red"))
        cache.removeImage("k")
        self.assertTrue(cache.contains("k"))
        self.assertTrue(cache.requestImage(ref).isNull())
        self.assertIsNone(cache.removeImage("never"))

    def test_provider_sets_the_id_key(self):
        cache = PictoraCache()
        cache.setIdKey("mine")
        before = cache.storeImage("a", png(1, 1, "red"))
        provider = Pictora(cache)
        self.assertEqual(provider.get_qml_name(), "global_pictora")
        after = cache.storeImage("b", png(1, 1, "red"))
        self.assertTrue(before.get_data().startswith("image://mine/"))
        self.assertTrue(after.get_data().startswith("image://global_pictora/"))
        image = provider.requestImage(after.get_data().rsplit("/", 1)[1], QSize(), QSize())
        self.assertEqual(image.size(), QSize(1, 1))

    def test_provider_keeps_its_cache_alive(self):
        cache = PictoraCache()
        alive = weakref.ref(cache)
        ref = cache.storeImage("k", png(2, 1, "red"))
        provider = Pictora(cache)
        del cache
        gc.collect()
        self.assertIsNotNone(alive())
        image = provider.requestImage(ref.get_data().rsplit("/", 1)[1], QSize(), QSize())
        self.assertEqual(image.size(), QSize(2, 1))
        del provider
        gc.collect()
        self.assertIsNone(alive())
        temporary = Pictora(PictoraCache())
        gc.collect()
        self.assertTrue(temporary.requestImage("0" * 32, QSize(), QSize()).isNull())

    def test_argument_errors(self):
        cache = PictoraCache()
        cases = [lambda: cache.storeImage("k"), lambda: cache.storeImage(1, b"x"), lambda: cache.contains(),
                 lambda: cache.requestImage(3), lambda: SourceRef(1),
                 lambda: Pictora(), lambda: Pictora(cache, cache), lambda: Pictora(3),
                 lambda: Pictora(None)]
        for case in cases:
            with self.assertRaises(TypeError):
                case()
        with self.assertRaisesRegex(TypeError, "desktop_cpp_modules.pictora.PictoraCache.storeImage"):
            cache.storeImage(1, 2)


class QmlProviderTest(unittest.TestCase):
    QML = b"""
import QtQuick
Image {
    asynchronous: %s
    source: "%s"
    property int loadStatus: status
    property int loadedWidth: sourceSize.width
    property int loadedHeight: sourceSize.height
}
"""

    def load(self, provider, url, asynchronous):
        engine = QQmlEngine()
        engine.addImageProvider(provider.get_qml_name(), provider)
        component = QQmlComponent(engine)
        component.setData(self.QML % (b"true" if asynchronous else b"false", url.encode()), QUrl())
        item = component.create()
        self.assertIsNotNone(item, component.errorString())
        deadline = time.monotonic() + 10
        while item.property("loadStatus") == 2 and time.monotonic() < deadline:  # Image.Loading
            application.processEvents()
        self.keep = (engine, component, item)
        return engine, item

    def test_default_answer_from_the_cache(self):
        cache = PictoraCache()
        provider = Pictora(cache)
        ref = cache.storeImage("cam", png(5, 4, "green"))
        engine, item = self.load(provider, ref.get_data(), False)
        self.assertEqual(item.property("loadStatus"), 1)  # Image.Ready
        self.assertEqual((item.property("loadedWidth"), item.property("loadedHeight")), (5, 4))
        del item, engine

    def test_python_override_on_the_loader_thread(self):
        calls = []

        class Mine(Pictora):
            def requestImage(self, id, size, requestedSize):
                calls.append((id, threading.get_ident()))
                image = QImage(7, 6, QImage.Format_RGB32)
                image.fill(QColor("white"))
                size.setWidth(7)
                size.setHeight(6)
                return image

        cache = PictoraCache()
        provider = Mine(cache)
        engine, item = self.load(provider, "image://global_pictora/anything", True)
        self.assertEqual(item.property("loadStatus"), 1)
        self.assertEqual((item.property("loadedWidth"), item.property("loadedHeight")), (7, 6))
        self.assertEqual(calls[0][0], "anything")
        self.assertNotEqual(calls[0][1], threading.get_ident())
        del item, engine

    def test_override_returning_the_wrong_type_gives_no_image(self):
        class Wrong(Pictora):
            def requestImage(self, id, size, requestedSize):
                return "not an image"

        provider = Wrong(PictoraCache())
        engine, item = self.load(provider, "image://global_pictora/x", False)
        self.assertEqual(item.property("loadStatus"), 3)  # Image.Error
        del item, engine


if __name__ == "__main__":
    unittest.main()
