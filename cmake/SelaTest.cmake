find_package(GTest REQUIRED)
include(GoogleTest)

# sela_add_test(<name> SOURCES <files...> LIBS <targets...> [THREADED])
# THREADED marks suites whose code runs on several threads; `make tsan` builds them alone (the
# target threaded_tests) and runs them.
add_custom_target(threaded_tests)

function(sela_add_test name)
    cmake_parse_arguments(ARG "THREADED" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} sela_test_support GTest::gmock GTest::gtest_main)
    # Time-outs only a hang reaches: under ASan on a machine with far more runnable threads than
    # cores, a test whose threads meet many times takes minutes.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 300
        PROPERTIES LABELS unit TIMEOUT 600)
    if(ARG_THREADED)
        add_dependencies(threaded_tests ${name})
        # A list does not survive gtest_discover_tests' PROPERTIES, so the second label is set on
        # the discovered tests by a script ctest reads after the discovery.
        set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
        file(WRITE ${script} "set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"unit;threaded\")\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    endif()
endfunction()
