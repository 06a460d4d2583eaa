# Helpers shared by the folders of the tree.
#
# Each folder of src/ is one static library whose sources are the .cpp files of the folder and
# of its subfolders (and, for the platform layer, those of the backend being built), so adding
# a unit or a subfolder needs no edit of a shared list.

# Our warnings, for our own targets only: third-party code built in the tree (GoogleTest) keeps
# its own flags, so a new compiler's warning in its sources cannot stop our build.
add_library(bk_warnings INTERFACE)
target_compile_options(bk_warnings INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra>)
if(BK_WERROR)
    target_compile_options(bk_warnings INTERFACE $<$<COMPILE_LANGUAGE:C,CXX>:-Werror>)
endif()

# bk_glob_sources(VAR DIR...): the .cpp files below each DIR, subfolders included. A win32/ or
# posix/ folder counts only in the build of that platform, and a subfolder with a CMakeLists.txt
# of its own is another target's (src/app/win32 is Bokarin.exe, src/platform/win32/ui bk_ui).
function(bk_glob_sources out)
    set(sources)
    foreach(dir IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
        file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${dir}/*/CMakeLists.txt)
        list(TRANSFORM own_lists REPLACE "/CMakeLists.txt$" "/")
        foreach(source IN LISTS found)
            file(RELATIVE_PATH relative ${dir} ${source})
            string(REGEX MATCHALL "(^|/)(win32|posix)/" backends "${relative}")
            list(FILTER backends EXCLUDE REGEX "${BK_PLATFORM}/$")
            set(keep TRUE)
            if(backends)
                set(keep FALSE)
            endif()
            foreach(other IN LISTS own_lists)
                string(FIND "${source}" "${other}" at)
                if(at EQUAL 0)
                    set(keep FALSE)
                endif()
            endforeach()
            if(keep)
                list(APPEND sources ${source})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES sources)
    list(SORT sources)
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(bk_add_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
    bk_glob_sources(sources ${ARG_DIRS})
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
# test case): under Wine every start of a program costs about a second. WINE_SKIP names
# GoogleTest patterns of cases left out when the program runs under Wine (the win tree).
function(bk_add_unit_test name)
    cmake_parse_arguments(ARG "" "" "DIRS;LIBS;WINE_SKIP" ${ARGN})
    bk_glob_sources(sources ${ARG_DIRS})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} bk_test_support bk_warnings GTest::gtest_main)
    target_compile_options(${name} PRIVATE ${BK_TEST_COMPILE_OPTIONS})
    set(filter)
    if(CMAKE_CROSSCOMPILING_EMULATOR AND ARG_WINE_SKIP)
        list(JOIN ARG_WINE_SKIP ":" skipped)
        set(filter --gtest_filter=-${skipped})
    endif()
    add_test(NAME ${name}_${BK_PLATFORM} COMMAND ${name} --gtest_brief=1 ${filter})
    set_tests_properties(${name}_${BK_PLATFORM} PROPERTIES TIMEOUT 900 ${BK_TEST_FIXTURES})
endfunction()
