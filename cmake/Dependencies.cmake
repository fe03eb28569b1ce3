# Every library comes from the system (scripts/setup-deps.sh installs them); nothing is fetched.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# UUIDs, made and read by libuuid (uuid-dev).
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
# libsystemd's app-specific machine id: only its header at build time, the library is loaded when
# the device identifier is first asked for (SystemdLibrary).
pkg_check_modules(SYSTEMD REQUIRED libsystemd)
# stb built as a library (libstb-dev): code that defines no implementation of its own links it.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# tweeny ships headers only, without a package file.
find_path(TWEENY_INCLUDE_DIR tweeny/easing.h REQUIRED)
add_library(tweeny INTERFACE IMPORTED)
target_include_directories(tweeny INTERFACE ${TWEENY_INCLUDE_DIR})

if(MUNCHDASH_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(MUNCHDASH_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
