# `cmake --install build/release --prefix DIR`. A host then needs only find_package(Kuvo3) and Kuvo3::kuvo3.
# The engine looks for its data in share/kuvo3 beside its own folder, so an installation can be moved as a whole.

include(CMakePackageConfigHelpers)

install(TARGETS kuvo3 EXPORT Kuvo3Config LIBRARY DESTINATION lib)
install(TARGETS kuvo3_program RUNTIME DESTINATION bin)
install(TARGETS kuvo3_networks LIBRARY DESTINATION lib)
install(DIRECTORY include/kuvo3 DESTINATION include)
install(DIRECTORY resources src/host/jni/java DESTINATION share/kuvo3)
install(DIRECTORY "${PROJECT_BINARY_DIR}/library" DESTINATION share/kuvo3 OPTIONAL)
install(DIRECTORY "${PROJECT_BINARY_DIR}/models" DESTINATION share/kuvo3 OPTIONAL)
install(DIRECTORY src/messages/ DESTINATION share/kuvo3/messages FILES_MATCHING PATTERN "*.proto")

install(EXPORT Kuvo3Config NAMESPACE Kuvo3:: DESTINATION lib/cmake/Kuvo3)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/Kuvo3ConfigVersion.cmake" COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/Kuvo3ConfigVersion.cmake" DESTINATION lib/cmake/Kuvo3)
