# Films made in-process for the media tests; GStreamer's registry stays in
# the build folder. The video benchmark builds them too, without the tests.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SCRIVO_TEST_GST REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
add_library(media_test_films STATIC ${CMAKE_CURRENT_LIST_DIR}/test_films.cpp)
target_link_libraries(media_test_films PUBLIC scrivo_options PRIVATE PkgConfig::SCRIVO_TEST_GST)
target_compile_definitions(media_test_films PRIVATE
  SCRIVO_GST_REGISTRY="${PROJECT_BINARY_DIR}/gst-registry.bin"
  SCRIVO_FILM_FOLDER="${CMAKE_CURRENT_BINARY_DIR}/films")
