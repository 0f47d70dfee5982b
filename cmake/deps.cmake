# Third-party libraries, built by tools/build-deps.sh from Debian's sources.
#
#   DEPS=$(tools/build-deps.sh i686 | tail -1)     (x86_64 for 64-bit test trees)
#   cmake -DBRENVOX_DEPS_DIR=$DEPS ...
#
# Targets:
#   brenvox::crypto    OpenSSL libcrypto (static, imported)
#   brenvox::curl      libcurl with Schannel, HTTP/HTTPS only (static, imported)
#   brenvox::tinyxml   TinyXML 2.6.2, compiled here with TIXML_USE_STL
#   brenvox::sevenzip  7-Zip's extract-only 7z code, an OBJECT library: its
#                      format and codec registrations are static initialisers,
#                      so link it straight into every executable that opens
#                      archives (a static library in between would drop them).
#   brenvox_add_googletest()  adds GTest::gtest, GTest::gtest_main, GTest::gmock
#                      and GTest::gmock_main (call it only in the test tree).

set(BRENVOX_DEPS_DIR "" CACHE PATH "Directory printed by tools/build-deps.sh")
if(NOT BRENVOX_DEPS_DIR)
  message(FATAL_ERROR "BRENVOX_DEPS_DIR is not set; run tools/build-deps.sh and pass "
                      "-DBRENVOX_DEPS_DIR=<the last line it prints>")
endif()
if(NOT EXISTS "${BRENVOX_DEPS_DIR}/.complete")
  message(FATAL_ERROR "BRENVOX_DEPS_DIR=${BRENVOX_DEPS_DIR} is not a finished build of "
                      "tools/build-deps.sh")
endif()

set(_bx_deps "${BRENVOX_DEPS_DIR}")

# One deps build per architecture; catch a tree pointed at the other one.
file(STRINGS "${_bx_deps}/versions.txt" _bx_arch REGEX "^arch=" LIMIT_COUNT 1)
string(REPLACE "arch=" "" _bx_arch "${_bx_arch}")
if(_bx_arch AND CMAKE_SYSTEM_PROCESSOR AND NOT _bx_arch STREQUAL CMAKE_SYSTEM_PROCESSOR)
  message(FATAL_ERROR "BRENVOX_DEPS_DIR=${_bx_deps} was built for ${_bx_arch}, this tree "
                      "is ${CMAKE_SYSTEM_PROCESSOR}: run tools/build-deps.sh ${CMAKE_SYSTEM_PROCESSOR}")
endif()

# --- OpenSSL libcrypto ------------------------------------------------------
if(NOT TARGET brenvox::crypto)
  add_library(brenvox::crypto STATIC IMPORTED GLOBAL)
  set_target_properties(brenvox::crypto PROPERTIES
    IMPORTED_LOCATION "${_bx_deps}/lib/libcrypto.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_bx_deps}/include"
    INTERFACE_COMPILE_DEFINITIONS "OPENSSL_SUPPRESS_DEPRECATED"
    INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;advapi32;user32")
endif()

# --- libcurl ----------------------------------------------------------------
if(NOT TARGET brenvox::curl)
  add_library(brenvox::curl STATIC IMPORTED GLOBAL)
  set_target_properties(brenvox::curl PROPERTIES
    IMPORTED_LOCATION "${_bx_deps}/lib/libcurl.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_bx_deps}/include"
    INTERFACE_COMPILE_DEFINITIONS "CURL_STATICLIB"
    INTERFACE_LINK_LIBRARIES "ws2_32;crypt32;advapi32")
endif()

# --- TinyXML ----------------------------------------------------------------
# Debian's header defines TIXML_USE_STL itself; the definition is made public
# as well so that no user can see the header another way.
if(NOT TARGET brenvox_tinyxml)
  set(_bx_txml "${_bx_deps}/src/tinyxml")
  add_library(brenvox_tinyxml STATIC
    "${_bx_txml}/tinyxml.cpp"
    "${_bx_txml}/tinyxmlerror.cpp"
    "${_bx_txml}/tinyxmlparser.cpp"
    "${_bx_txml}/tinystr.cpp")
  target_include_directories(brenvox_tinyxml SYSTEM PUBLIC "${_bx_txml}")
  target_compile_definitions(brenvox_tinyxml PUBLIC TIXML_USE_STL)
  target_compile_options(brenvox_tinyxml PRIVATE -w)
  add_library(brenvox::tinyxml ALIAS brenvox_tinyxml)
endif()

# --- 7-Zip, extract-only 7z code ----------------------------------------------
# The file list follows 7-Zip's Format7zExtractR bundle (a 7z-only, read-only
# archive DLL), compiled for static use.
if(NOT TARGET brenvox_sevenzip)
  set(_bx_7z "${_bx_deps}/src/7zip")
  set(_bx_7z_cpp
    Common/CRC.cpp Common/CrcReg.cpp Common/IntToString.cpp Common/NewHandler.cpp
    Common/MyString.cpp Common/StringConvert.cpp Common/StringToInt.cpp
    Common/MyVector.cpp Common/Wildcard.cpp
    Windows/PropVariant.cpp Windows/Synchronization.cpp Windows/System.cpp
    7zip/Common/CreateCoder.cpp 7zip/Common/CWrappers.cpp 7zip/Common/InBuffer.cpp
    7zip/Common/FilterCoder.cpp 7zip/Common/LimitedStreams.cpp 7zip/Common/MethodId.cpp
    7zip/Common/MethodProps.cpp 7zip/Common/OutBuffer.cpp 7zip/Common/ProgressUtils.cpp
    7zip/Common/PropId.cpp 7zip/Common/StreamBinder.cpp 7zip/Common/StreamObjects.cpp
    7zip/Common/StreamUtils.cpp 7zip/Common/VirtThread.cpp
    7zip/Archive/ArchiveExports.cpp 7zip/Archive/DllExports2.cpp
    7zip/Archive/Common/CoderMixer2.cpp 7zip/Archive/Common/HandlerOut.cpp
    7zip/Archive/Common/ItemNameUtils.cpp 7zip/Archive/Common/OutStreamWithCRC.cpp
    7zip/Archive/Common/ParseProperties.cpp
    7zip/Archive/7z/7zCompressionMode.cpp 7zip/Archive/7z/7zDecode.cpp
    7zip/Archive/7z/7zExtract.cpp 7zip/Archive/7z/7zHandler.cpp
    7zip/Archive/7z/7zHeader.cpp 7zip/Archive/7z/7zIn.cpp
    7zip/Archive/7z/7zProperties.cpp 7zip/Archive/7z/7zRegister.cpp
    7zip/Compress/CodecExports.cpp 7zip/Compress/Bcj2Coder.cpp
    7zip/Compress/Bcj2Register.cpp 7zip/Compress/BcjCoder.cpp
    7zip/Compress/BcjRegister.cpp 7zip/Compress/BranchMisc.cpp
    7zip/Compress/BranchRegister.cpp 7zip/Compress/ByteSwap.cpp
    7zip/Compress/CopyCoder.cpp 7zip/Compress/CopyRegister.cpp
    7zip/Compress/DeltaFilter.cpp 7zip/Compress/Lzma2Decoder.cpp
    7zip/Compress/Lzma2Register.cpp 7zip/Compress/LzmaDecoder.cpp
    7zip/Compress/LzmaRegister.cpp)
  set(_bx_7z_c
    7zStream.c Alloc.c Bcj2.c Bra.c Bra86.c BraIA64.c CpuArch.c Delta.c
    Lzma2Dec.c Lzma2DecMt.c LzmaDec.c MtDec.c SwapBytes.c Threads.c
    7zCrc.c 7zCrcOpt.c)
  list(TRANSFORM _bx_7z_cpp PREPEND "${_bx_7z}/CPP/")
  list(TRANSFORM _bx_7z_c PREPEND "${_bx_7z}/C/")
  add_library(brenvox_sevenzip OBJECT ${_bx_7z_cpp} ${_bx_7z_c})
  # These change the interfaces and classes that the headers declare, so
  # every user of the headers must see them too.
  target_compile_definitions(brenvox_sevenzip PUBLIC
    Z7_EXTRACT_ONLY Z7_NO_CRYPTO UNICODE _UNICODE)
  target_include_directories(brenvox_sevenzip SYSTEM PUBLIC
    "${_bx_7z}/CPP" "${_bx_7z}/C")
  target_compile_options(brenvox_sevenzip PRIVATE -w)
  # 7-Zip's headers need the OLE declarations (BSTR, PROPVARIANT,
  # CoCreateInstance) that WIN32_LEAN_AND_MEAN keeps out of <windows.h>; the
  # -U comes after the project's -D on the command line. A user of the
  # headers that defines it includes <ole2.h> after <windows.h> first.
  target_compile_options(brenvox_sevenzip PRIVATE -UWIN32_LEAN_AND_MEAN)
  target_link_libraries(brenvox_sevenzip PUBLIC oleaut32 uuid user32 advapi32)
  add_library(brenvox::sevenzip ALIAS brenvox_sevenzip)
endif()

# --- GoogleTest ---------------------------------------------------------------
function(brenvox_add_googletest)
  if(TARGET gtest)
    return()
  endif()
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${BRENVOX_DEPS_DIR}/src/googletest"
                   "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  foreach(_t gtest gtest_main gmock gmock_main)
    if(TARGET ${_t} AND NOT TARGET GTest::${_t})
      add_library(GTest::${_t} ALIAS ${_t})
    endif()
  endforeach()
endfunction()
