"""Builds the archives of the updater tests with Python's own tarfile and zipfile.

  make_archive.py KIND OUTPUT

KIND: tree-zip, tree-tar, tree-tgz (the same small bundle tree, fixed times), absolute, dotdot,
through-symlink, symlink-absolute, symlink-escape, symlink-chain-escape, symlink-later-escape,
symlink-replaced-escape, symlink-over-folder-escape, symlink-dot-escape,
symlink-case-escape, symlink-unicode-escape, hardlink-escape, hardlink-inside, fifo,
inner-symlink, dotted-name, empty-name, updater (a bundle carrying desktop_cpp_modules/Updater.exe), empty-tar, big (a
100 KiB bundle),
not-archive.
"""

import io
import sys
import tarfile
import zipfile

kind, output = sys.argv[1], sys.argv[2]
MTIME = 1700000000

TREE = [
    ("Contents/", None),
    ("Contents/Info.plist", b"<plist>new</plist>\n"),
    ("Contents/MacOS/", None),
    ("Contents/MacOS/app", b"#!/bin/sh\necho new\n"),
    ("Contents/Resources/empty.txt", b""),
]


# The external updater stand-in: records its arguments and working folder in that folder.
UPDATER_STUB = (b"#!/bin/sh\n"
                b"pwd > updater.cwd\n"
                b"printf '%s\\n' \"$@\" > updater.args.part && mv updater.args.part updater.args\n")


def tar_member(tar, name, data=None, kind=tarfile.REGTYPE, link="", mode=0o644):
    info = tarfile.TarInfo(name)
    info.mtime = MTIME
    info.mode = mode
    info.type = kind
    info.linkname = link
    if data is not None:
        info.size = len(data)
        tar.addfile(info, io.BytesIO(data))
    else:
        tar.addfile(info)


def tree_tar(mode):
    with tarfile.open(output, mode, format=tarfile.PAX_FORMAT) as tar:
        for name, data in TREE:
            if data is None:
                tar_member(tar, name.rstrip("/"), kind=tarfile.DIRTYPE, mode=0o755)
            else:
                tar_member(tar, name, data, mode=0o755 if name.endswith("/app") else 0o644)


def simple_tar(members):
    with tarfile.open(output, "w", format=tarfile.PAX_FORMAT) as tar:
        for member in members:
            tar_member(tar, *member)


if kind == "tree-zip":
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as zf:
        for name, data in TREE:
            info = zipfile.ZipInfo(name, date_time=(2023, 11, 14, 22, 13, 20))
            info.external_attr = ((0o40755 if data is None else 0o100644) << 16)
            zf.writestr(info, data or b"")
elif kind == "tree-tar":
    tree_tar("w")
elif kind == "tree-tgz":
    tree_tar("w:gz")
elif kind == "absolute":
    simple_tar([("ok.txt", b"ok"), ("/tmp/nexver-escape-absolute.txt", b"bad")])
elif kind == "dotdot":
    simple_tar([("ok.txt", b"ok"), ("sub/../../escape.txt", b"bad")])
elif kind == "through-symlink":
    simple_tar([("link", None, tarfile.SYMTYPE, ".."), ("link/escape.txt", b"bad")])
elif kind == "symlink-absolute":
    simple_tar([("link", None, tarfile.SYMTYPE, "/etc")])
elif kind == "symlink-escape":
    simple_tar([("sub/link", None, tarfile.SYMTYPE, "../../outside")])
elif kind == "symlink-chain-escape":
    simple_tar([("s1", None, tarfile.SYMTYPE, "."), ("d/s2", None, tarfile.SYMTYPE, "../s1/..")])
elif kind == "symlink-later-escape":
    simple_tar([("x", None, tarfile.SYMTYPE, "d/.."), ("d", None, tarfile.SYMTYPE, ".")])
elif kind == "symlink-replaced-escape":
    # "d" is made twice: the first link, to ".", turns "x" into a way out; the second, to "sub", would
    # turn it back.
    simple_tar([("sub", None, tarfile.DIRTYPE, "", 0o755), ("d", None, tarfile.SYMTYPE, "."), ("x", None, tarfile.SYMTYPE, "d/.."),
                ("d", None, tarfile.SYMTYPE, "sub")])
elif kind == "symlink-over-folder-escape":
    # Through the link "d", "x" stays inside; through a folder "d" already at the destination, which
    # the link cannot replace while it holds files, "x" reaches the destination's parent.
    simple_tar([("a/b/c", None, tarfile.DIRTYPE, "", 0o755), ("x", None, tarfile.SYMTYPE, "d/../.."),
                ("d", None, tarfile.SYMTYPE, "a/b/c")])
elif kind == "symlink-dot-escape":
    # The link named "." would be made of the destination itself, its target read from the folder that
    # holds the destination: the file after it would land there.
    simple_tar([(".", None, tarfile.SYMTYPE, "."), ("escape.txt", b"bad")])
elif kind == "symlink-case-escape":
    # "D" and "d" are one name where case does not count (the Mac's usual file system): there the last
    # link, to ".", stands for both, and "x" reaches the destination's parent; judged by "D" it stays.
    simple_tar([("sub", None, tarfile.DIRTYPE, "", 0o755), ("D", None, tarfile.SYMTYPE, "sub"),
                ("x", None, tarfile.SYMTYPE, "D/.."), ("d", None, tarfile.SYMTYPE, ".")])
elif kind == "symlink-unicode-escape":
    # The same, with an accented letter written whole and then as a letter and its accent: the Mac's
    # file system takes both for one name.
    simple_tar([("sub", None, tarfile.DIRTYPE, "", 0o755), ("\u00c9", None, tarfile.SYMTYPE, "sub"),
                ("x", None, tarfile.SYMTYPE, "\u00c9/.."), ("e\u0301", None, tarfile.SYMTYPE, ".")])
elif kind == "hardlink-escape":
    simple_tar([("ok.txt", b"ok"), ("hard", None, tarfile.LNKTYPE, "../outside.txt")])
elif kind == "hardlink-inside":
    simple_tar([("ok.txt", b"ok"), ("hard", None, tarfile.LNKTYPE, "ok.txt")])
elif kind == "fifo":
    simple_tar([("pipe", None, tarfile.FIFOTYPE)])
elif kind == "inner-symlink":
    simple_tar([("Contents/Frameworks/Lib.framework/Versions/A/Lib", b"lib"),
                ("Contents/Frameworks/Lib.framework/Lib", None, tarfile.SYMTYPE, "Versions/A/Lib"),
                ("Contents/Frameworks/Lib.framework/Versions/Current", None, tarfile.SYMTYPE, "A"),
                ("Contents/Frameworks/Lib.framework/Current", None, tarfile.SYMTYPE, "Versions/Current/../Current/Lib")])
elif kind == "dotted-name":
    simple_tar([("a..b", b"dots")])
elif kind == "empty-name":
    with zipfile.ZipFile(output, "w") as zf:
        zf.writestr("ok.txt", b"ok")
        zf.writestr(zipfile.ZipInfo(""), b"nameless")
elif kind == "updater":
    simple_tar([("Contents/Info.plist", b"<plist/>"),
                ("desktop_cpp_modules/Updater.exe", UPDATER_STUB, tarfile.REGTYPE, "", 0o755),
                ("desktop_cpp_modules/empty", b"")])
elif kind == "big":
    simple_tar([("Contents/Info.plist", b"<plist/>"), ("Contents/blob", bytes(range(256)) * 400)])
elif kind == "empty-tar":
    simple_tar([])
elif kind == "not-archive":
    with open(output, "wb") as f:
        f.write(b"this is plain text, not an archive\n" * 10)
else:
    sys.exit("unknown kind " + kind)
