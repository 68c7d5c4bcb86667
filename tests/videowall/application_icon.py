"""The program's icon file: six images, the largest stored as PNG, the others as 32-bit bitmaps."""

import struct
import sys
import unittest

ICON = sys.argv.pop(1)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class ApplicationIcon(unittest.TestCase):
    def test_images(self):
        with open(ICON, "rb") as file:
            data = file.read()
        reserved, kind, count = struct.unpack_from("<HHH", data, 0)
        self.assertEqual((reserved, kind, count), (0, 1, 6))
        sizes = []
        for index in range(count):
            width, height, _, _, planes, bits, length, offset = struct.unpack_from(
                "<BBBBHHII", data, 6 + 16 * index)
            size = width or 256
            sizes.append(size)
            self.assertEqual((width, height, bits), (width, height, 32))
            self.assertEqual(width, height)
            self.assertLessEqual(offset + length, len(data))
            image = data[offset:offset + length]
            with self.subTest(size=size):
                if size == 256:
                    self.assertEqual(image[:8], PNG_SIGNATURE)
                    png_width, png_height = struct.unpack_from(">II", image, 16)
                    self.assertEqual((png_width, png_height), (256, 256))
                else:
                    header_size, bmp_width, bmp_height, _, bmp_bits = struct.unpack_from(
                        "<IiiHH", image, 0)
                    self.assertEqual((header_size, bmp_width, bmp_height, bmp_bits),
                                     (40, size, 2 * size, 32))
                    self.assertEqual(planes, 1)
        self.assertEqual(sizes, [256, 128, 64, 48, 32, 16])


if __name__ == "__main__":
    unittest.main()
