# OpenCV's image and network modules as the target kuvo3::opencv. Debian ships the CMake package files of OpenCV
# only with all of its modules, so the few that are used are found one by one.
if(NOT TARGET kuvo3::opencv)
    find_path(OPENCV_INCLUDE_DIR opencv2/dnn.hpp PATH_SUFFIXES opencv4 REQUIRED)
    add_library(kuvo3::opencv INTERFACE IMPORTED)
    target_include_directories(kuvo3::opencv SYSTEM INTERFACE "${OPENCV_INCLUDE_DIR}")
    foreach(module dnn imgcodecs imgproc core)
        find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
        target_link_libraries(kuvo3::opencv INTERFACE "${OPENCV_${module}_LIBRARY}")
    endforeach()
endif()
