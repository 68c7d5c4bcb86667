# cython: language_level=3, binding=True, embedsignature=True, always_allow_keywords=True
# Protobuf messages to dictionaries (sensitive fields masked) and dictionaries to messages.
# Compiled as plain Python: every module-level name is looked up at each call, so callers may
# replace the tables and helpers at run time.
cimport cython

import base64
import six
from google.protobuf.message import Message
from google.protobuf.descriptor import FieldDescriptor
from app.app_logging import get_logger

__all__ = ["fieldweave", "TYPE_CALLABLE_MAP", "dict_to_protobuf", "REVERSE_TYPE_CALLABLE_MAP"]

EXTENSION_CONTAINER = '___X'

TYPE_CALLABLE_MAP = {
    FieldDescriptor.TYPE_DOUBLE: float,
    FieldDescriptor.TYPE_FLOAT: float,
    FieldDescriptor.TYPE_INT32: int,
    FieldDescriptor.TYPE_INT64: int if six.PY3 else six.integer_types[1],
    FieldDescriptor.TYPE_UINT32: int,
    FieldDescriptor.TYPE_UINT64: int if six.PY3 else six.integer_types[1],
    FieldDescriptor.TYPE_SINT32: int,
    FieldDescriptor.TYPE_SINT64: int if six.PY3 else six.integer_types[1],
    FieldDescriptor.TYPE_FIXED32: int,
    FieldDescriptor.TYPE_FIXED64: int if six.PY3 else six.integer_types[1],
    FieldDescriptor.TYPE_SFIXED32: int,
    FieldDescriptor.TYPE_SFIXED64: int if six.PY3 else six.integer_types[1],
    FieldDescriptor.TYPE_BOOL: bool,
    FieldDescriptor.TYPE_STRING: six.text_type,
    FieldDescriptor.TYPE_BYTES: six.binary_type,
    FieldDescriptor.TYPE_ENUM: int,
}

# Values of these fields never leave a conversion in clear.
SENSITIVE_STRING = {"dsk_code", "dsk_key"}


def repeated(type_callable):
    return lambda value_list: [type_callable(value) for value in value_list]


def enum_label_name(field, value):
    try:
        number = value if type(value) is int else int(value)
        return field.enum_type.values_by_number[number].name
    except KeyError as error:
        get_logger().debug("protobuf parse error: {}; {} -> {};".format(repr(error), field.full_name, value))
        return field.enum_type.values_by_number[0].name


def _is_map_entry(field):
    return (field.type == FieldDescriptor.TYPE_MESSAGE and field.message_type.has_options and
            field.message_type.GetOptions().map_entry)


def fieldweave(pb, type_callable_map=TYPE_CALLABLE_MAP, use_enum_labels=False, including_default_value_fields=False):
    result_dict = {}
    extensions = {}
    if pb is None:
        return result_dict
    if not isinstance(pb, Message):
        raise Exception("pb must be Message type from google.protobuf.message")
    for field, value in pb.ListFields():
        if field.message_type and field.message_type.has_options and field.message_type.GetOptions().map_entry:
            result_dict[field.name] = dict()
            value_field = field.message_type.fields_by_name['value']
            if field.name in SENSITIVE_STRING:
                type_callable = lambda _: "***"
            else:
                type_callable = _get_field_value_adaptor(
                    pb, value_field, type_callable_map, use_enum_labels, including_default_value_fields)
            for k, v in value.items():
                result_dict[field.name][k] = type_callable(v)
            continue
        type_callable = _get_field_value_adaptor(
            pb, field, type_callable_map, use_enum_labels, including_default_value_fields)
        if field.label == FieldDescriptor.LABEL_REPEATED:
            type_callable = repeated(type_callable)
        if field.is_extension:
            extensions[str(field.number)] = type_callable(value)
            continue
        result_dict[field.name] = type_callable(value)

    if including_default_value_fields:
        for field in pb.DESCRIPTOR.fields:
            # Singular message fields and oneof members are left out: they have no meaningful default.
            if field.label != FieldDescriptor.LABEL_REPEATED and field.cpp_type == FieldDescriptor.CPPTYPE_MESSAGE:
                continue
            if field.containing_oneof:
                continue
            if field.name in result_dict:
                continue
            if _is_map_entry(field):
                result_dict[field.name] = {}
            elif field.enum_type:
                try:
                    result_dict[field.name] = enum_label_name(field, field.default_value)
                except Exception:
                    result_dict[field.name] = field.default_value
            else:
                result_dict[field.name] = field.default_value

    if extensions:
        result_dict[EXTENSION_CONTAINER] = extensions
    return result_dict


def _get_field_value_adaptor(pb, field, type_callable_map=TYPE_CALLABLE_MAP, use_enum_labels=False,
                             including_default_value_fields=False, protobuf_convert_function=fieldweave):
    if field.name in SENSITIVE_STRING:
        return lambda _: "***"
    if field.type == FieldDescriptor.TYPE_MESSAGE:
        return lambda pb: protobuf_convert_function(
            pb, type_callable_map=type_callable_map, use_enum_labels=use_enum_labels,
            including_default_value_fields=including_default_value_fields)
    if use_enum_labels and field.type == FieldDescriptor.TYPE_ENUM:
        return lambda value: enum_label_name(field, value)
    if field.type in type_callable_map:
        return type_callable_map[field.type]
    raise TypeError("Field %s.%s has unrecognised type id %d" % (
        pb.__class__.__name__, field.name, int(field.type)))


REVERSE_TYPE_CALLABLE_MAP = {}


@cython.embedsignature(False)
def dict_to_protobuf(pb_klass_or_instance, values, type_callable_map=REVERSE_TYPE_CALLABLE_MAP, strict=True,
                     ignore_none=False):
    """dict_to_protobuf(pb_klass_or_instance, values, type_callable_map=REVERSE_TYPE_CALLABLE_MAP, strict=True, ignore_none=False)

Populates a protobuf model from a dictionary.

:param pb_klass_or_instance: a protobuf message class, or a protobuf instance
:type pb_klass_or_instance: a type or instance of a subclass of google.protobuf.message.Message
:param dict values: a dictionary of values. Repeated and nested values are
   fully supported.
:param dict type_callable_map: a mapping of protobuf types to callables for setting
   values on the target instance.
:param bool strict: complain if keys in the map are not fields on the message.
:param bool ignore_none: leave fields whose value is None untouched.
"""
    if isinstance(pb_klass_or_instance, Message):
        instance = pb_klass_or_instance
    else:
        instance = pb_klass_or_instance()
    return _dict_to_protobuf(instance, values, type_callable_map, strict, ignore_none)


def _get_field_mapping(pb, dict_value, strict):
    field_mapping = []
    for key, value in dict_value.items():
        if key == EXTENSION_CONTAINER:
            continue
        if key not in pb.DESCRIPTOR.fields_by_name:
            if strict:
                raise KeyError("%s does not have a field called %s" % (pb, key))
            continue
        field_mapping.append((pb.DESCRIPTOR.fields_by_name[key], value, getattr(pb, key, None)))

    for ext_num, ext_val in dict_value.get(EXTENSION_CONTAINER, {}).items():
        try:
            ext_num = int(ext_num)
        except ValueError:
            raise ValueError("Extension keys must be integers.")
        if ext_num not in pb._extensions_by_number:
            if strict:
                raise KeyError("%s does not have a extension with number %s. Perhaps you forgot to import it?"
                               % (pb, ext_num))
            continue
        ext_field = pb._extensions_by_number[ext_num]
        pb_val = None
        pb_val = pb.Extensions[ext_field]
        field_mapping.append((ext_field, ext_val, pb_val))

    return field_mapping


def _dict_to_protobuf(pb, value, type_callable_map, strict, ignore_none):
    fields = _get_field_mapping(pb, value, strict)
    if not fields:
        pb.CopyFrom(pb.__class__())
        return pb

    for field, input_value, pb_value in fields:
        if ignore_none and input_value is None:
            continue
        if field.label == FieldDescriptor.LABEL_REPEATED:
            if field.message_type and field.message_type.has_options and field.message_type.GetOptions().map_entry:
                value_field = field.message_type.fields_by_name['value']
                for key, map_value in input_value.items():
                    if value_field.cpp_type == FieldDescriptor.CPPTYPE_MESSAGE:
                        _dict_to_protobuf(getattr(pb, field.name)[key], map_value, type_callable_map, strict,
                                          ignore_none)
                    else:
                        getattr(pb, field.name)[key] = map_value
                continue
            for item in input_value:
                if field.type == FieldDescriptor.TYPE_MESSAGE:
                    m = pb_value.add()
                    _dict_to_protobuf(m, item, type_callable_map, strict, ignore_none)
                elif field.type == FieldDescriptor.TYPE_ENUM and isinstance(item, six.string_types):
                    pb_value.append(_string_to_enum(field, item))
                else:
                    pb_value.append(item)
            continue
        if field.type == FieldDescriptor.TYPE_MESSAGE:
            _dict_to_protobuf(pb_value, input_value, type_callable_map, strict, ignore_none)
            continue

        if field.type in type_callable_map:
            input_value = type_callable_map[field.type](input_value)

        if field.is_extension:
            pb.Extensions[field] = input_value
            continue

        if field.type == FieldDescriptor.TYPE_ENUM and isinstance(input_value, six.string_types):
            input_value = _string_to_enum(field, input_value)

        setattr(pb, field.name, input_value)

    return pb


def _string_to_enum(field, input_value):
    enum_dict = field.enum_type.values_by_name
    try:
        input_value = enum_dict[input_value].number
    except KeyError:
        raise KeyError("`%s` is not a valid value for field `%s`" % (input_value, field.name))
    return input_value
