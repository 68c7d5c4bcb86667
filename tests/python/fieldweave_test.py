"""patched.fieldweave over real generated messages: module tables, message to dictionary, dictionary to
message, and the errors of both directions."""
import sys

sys.path[:0] = sys.argv[1:]
del sys.argv[1:]

import unittest

from google.protobuf.descriptor import FieldDescriptor

import fieldweave_demo_pb2 as demo
from app import app_logging
from patched import fieldweave as fw

# Taken before any test rebinds a module name.
LOADED_NAMES = [name for name in vars(fw) if not name.startswith("__") or name == "__all__"]


def logged():
    return app_logging.get_logger().records


class ModuleTables(unittest.TestCase):
    def test_constants_and_exports(self):
        self.assertEqual(fw.EXTENSION_CONTAINER, "___X")
        self.assertEqual(fw.REVERSE_TYPE_CALLABLE_MAP, {})
        self.assertEqual(fw.SENSITIVE_STRING, {"dsk_code", "dsk_key"})
        self.assertEqual(fw.__all__, ["fieldweave", "TYPE_CALLABLE_MAP", "dict_to_protobuf",
                                      "REVERSE_TYPE_CALLABLE_MAP"])
        namespace = {}
        exec("from patched.fieldweave import *", namespace)
        self.assertEqual(sorted(k for k in namespace if k != "__builtins__"),
                         sorted(fw.__all__))

    def test_names_in_loading_order(self):
        self.assertEqual(LOADED_NAMES, ["base64", "six", "Message", "FieldDescriptor", "get_logger", "__all__",
                                 "EXTENSION_CONTAINER", "TYPE_CALLABLE_MAP", "SENSITIVE_STRING", "repeated",
                                 "enum_label_name", "_is_map_entry", "fieldweave", "_get_field_value_adaptor",
                                 "REVERSE_TYPE_CALLABLE_MAP", "dict_to_protobuf", "_get_field_mapping",
                                 "_dict_to_protobuf", "_string_to_enum"])

    def test_type_map_order_and_converters(self):
        expected = [(1, float), (2, float), (5, int), (3, int), (13, int), (4, int), (17, int), (18, int),
                    (7, int), (6, int), (15, int), (16, int), (8, bool), (9, str), (12, bytes), (14, int)]
        self.assertEqual(list(fw.TYPE_CALLABLE_MAP.items()), expected)
        self.assertNotIn(FieldDescriptor.TYPE_MESSAGE, fw.TYPE_CALLABLE_MAP)
        self.assertNotIn(FieldDescriptor.TYPE_GROUP, fw.TYPE_CALLABLE_MAP)
        self.assertEqual(fw.TYPE_CALLABLE_MAP[FieldDescriptor.TYPE_BYTES](b"abc"), b"abc")

    def test_defaults_are_the_objects_bound_at_load(self):
        self.assertIs(fw.fieldweave.__defaults__[0], fw.TYPE_CALLABLE_MAP)
        self.assertEqual(fw.fieldweave.__defaults__[1:], (False, False))
        self.assertIs(fw._get_field_value_adaptor.__defaults__[3], fw.fieldweave)
        self.assertIs(fw.dict_to_protobuf.__defaults__[0], fw.REVERSE_TYPE_CALLABLE_MAP)
        self.assertEqual(fw.dict_to_protobuf.__defaults__[1:], (True, False))
        for function in (fw.repeated, fw.enum_label_name, fw._is_map_entry, fw._get_field_mapping,
                         fw._dict_to_protobuf, fw._string_to_enum):
            self.assertIsNone(function.__defaults__, function.__name__)
            self.assertEqual(function.__module__, "patched.fieldweave")

    def test_docstrings_are_signature_lines(self):
        self.assertEqual(fw.repeated.__doc__, "repeated(type_callable)")
        self.assertEqual(fw.fieldweave.__doc__,
                         "fieldweave(pb, type_callable_map=TYPE_CALLABLE_MAP, use_enum_labels=False, "
                         "including_default_value_fields=False)")
        self.assertEqual(fw._string_to_enum.__doc__, "_string_to_enum(field, input_value)")
        self.assertTrue(fw.dict_to_protobuf.__doc__.startswith(
            "dict_to_protobuf(pb_klass_or_instance, values, type_callable_map=REVERSE_TYPE_CALLABLE_MAP, "
            "strict=True, ignore_none=False)\n\nPopulates a protobuf model from a dictionary."))

    def test_changing_the_map_in_place_changes_the_default_rebinding_does_not(self):
        door = demo.Door(name="x")
        original = fw.TYPE_CALLABLE_MAP
        fw.TYPE_CALLABLE_MAP = {}
        try:
            self.assertEqual(fw.fieldweave(door), {"name": "x"})
        finally:
            fw.TYPE_CALLABLE_MAP = original
        converter = original[FieldDescriptor.TYPE_STRING]
        original[FieldDescriptor.TYPE_STRING] = str.upper
        try:
            self.assertEqual(fw.fieldweave(door), {"name": "X"})
        finally:
            original[FieldDescriptor.TYPE_STRING] = converter

    def test_argument_counts(self):
        for call in (lambda: fw.fieldweave(), lambda: fw.fieldweave(None, 1, 2, 3, 4),
                     lambda: fw.dict_to_protobuf(demo.Door), lambda: fw._string_to_enum(1),
                     lambda: fw.fieldweave(None, bogus=1)):
            with self.assertRaises(TypeError):
                call()


class MessageToDictionary(unittest.TestCase):
    def test_field_kinds(self):
        door = demo.Door(name="front", big=2**40, ubig=2**63, small=-3, ratio=0.5, weight=1.5, open=True,
                         blob=b"\x00\xff", state=demo.STATE_OPEN, states=[1, 2], tags=["a", "b"],
                         blobs=[b"x"], stamp=7, offset=-8)
        door.inner.label = "in"
        door.inners.add(count=4)
        door.counts["k"] = 3
        door.inner_by_id[5].label = "five"
        cases = [
            ("name", "front"), ("big", 2**40), ("ubig", 2**63), ("small", -3), ("ratio", 0.5), ("weight", 1.5),
            ("open", True), ("blob", b"\x00\xff"), ("state", 1), ("states", [1, 2]), ("tags", ["a", "b"]),
            ("blobs", [b"x"]), ("stamp", 7), ("offset", -8), ("inner", {"label": "in"}),
            ("inners", [{"count": 4}]), ("counts", {"k": 3}), ("inner_by_id", {5: {"label": "five"}}),
        ]
        result = fw.fieldweave(door)
        for key, value in cases:
            with self.subTest(key=key):
                self.assertEqual(result[key], value)
                self.assertIs(type(result[key]), type(value))
        self.assertEqual(list(result), [field.name for field, _ in door.ListFields()])

    def test_enum_labels(self):
        door = demo.Door(state=demo.STATE_CLOSED, states=[1, 0])
        door.inner.state = demo.STATE_OPEN
        result = fw.fieldweave(door, use_enum_labels=True)
        self.assertEqual(result["state"], "STATE_CLOSED")
        self.assertEqual(result["states"], ["STATE_OPEN", "STATE_UNKNOWN"])
        self.assertEqual(result["inner"], {"state": "STATE_OPEN"})

    def test_unknown_enum_number_logs_and_gives_label_zero(self):
        field = demo.Door.DESCRIPTOR.fields_by_name["state"]
        before = len(logged())
        self.assertEqual(fw.enum_label_name(field, 7), "STATE_UNKNOWN")
        self.assertEqual(logged()[before:], [("debug", "protobuf parse error: KeyError(7); demo.Door.state -> 7;")])
        self.assertEqual(fw.enum_label_name(field, "2"), "STATE_CLOSED")
        no_zero = demo.Door.DESCRIPTOR.fields_by_name["no_zero"]
        with self.assertRaises(KeyError):
            fw.enum_label_name(no_zero, 7)

    def test_module_names_are_looked_up_at_each_call(self):
        field = demo.Door.DESCRIPTOR.fields_by_name["state"]
        lines = []

        class Other:
            def debug(self, text):
                lines.append(text)

        original = fw.get_logger
        fw.get_logger = Other
        try:
            fw.enum_label_name(field, 9)
            del fw.get_logger
            with self.assertRaises(NameError):
                fw.enum_label_name(field, 9)
        finally:
            fw.get_logger = original
        self.assertEqual(lines, ["protobuf parse error: KeyError(9); demo.Door.state -> 9;"])

    def test_masked_fields(self):
        door = demo.Door(dsk_code="1234", dsk_key=["a", "b", "c"])
        door.inner.dsk_key = "secret"
        door.secrets["x"] = "y"
        fw.SENSITIVE_STRING.add("secrets")
        try:
            result = fw.fieldweave(door)
        finally:
            fw.SENSITIVE_STRING.discard("secrets")
        self.assertEqual(result["dsk_code"], "***")
        self.assertEqual(result["dsk_key"], ["***", "***", "***"])
        self.assertEqual(result["inner"], {"dsk_key": "***"})
        self.assertEqual(result["secrets"], {"x": "***"})
        for clear in ("1234", "'a'", "'y'", "'secret'"):
            self.assertNotIn(clear, repr(result))

    def test_defaults(self):
        result = fw.fieldweave(demo.Door(), including_default_value_fields=True)
        self.assertEqual(result["name"], "")
        self.assertEqual(result["big"], 0)
        self.assertEqual(result["open"], False)
        self.assertEqual(result["blob"], b"")
        self.assertEqual(result["state"], "STATE_UNKNOWN")
        self.assertEqual(result["states"], [])
        self.assertEqual(result["counts"], {})
        self.assertEqual(result["dsk_code"], "")
        self.assertEqual(result["no_zero"], "NO_ZERO_ONE")
        for absent in ("inner", "choice_text", "choice_number", "___X"):
            self.assertNotIn(absent, result)
        self.assertEqual(fw.fieldweave(demo.Door()), {})
        nested = fw.fieldweave(demo.Door(inners=[demo.Inner()]), including_default_value_fields=True)
        self.assertEqual(nested["inners"], [{"label": "", "count": 0, "state": "STATE_UNKNOWN", "dsk_key": ""}])

    def test_extensions(self):
        door = demo.Door()
        door.Extensions[demo.note] = "hello"
        door.Extensions[demo.ext_states].append(demo.STATE_OPEN)
        result = fw.fieldweave(door, use_enum_labels=True)
        self.assertEqual(result, {"___X": {"100": "hello", "102": ["STATE_OPEN"]}})

    def test_errors(self):
        self.assertEqual(fw.fieldweave(None), {})
        for wrong in (demo.Door, {}, 3):
            with self.assertRaises(Exception) as caught:
                fw.fieldweave(wrong)
            self.assertIs(type(caught.exception), Exception)
            self.assertEqual(str(caught.exception), "pb must be Message type from google.protobuf.message")
        photo = demo.Photo()
        photo.picture.caption = "c"
        with self.assertRaises(TypeError) as caught:
            fw.fieldweave(photo)
        self.assertEqual(str(caught.exception), "Field Photo.picture has unrecognised type id 10")
        with self.assertRaisesRegex(TypeError, "Field Door.name has unrecognised type id 9"):
            fw.fieldweave(demo.Door(name="n"), type_callable_map={})

    def test_converter_names(self):
        field = demo.Door.DESCRIPTOR.fields_by_name["inner"]
        converter = fw._get_field_value_adaptor(demo.Door(), field)
        self.assertEqual(converter.__qualname__, "_get_field_value_adaptor.<locals>.<lambda>")
        self.assertEqual(fw.repeated(int).__qualname__, "repeated.<locals>.<lambda>")
        self.assertEqual(fw.repeated(int)(["1", "2"]), [1, 2])


class DictionaryToMessage(unittest.TestCase):
    def test_round_trip_of_every_kind(self):
        values = {"name": "front", "big": 2**40, "blob": b"\x01", "state": "STATE_OPEN", "states": ["STATE_CLOSED", 1],
                  "inner": {"label": "in"}, "inners": [{"count": 2}, {"count": 3}], "counts": {"a": 1},
                  "inner_by_id": {9: {"label": "nine"}}, "tags": ["x"], "___X": {"100": "note", 102: ["STATE_OPEN"]}}
        door = fw.dict_to_protobuf(demo.Door, values)
        self.assertIsInstance(door, demo.Door)
        self.assertEqual(door.name, "front")
        self.assertEqual(door.state, demo.STATE_OPEN)
        self.assertEqual(list(door.states), [2, 1])
        self.assertEqual(door.inner_by_id[9].label, "nine")
        self.assertEqual([inner.count for inner in door.inners], [2, 3])
        self.assertEqual(door.Extensions[demo.note], "note")
        self.assertEqual(list(door.Extensions[demo.ext_states]), [1])
        back = fw.fieldweave(door, use_enum_labels=True)
        self.assertEqual(back["states"], ["STATE_CLOSED", "STATE_OPEN"])
        self.assertEqual(back["___X"], {"100": "note", "102": ["STATE_OPEN"]})

    def test_empty_dictionary_resets(self):
        door = demo.Door(name="x", tags=["a"])
        self.assertIs(fw.dict_to_protobuf(door, {}), door)
        self.assertEqual(door, demo.Door())
        door = demo.Door(name="x")
        fw.dict_to_protobuf(door, {"unknown": 1}, strict=False)
        self.assertEqual(door, demo.Door())

    def test_existing_message_keeps_and_appends(self):
        door = demo.Door(name="keep", tags=["a"])
        fw.dict_to_protobuf(door, {"tags": "bc"})
        self.assertEqual(door.name, "keep")
        self.assertEqual(list(door.tags), ["a", "b", "c"])

    def test_ignore_none(self):
        door = demo.Door(name="keep")
        fw.dict_to_protobuf(door, {"name": None}, ignore_none=True)
        self.assertEqual(door.name, "keep")
        with self.assertRaises(TypeError):
            fw.dict_to_protobuf(demo.Door(), {"name": None})

    def test_type_map_applies_to_singular_values_only(self):
        type_map = {FieldDescriptor.TYPE_BYTES: lambda value: value + b"!"}
        door = fw.dict_to_protobuf(demo.Door, {"blob": b"a", "blobs": [b"b"]}, type_map)
        self.assertEqual(door.blob, b"a!")
        self.assertEqual(list(door.blobs), [b"b"])
        door = fw.dict_to_protobuf(demo.Door, {"___X": {"103": b"e"}}, type_map)
        self.assertEqual(door.Extensions[demo.ext_blob], b"e!")

    def test_errors(self):
        cases = [
            ({"nope": 1}, KeyError, "does not have a field called nope"),
            ({"___X": {"x": 1}}, ValueError, "Extension keys must be integers."),
            ({"___X": {"150": 1}}, KeyError, "does not have a extension with number 150. Perhaps you forgot to import it?"),
            ({"state": "STATE_AJAR"}, KeyError, "`STATE_AJAR` is not a valid value for field `state`"),
            ({"states": ["STATE_AJAR"]}, KeyError, "`STATE_AJAR` is not a valid value for field `states`"),
            ({"big": "text"}, TypeError, ""),
            ({"inner": None}, AttributeError, "items"),
        ]
        for values, error, text in cases:
            with self.subTest(values=values):
                with self.assertRaises(error) as caught:
                    fw.dict_to_protobuf(demo.Door, values)
                self.assertIn(text, str(caught.exception))
        with self.assertRaises(AttributeError):
            fw.dict_to_protobuf(demo.Door, None)
        with self.assertRaises(TypeError):
            fw.dict_to_protobuf(3, {})

    def test_label_error_keeps_its_cause(self):
        field = demo.Door.DESCRIPTOR.fields_by_name["state"]
        with self.assertRaises(KeyError) as caught:
            fw._string_to_enum(field, "STATE_AJAR")
        self.assertIsInstance(caught.exception.__context__, KeyError)
        self.assertEqual(fw._string_to_enum(field, "STATE_CLOSED"), 2)

    def test_field_mapping_changes_nothing(self):
        door = demo.Door()
        mapping = fw._get_field_mapping(door, {"name": "a", "___X": {7.9: 1}}, False)
        self.assertEqual([(field.name, value) for field, value, _ in mapping], [("name", "a")])
        self.assertEqual(door, demo.Door())
        with self.assertRaises(KeyError):
            fw._get_field_mapping(door, {"___X": {7.9: 1}}, True)


if __name__ == "__main__":
    unittest.main()
