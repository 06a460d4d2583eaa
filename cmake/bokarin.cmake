# Helpers shared by the folders of the tree.
#
# Each folder of src/ is one static library whose sources are the folder's own .cpp files
# (and, for the platform layer, those of the backend being built), so adding a unit to a
# folder needs no edit of a shared list.

# Our warnings, for our own targets only: third-party code built in the tree (GoogleTest) keeps
# its own flags, so a new compiler's warning in its sources cannot stop our build.
add_library(bk_warnings INTERFACE)
target_compile_options(bk_warnings INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra>)
if(BK_WERROR)
    target_compile_options(bk_warnings INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
endif()

function(bk_add_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
        list(APPEND sources ${dir_sources})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        # Public: every program and test built on our libraries is compiled with our warnings
        # too, so a new one needs no line of its own.
        target_link_libraries(${name} PUBLIC ${ARG_LIBS} bk_warnings)
    else()
        # A folder whose units are all still to come: headers only for now.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_LIBS} bk_warnings)
    endif()
endfunction()

# One test program per folder of tests/unit/. It is registered with ctest once (not once per
# test case): under Wine every start of a program costs about a second.
function(bk_add_unit_test name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
        list(APPEND sources ${dir_sources})
    endforeach()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} bk_test_support bk_warnings GTest::gtest_main)
    add_test(NAME ${name}_${BK_PLATFORM} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${BK_PLATFORM} PROPERTIES TIMEOUT 900 ${BK_TEST_FIXTURES})
endfunction()
