# Warnings and sanitizers for every target of ours (not for third-party code).
add_library(game_options INTERFACE)
target_compile_options(game_options INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wcast-align
  -Wno-unused-parameter)
if(GAME_WERROR)
  target_compile_options(game_options INTERFACE -Werror)
endif()
if(GAME_SANITIZE)
  target_compile_options(game_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(game_options INTERFACE -fsanitize=address,undefined)
endif()
# Fuzz targets (clang only): every library is instrumented for the fuzzer and the sanitizers;
# the targets themselves link libFuzzer's driver.
if(GAME_FUZZ)
  target_compile_options(game_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(game_options INTERFACE -fsanitize=address,undefined)
endif()
