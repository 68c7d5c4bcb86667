# Generated code of the .proto files under proto/.
#
# Every file is named by its path below proto/, which is also its import path: several files
# share a base name (request.proto, response.proto) in different folders, so the folders are kept
# in the generated tree too. C++ goes to one static library per call; Python messages and gRPC
# stubs for the test peers go to ${MOSAIQ_PYTHON_PROTO_DIR}.

set(MOSAIQ_PROTO_ROOT ${PROJECT_SOURCE_DIR}/proto)
set(MOSAIQ_CPP_PROTO_DIR ${PROJECT_BINARY_DIR}/generated/cpp)
# Tests find the Python folder at run time, below the build tree's root.
set(MOSAIQ_PYTHON_PROTO_RELATIVE_DIR generated/python)
set(MOSAIQ_PYTHON_PROTO_DIR ${PROJECT_BINARY_DIR}/${MOSAIQ_PYTHON_PROTO_RELATIVE_DIR})
file(MAKE_DIRECTORY ${MOSAIQ_CPP_PROTO_DIR} ${MOSAIQ_PYTHON_PROTO_DIR})

# mosaiq_add_proto_library(<target> PROTOS <paths below the root>... [GRPC] [DEPENDS <proto targets>...]
#                          [ROOT <import root>])
# ROOT defaults to proto/; tests keep their own protos under a root of their own (a folder below
# tests/), and may import the files of proto/ as well.
function(mosaiq_add_proto_library target)
  cmake_parse_arguments(arg "GRPC" "ROOT" "PROTOS;DEPENDS" ${ARGN})
  if(NOT arg_PROTOS)
    message(FATAL_ERROR "mosaiq_add_proto_library(${target}): no PROTOS")
  endif()
  if(NOT arg_ROOT)
    set(arg_ROOT ${MOSAIQ_PROTO_ROOT})
  endif()
  list(TRANSFORM arg_PROTOS PREPEND ${arg_ROOT}/ OUTPUT_VARIABLE protos)
  set(import_dirs ${arg_ROOT} ${MOSAIQ_PROTO_ROOT})
  list(REMOVE_DUPLICATES import_dirs)

  add_library(${target} STATIC)
  # Generated code needs neither moc nor rcc.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  protobuf_generate(TARGET ${target} LANGUAGE cpp PROTOS ${protos}
                    IMPORT_DIRS ${import_dirs} PROTOC_OUT_DIR ${MOSAIQ_CPP_PROTO_DIR})
  if(arg_GRPC)
    protobuf_generate(TARGET ${target} LANGUAGE grpc PROTOS ${protos}
                      GENERATE_EXTENSIONS .grpc.pb.h .grpc.pb.cc
                      PLUGIN protoc-gen-grpc=${MOSAIQ_GRPC_CPP_PLUGIN}
                      IMPORT_DIRS ${import_dirs} PROTOC_OUT_DIR ${MOSAIQ_CPP_PROTO_DIR})
    target_link_libraries(${target} PUBLIC gRPC::grpc++)
  endif()
  # Python by a command of our own: protoc names a module after its file with "-" turned into "_"
  # (v1/ping/ping-endpoints.proto gives ping_endpoints_pb2.py), which protobuf_generate does not
  # know, so its outputs would never exist and the step would run on every build.
  list(TRANSFORM import_dirs PREPEND "-I" OUTPUT_VARIABLE import_args)
  set(python_files)
  foreach(proto IN LISTS arg_PROTOS)
    string(REGEX REPLACE "\\.proto$" "" module "${proto}")
    string(REPLACE "-" "_" module "${module}")
    set(outputs ${MOSAIQ_PYTHON_PROTO_DIR}/${module}_pb2.py)
    set(grpc_args)
    if(arg_GRPC)
      list(APPEND outputs ${MOSAIQ_PYTHON_PROTO_DIR}/${module}_pb2_grpc.py)
      set(grpc_args --plugin=protoc-gen-grpc_python=${MOSAIQ_GRPC_PYTHON_PLUGIN}
                    --grpc_python_out=${MOSAIQ_PYTHON_PROTO_DIR})
    endif()
    add_custom_command(OUTPUT ${outputs}
                       COMMAND protobuf::protoc ${import_args} --python_out=${MOSAIQ_PYTHON_PROTO_DIR} ${grpc_args}
                               ${arg_ROOT}/${proto}
                       DEPENDS ${arg_ROOT}/${proto} protobuf::protoc
                       COMMENT "Generating Python modules of ${proto}"
                       VERBATIM)
    list(APPEND python_files ${outputs})
  endforeach()
  add_custom_target(${target}_python ALL DEPENDS ${python_files})

  # SYSTEM: the generated headers are not ours to keep warning-free.
  target_include_directories(${target} SYSTEM PUBLIC ${MOSAIQ_CPP_PROTO_DIR})
  target_link_libraries(${target} PUBLIC protobuf::libprotobuf ${arg_DEPENDS})
  foreach(dependency IN LISTS arg_DEPENDS)
    add_dependencies(${target}_python ${dependency}_python)
  endforeach()
endfunction()
