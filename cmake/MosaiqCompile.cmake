# Compiler settings shared by every target of ours.

set(MOSAIQ_SANITIZE "" CACHE STRING "Sanitizer build: empty, 'address' (with undefined) or 'thread'")
set_property(CACHE MOSAIQ_SANITIZE PROPERTY STRINGS "" address thread)

if(MOSAIQ_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(MOSAIQ_SANITIZE STREQUAL "thread")
  # Boost.Asio's reference counts use std::atomic_thread_fence, which GCC warns about under TSan.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
elseif(NOT MOSAIQ_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MOSAIQ_SANITIZE must be empty, 'address' or 'thread', not '${MOSAIQ_SANITIZE}'")
endif()

# Our own code builds warning-free; generated code (protobuf, moc of third-party headers) does not
# link this and keeps the compiler's defaults.
add_library(mosaiq_warnings INTERFACE)
add_library(mosaiq::warnings ALIAS mosaiq_warnings)
target_compile_options(mosaiq_warnings INTERFACE -Wall -Wextra -Werror)


# Object files do not depend on where the clone lies, so a fresh clone (CI) hits the shared ccache.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
