"""The entry points liblumora_plugin exports, read with nm from the library's dynamic symbol table
(demangled: the registration functions and static plug-in accessors have C++ linkage)."""
import subprocess
import sys

EXPECTED = [
    "qt_plugin_instance",
    "qt_plugin_query_metadata_v2",
    "qml_register_types_LumoraModule",
    "qml_register_types_Lumora",
    "qml_register_types_Lumora_Windows",
    "qt_static_plugin_LumoraPlugin",
    "qt_static_plugin_Lumora_WindowsPlugin",
]


def main():
    library = sys.argv[1]
    listing = subprocess.run(["nm", "-D", "--defined-only", "--demangle", "--format=posix", library],
                             check=True, capture_output=True, text=True).stdout
    # A posix line is "name type value [size]"; a C++ name ends in its argument list.
    defined = set()
    for line in listing.splitlines():
        name = line.rsplit(" ", 3)[0] if line.count(" ") >= 3 else line.split(" ")[0]
        defined.add(name.split("(")[0])
    missing = [name for name in EXPECTED if name not in defined]
    if missing:
        print("not exported:", ", ".join(missing))
        return 1
    print("all", len(EXPECTED), "entry points exported")
    return 0


if __name__ == "__main__":
    sys.exit(main())
