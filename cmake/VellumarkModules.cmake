# One static library per module folder. Sources are globbed so that adding a
# file needs no edit here; CONFIGURE_DEPENDS re-runs CMake when files appear.
function(vellumark_add_module name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  file(GLOB_RECURSE resources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  if(NOT sources)
    return()
  endif()
  # A module that has no sources yet has no target: leave it out of the links.
  set(public_libs "")
  foreach(lib ${ARG_PUBLIC_LIBS})
    if(TARGET ${lib} OR lib MATCHES "::")
      list(APPEND public_libs ${lib})
    endif()
  endforeach()
  add_library(${name} STATIC ${sources} ${resources})
  set_target_properties(${name} PROPERTIES AUTORCC ON)
  vellumark_moc_if_needed(${name} ${sources})
  # Headers are included as <Module/area/File.h>.
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${public_libs} PRIVATE ${ARG_PRIVATE_LIBS})
  vellumark_module_compile_options(${name})
  target_precompile_headers(${name} REUSE_FROM vellumark_module_pch)
  if(VELLUMARK_UNITY_BUILD)
    # Every batch instantiates the templates of the project headers it
    # includes again (about 14 s of a batch that includes the document's):
    # fewer, larger batches build the libraries faster.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
  endif()
endfunction()

# Options every library source is compiled with; the shared precompiled header
# below is built with the same ones, or GCC would refuse it.
function(vellumark_module_compile_options target)
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  vellumark_cache_precompiled(${target})
  if(VELLUMARK_UNITY_BUILD)
    # A batch is not a main file, so GCC flags types that use a source's
    # anonymous namespace, which is sound in each source on its own.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# One precompiled header for every library (it holds only Qt Core and standard
# headers): a header per library cost 120 MB of disk each.
function(vellumark_add_module_precompiled_header)
  add_library(vellumark_module_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/ModulePrecompiled.cpp")
  target_link_libraries(vellumark_module_pch PRIVATE Qt6::Core)
  vellumark_module_compile_options(vellumark_module_pch)
  target_precompile_headers(vellumark_module_pch PRIVATE "${PROJECT_SOURCE_DIR}/cmake/ModulePrecompiled.h")
endfunction()

# moc only for a target with a QObject or gadget in its sources: an empty moc
# step still costs a scan of every source and a compile.
function(vellumark_moc_if_needed target)
  foreach(source ${ARGN})
    file(STRINGS "${source}" meta_lines REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(meta_lines)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      return()
    endif()
  endforeach()
endfunction()

# ccache can cache objects built with a precompiled header only when GCC
# leaves a marker of the header in its preprocessed output.
function(vellumark_cache_precompiled target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
endfunction()

# One GoogleTest executable per module, built from every folder of
# tests/<Module>/ and linked with that module; each folder is one CTest entry
# that runs the program on that folder's tests only (--vellumark-area). One
# program per module rather than per folder: every program pays again for the
# precompiled header, the project headers' templates and a link. Every test
# runs headless with its settings in a temporary folder.
function(vellumark_add_module_tests module)
  if(NOT TARGET ${module})
    return()
  endif()
  set(main_lib vellumark_test_main)
  if(module MATCHES "^(VellumarkCoreUI|VellumarkCSVUI|QvAppKitExtensions|VellumarkApp)$")
    set(main_lib vellumark_test_main_widgets)
  endif()
  file(GLOB areas LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${module}/*")
  set(all_sources "")
  set(area_names "")
  foreach(area_dir ${areas})
    if(NOT IS_DIRECTORY "${area_dir}")
      continue()
    endif()
    get_filename_component(area "${area_dir}" NAME)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${area_dir}/*.cpp" "${area_dir}/*.h")
    if(sources)
      list(APPEND all_sources ${sources})
      list(APPEND area_names ${area})
    endif()
  endforeach()
  if(NOT all_sources)
    return()
  endif()
  set(target "${module}_tests")
  add_executable(${target} ${all_sources})
  vellumark_moc_if_needed(${target} ${all_sources})
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(${target} PRIVATE
    VELLUMARK_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  target_link_libraries(${target} PRIVATE ${module} ${main_lib} GTest::gtest GTest::gmock)
  # The code under test is optimised with its library; the test code itself
  # is not: GoogleTest's expansions take much longer to optimise than to run.
  target_compile_options(${target} PRIVATE -O0)
  # Test files keep their helpers and cases in `namespace VELLUMARK_FILE_SCOPE`,
  # a name of their own in a batch, where an anonymous namespace would be
  # shared with the other files of the module.
  if(VELLUMARK_UNITY_BUILD)
    # Large batches: each pays again for the precompiled header, the project
    # headers and their template instantiations, which cost more than most
    # test files themselves.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32
      UNITY_BUILD_UNIQUE_ID VELLUMARK_FILE_SCOPE)
  else()
    target_compile_definitions(${target} PRIVATE VELLUMARK_FILE_SCOPE=)
  endif()
  if(TARGET vellumark_test_pch)
    target_precompile_headers(${target} REUSE_FROM vellumark_test_pch)
    vellumark_cache_precompiled(${target})
  endif()
  # One CTest entry per folder: a process per case would start Qt 2,000
  # times. `ctest -R <Module>_<area>` picks a folder, labels pick a module,
  # and --gtest_filter on the program picks cases.
  foreach(area ${area_names})
    set(test_name "${module}_${area}_tests")
    add_test(NAME ${test_name} COMMAND ${target} --vellumark-area=${module}/${area})
    set_tests_properties(${test_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${module};${area}")
  endforeach()
endfunction()
