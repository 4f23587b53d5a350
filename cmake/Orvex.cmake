# Shared compile and link settings for every program of the product.

# Texts are written in UTF-8 and must be Shift-JIS bytes at run time.
set(ORVEX_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=CP932)

# Flags for product code: small, no C++ runtime machinery it does not use;
# wide-character Windows calls, so that no name passes through a code page.
set(ORVEX_PRODUCT_FLAGS ${ORVEX_CHARSET_FLAGS} -DUNICODE -D_UNICODE -Os -Wall -Wextra -fno-exceptions -fno-rtti
    -fno-asynchronous-unwind-tables)

set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(ORVEX_32BIT ON)
else()
  set(ORVEX_32BIT OFF)
endif()

# orvex_program(NAME <target> OUTPUT <file name> [FOLDER <dist sub-folder>]
#               SOURCES ... [LIBS ...] [DEFINES ...])
# A Windows GUI program, statically linked so it imports only system DLLs,
# copied into the dist layout after every build.
function(orvex_program target)
  cmake_parse_arguments(P "" "OUTPUT;FOLDER" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${target} WIN32 ${P_SOURCES})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX,C>:${ORVEX_PRODUCT_FLAGS}>)
  target_compile_definitions(${target} PRIVATE ${P_DEFINES})
  target_link_options(${target} PRIVATE -static -s -mwindows -Wl,--gc-sections)
  target_link_libraries(${target} PRIVATE ${P_LIBS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT})
  set(dest "${ORVEX_DIST_DIR}")
  if(P_FOLDER)
    set(dest "${dest}/${P_FOLDER}")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dest}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> "${dest}/${P_OUTPUT}.exe")
endfunction()
