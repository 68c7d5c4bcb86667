# The Debian 13 packages the build links. tools/packages.txt installs them.

find_package(Threads REQUIRED)

find_package(Qt6 6.8 REQUIRED COMPONENTS Core Gui Qml Quick QuickControls2 Widgets Test QuickTest)
qt_standard_project_setup(REQUIRES 6.8)
# QML modules live under the resource prefix /qt/qml.
qt_policy(SET QTP0001 NEW)

find_package(Boost 1.83 CONFIG REQUIRED COMPONENTS headers)

find_package(Protobuf REQUIRED)
find_package(gRPC CONFIG REQUIRED)
find_program(MOSAIQ_GRPC_CPP_PLUGIN grpc_cpp_plugin REQUIRED)
find_program(MOSAIQ_GRPC_PYTHON_PLUGIN grpc_python_plugin REQUIRED)

# Test peers and tools run with Debian's interpreter: it is the one that has python3-grpcio.
set(Python3_EXECUTABLE /usr/bin/python3)
find_package(Python3 3.13 REQUIRED COMPONENTS Interpreter)

include(CTest)
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
endif()
