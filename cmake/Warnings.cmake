# Warnings and sanitizers for every target of ours (not for third-party code).
add_library(game_options INTERFACE)
target_compile_options(game_options INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wcast-align
  -Wno-unused-parameter)
if(GAME_WERROR)
  # GCC 12 at -O3 reports overlaps inside std::string's operator+ that cannot happen (its bug
  # 105651): the warning is still shown, but does not fail the build.
  target_compile_options(game_options INTERFACE -Werror
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-error=restrict>)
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
