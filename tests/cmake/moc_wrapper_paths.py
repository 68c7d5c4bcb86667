"""moc through the wrapper of cmake/MosaiqMoc.cmake in a project whose folder name the shell would
read apart (a space, a quote) or as a pattern (a star): the project's own include folders
must still reach moc. A small Qt project of that folder includes the module; its class declares a
property only where a header from another of its include folders says so, as moc sees it.

Usage: moc_wrapper_paths.py CMAKE SOURCE_ROOT"""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

CMAKE = sys.argv.pop(1)
SOURCE_ROOT = sys.argv.pop(1)

FILES = {
    "CMakeLists.txt": """\
        cmake_minimum_required(VERSION 3.25)
        project(moc_wrapper_probe LANGUAGES CXX)
        set(CMAKE_CXX_STANDARD 20)
        list(APPEND CMAKE_MODULE_PATH "{root}/cmake")
        include(MosaiqCompile)
        find_package(Qt6 REQUIRED COMPONENTS Core)
        qt_standard_project_setup()
        include(MosaiqMoc)
        add_executable(probe main.cpp probe.h)
        target_include_directories(probe PRIVATE flags)
        target_link_libraries(probe PRIVATE Qt6::Core)
        mosaiq_moc_own_includes()
        """,
    "flags/probe_flags.h": """\
        #pragma once
        #define PROBE_HAS_VALUE 1
        """,
    "probe.h": """\
        #pragma once
        #include "probe_flags.h"
        #include <QObject>

        class Probe : public QObject
        {
          Q_OBJECT
        #ifdef PROBE_HAS_VALUE
          Q_PROPERTY(int value READ value CONSTANT)
        #endif
        public:
          int value() const { return 7; }
        };
        """,
    "main.cpp": """\
        #include "probe.h"
        #include <QVariant>
        #include <cstdio>

        int main()
        {
          Probe probe;
          std::printf("%d\\n", probe.metaObject()->indexOfProperty("value") >= 0 ? probe.property("value").toInt() : -1);
        }
        """,
}


class MocWrapperPaths(unittest.TestCase):
    def test_the_projects_include_folders_reach_moc_whatever_its_folder_is_called(self):
        for name in ("plain", "two words", "it's", "star*"):
            with self.subTest(folder=name), tempfile.TemporaryDirectory() as top:
                project = os.path.join(top, name)
                for path, text in FILES.items():
                    os.makedirs(os.path.dirname(os.path.join(project, path)), exist_ok=True)
                    with open(os.path.join(project, path), "w") as out:
                        out.write(textwrap.dedent(text).replace("{root}", SOURCE_ROOT))
                build = os.path.join(project, "build")
                for command in ([CMAKE, "-S", project, "-B", build, "-G", "Ninja"],
                                [CMAKE, "--build", build]):
                    run = subprocess.run(command, capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stdout[-3000:] + run.stderr[-3000:])
                probe = subprocess.run([os.path.join(build, "probe")], capture_output=True, text=True)
                self.assertEqual(probe.stdout.strip(), "7", probe.stderr)


if __name__ == "__main__":
    unittest.main()
