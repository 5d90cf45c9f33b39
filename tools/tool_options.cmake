# Shared settings of the build-time tools. They are always optimised and never sanitized: they
# run on every asset at build time, also in the sanitizer build, and must stay fast there.
set(BUNDLE_DIR ${PROJECT_BINARY_DIR}/bundle)
set(TOOLS_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
if(NOT TARGET tool_options)
  add_library(tool_options INTERFACE)
  target_compile_options(tool_options INTERFACE -O2 -Wall -Wextra -Wpedantic -Wshadow=local)
  target_include_directories(tool_options INTERFACE ${CMAKE_CURRENT_LIST_DIR})  # common/
  if(GAME_WERROR)
    target_compile_options(tool_options INTERFACE -Werror)
  endif()
endif()
