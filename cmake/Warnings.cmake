# Warnings are on for every target of ours; the build stays clean of them.
add_library(quelvar_warnings INTERFACE)
target_compile_options(quelvar_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)
