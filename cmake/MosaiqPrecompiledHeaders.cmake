# Precompiled headers: most of a file's compile time here is spent parsing the same Qt, protobuf, gRPC,
# Boost.Asio and GoogleTest headers. A few donor targets build one precompiled header each; every one of our
# targets that uses those libraries reuses the donor's (REUSE_FROM) instead of parsing them again.
#
# Each donor's header takes 0.2-0.4 GB, so there are as few as the rules below allow: protobuf's and
# gRPC's headers go into every donor, Boost.Asio's into every Qt donor (a target that does not use
# them only loads them), programs
# compile -fPIC like the libraries (one donor serves both; a PIE program links position-independent
# objects as they are), and only Qt GUI (it changes what qApp means) and GoogleTest (test code only)
# make donors of their own.
#
# g++ accepts a precompiled header only when the flags that reach the headers match: -fPIC, the
# sanitizer and debug flags (global anyway), and every macro the headers look at. The two such macros
# that only some targets got (from re2's pkg-config, through gRPC) are therefore defined everywhere in
# MosaiqCompile.cmake. A header that cannot be used makes -Winvalid-pch fail our -Werror targets, so a
# mismatch never goes unnoticed.
#
# The headers are named <pch/...> through an include directory rather than by absolute path, so the
# precompiled header, and with it every object file, is the same in every clone (compiler cache hits).

option(MOSAIQ_PRECOMPILED_HEADERS "Share precompiled Qt, protobuf, gRPC and GoogleTest headers" ON)

set(mosaiq_pch_headers_qtcore <pch/qtcore.hxx>)
set(mosaiq_pch_headers_qt <pch/qt.hxx>)
set(mosaiq_pch_headers_protobuf <pch/protobuf.hxx>)
set(mosaiq_pch_headers_grpc <pch/grpc.hxx>)
set(mosaiq_pch_headers_gtest <pch/gtest.hxx>)
set(mosaiq_pch_headers_asio <pch/asio.hxx>)
# A target whose usage (_mosaiq_pch_usage) matches this is test code: it compiles against GoogleTest.
set(MOSAIQ_GTEST_USAGE "(^|;)GTest::(gtest|gmock|GTest|Main|gtest_main|gmock_main)(;|$)")

# Every target, imported or ours, that `target` takes compile usage from (transitively).
function(_mosaiq_pch_usage target out_var)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      set(item ${aliased})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    # The target itself compiles with all it links; what it links gives only its interface.
    if(item STREQUAL target)
      get_target_property(links ${item} LINK_LIBRARIES)
    else()
      get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    endif()
    if(NOT links)
      set(links "")
    endif()
    foreach(link IN LISTS links)
      # Link-only items give no headers; COMPILE_ONLY and BUILD_INTERFACE wrap a target that does.
      if(link MATCHES "^\\$<LINK_ONLY:")
        continue()
      endif()
      string(REGEX REPLACE "^\\$<(COMPILE_ONLY|BUILD_INTERFACE):(.*)>$" "\\2" link "${link}")
      if(NOT link MATCHES "^\\$<" AND NOT link MATCHES "^-")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# The donor for one set of headers, made on first use.
function(_mosaiq_pch_donor flavor out_var)
  set(donor mosaiq_pch_${flavor})
  if(NOT TARGET ${donor})
    add_library(${donor} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/pch_donor.cpp)
    # Its users need the precompiled header alone. moc has nothing to read here; and CMake makes
    # the header only for a target with a file that uses it, so the donor keeps its empty file, which
    # g++ reads as already preprocessed: it skips the forced include and does not load the header
    # (1.3-2.9 s each) for an object that nothing links.
    set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/cmake/pch/pch_donor.cpp TARGET_DIRECTORY ${donor}
                 PROPERTY COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-fpreprocessed>)
    target_include_directories(${donor} PRIVATE ${PROJECT_SOURCE_DIR}/cmake)
    set(headers "")
    string(REPLACE "_" ";" parts ${flavor})
    foreach(part IN LISTS parts)
      list(APPEND headers ${mosaiq_pch_headers_${part}})
    endforeach()
    # Qt's headers only, not its QT_<MODULE>_LIB definitions: a macro the header was built with
    # must be defined in every user, and a user of Qt GUI alone has no QT_QUICK_LIB.
    if("qt" IN_LIST parts)
      set(modules Core Gui Qml Quick)
    elseif("qtcore" IN_LIST parts)
      set(modules Core)
    else()
      set(modules "")
    endif()
    if(modules)
      foreach(module IN LISTS modules)
        target_include_directories(${donor} SYSTEM PRIVATE
          $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
      endforeach()
      # Qt Core gives every user QT_NO_DEBUG outside Debug builds (the release preset).
      target_compile_definitions(${donor} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    endif()
    if("gtest" IN_LIST parts)
      target_link_libraries(${donor} PRIVATE GTest::gtest)
    endif()
    if("asio" IN_LIST parts)
      target_link_libraries(${donor} PRIVATE Boost::headers)
    endif()
    target_link_libraries(${donor} PRIVATE protobuf::libprotobuf gRPC::grpc++)
    target_precompile_headers(${donor} PRIVATE ${headers})
  endif()
  set(${out_var} ${donor} PARENT_SCOPE)
endfunction()

# Gives `target` the shared precompiled header that fits the libraries it compiles against.
function(_mosaiq_pch_target target)
  get_target_property(type ${target} TYPE)
  get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(disabled OR own OR reused)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  if(NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
    return()
  endif()
  _mosaiq_pch_usage(${target} usage)
  set(parts "")
  # A Qt Core user must not see Qt GUI's headers: they change what qApp means.
  if(usage MATCHES "(^|;)Qt6::Gui(;|$)")
    list(APPEND parts qt)
  elseif(usage MATCHES "(^|;)Qt6::Core(;|$)")
    list(APPEND parts qtcore)
  endif()
  set(gtest OFF)
  if(usage MATCHES "${MOSAIQ_GTEST_USAGE}")
    set(gtest ON)
  endif()
  if(NOT parts AND NOT gtest AND NOT usage MATCHES "(^|;)(protobuf::libprotobuf|gRPC::grpc\\+\\+)(;|$)")
    return()
  endif()
  # Boost.Asio joins every Qt donor: a third of their users read it, and loading it costs the
  # others far less than parsing it cost those.
  if(parts)
    list(APPEND parts asio)
  endif()
  list(APPEND parts protobuf grpc)
  if(gtest)
    list(APPEND parts gtest)
  endif()
  list(JOIN parts "_" flavor)
  if(type STREQUAL "EXECUTABLE")
    # After CMake's -fPIE, so it wins: the program shares the libraries' donor.
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
  _mosaiq_pch_donor(${flavor} donor)
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Called once at the end of the top-level list file, when every target exists.
function(mosaiq_precompile_headers)
  if(NOT MOSAIQ_PRECOMPILED_HEADERS)
    return()
  endif()
  # The Python modules build with their own NDEBUG and visibility flags.
  mosaiq_compiled_targets(targets EXCLUDE "^python(/|$)")
  foreach(target IN LISTS targets)
    _mosaiq_pch_target(${target})
  endforeach()
endfunction()
