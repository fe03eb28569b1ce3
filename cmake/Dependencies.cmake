# Every library comes from the system (scripts/setup-deps.sh installs them); nothing is fetched.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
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
