# The hardening of every program, test and module of the build: what Debian's
# dpkg-buildflags gives with hardening=+all, so that make run, make test and
# the package run the same code as a distribution would build.
#   -fstack-protector-strong     a guard word before the return address
#   -D_FORTIFY_SOURCE=2          checked string and memory calls (it needs the
#                                optimiser, so a Debug build goes without)
#   -fstack-clash-protection     no jump over the stack's guard page
#   -fcf-protection              Intel CET return and branch marks (x86 only)
#   PIE executables, -z relro -z now   relocations read-only after start
#   --as-needed                  no library linked that nothing uses
# The sanitizer builds (make sanitize, scripts/run-sanitized-tests) pass
# -fsanitize= in CMAKE_CXX_FLAGS: AddressSanitizer checks the same calls on
# its own and reports through fortify's wrappers poorly, so it goes without
# _FORTIFY_SOURCE. The fuzzing build of fuzz/ is a project of its own.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

add_compile_options(-fstack-protector-strong)
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
  # -U first: a compiler that defines it already would warn of a redefinition.
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>
                      $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endif()
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "TARVEX_HAS${flag}" known)
  check_cxx_compiler_flag(${flag} ${known})
  if(${known})
    add_compile_options(${flag})
  endif()
endforeach()
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,--as-needed)

# The programs ask for PIE (POSITION_INDEPENDENT_CODE, src/CMakeLists.txt:
# -fPIE and -pie, CMP0083). The libraries' objects are position independent
# as Debian's compiler makes every object; -fPIC for them would stop GCC from
# inlining their global functions into each other.
check_pie_supported(LANGUAGES CXX)

# No build folder in anything built: __FILE__ and the debug information name
# the sources from the top of the tree ("./src/...") and what the build
# writes (unity files, moc's) from "./build", wherever the build folder is,
# so that a build does not depend on where it was made and nothing installed
# names the folder. The last map given is tried first: the build folder,
# then the sources.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=./build)
