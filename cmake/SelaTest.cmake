find_package(GTest REQUIRED)
include(GoogleTest)

# sela_add_test(<name> SOURCES <files...> LIBS <targets...> [THREADED])
# THREADED marks suites whose code runs on several threads; `make tsan` runs those.
function(sela_add_test name)
    cmake_parse_arguments(ARG "THREADED" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sela_test_support GTest::gmock GTest::gtest_main)
    set(labels unit)
    if(ARG_THREADED)
        list(APPEND labels threaded)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${labels}" TIMEOUT 120)
endfunction()
