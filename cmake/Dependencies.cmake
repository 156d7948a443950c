# Every library comes from a Debian package listed in scripts/packages.txt.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Protobuf REQUIRED)
find_package(Boost 1.81 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_path(JNI_INCLUDE_DIR jni.h HINTS /usr/lib/jvm/default-java ENV JAVA_HOME PATH_SUFFIXES include REQUIRED)
find_library(TINYGLTF_LIBRARY tinygltf REQUIRED)

pkg_check_modules(Bullet REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(Curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(DBus REQUIRED IMPORTED_TARGET dbus-1)
pkg_check_modules(Epoxy REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(Fonts REQUIRED IMPORTED_TARGET freetype2 fontconfig)
pkg_check_modules(HttpLib REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(ImageCodecs REQUIRED IMPORTED_TARGET libpng libjpeg stb)
pkg_check_modules(Sdl REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(Zip REQUIRED IMPORTED_TARGET libzip)

# The engine uses only the headers of FFmpeg, curl and SDL: it loads them on first use, which keeps them out of every start.
pkg_check_modules(FFmpeg REQUIRED libavcodec libavformat libavutil libswresample libswscale)
